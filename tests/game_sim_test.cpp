// Whole games through zymolt-sim: pieces placed by key presses, rows cleared,
// and a level change, checked through the character grid it dumps.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

namespace fs = std::filesystem;

namespace {

// A cells dump: the 25 rows of the mode-13 grid as code points, and their
// colours.
struct Grid {
    int mode = -1;
    std::vector<std::u32string> rows;
    std::vector<std::vector<int>> colours;
};

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Reads the JSON that zymolt-sim writes: one row string or colour array a line.
Grid ReadCells(const fs::path& file) {
    Grid grid;
    std::ifstream in(file);
    std::string line;
    enum { None, Rows, Colours } part = None;
    while (std::getline(in, line)) {
        if (line.rfind("{\"mode\": ", 0) == 0) grid.mode = std::stoi(line.substr(9));
        if (line.find("\"rows\": [") != std::string::npos) {
            part = Rows;
            continue;
        }
        if (line.find("\"colours\": [") != std::string::npos) {
            part = Colours;
            continue;
        }
        if (part == Rows && line.find('"') != std::string::npos) {
            const size_t first = line.find('"'), last = line.rfind('"');
            std::string text;
            for (size_t i = first + 1; i < last; ++i) {
                if (line[i] == '\\' && i + 1 < last) ++i;  // the grid holds no other escapes
                text += line[i];
            }
            grid.rows.push_back(DecodeUtf8(text));
        } else if (part == Colours && line.find('[') != std::string::npos) {
            std::vector<int> numbers;
            std::istringstream s(line.substr(line.find('[') + 1));
            int n = 0;
            char comma = 0;
            while (s >> n) {
                numbers.push_back(n);
                s >> comma;
            }
            grid.colours.push_back(numbers);
        }
    }
    return grid;
}

// Columns 2..15 of a well row: '#' for a full block, '.' for a blank cell.
std::string WellCells(const Grid& g, int row) {
    std::string s;
    for (int c = 2; c <= 15; ++c) {
        const char32_t ch = g.rows[static_cast<size_t>(row - 1)][static_cast<size_t>(c - 1)];
        s += ch == U'\u2588' ? '#' : ch == U' ' ? '.' : '?';
    }
    return s;
}

// The characters of a row from a column on, as plain ASCII.
std::string TextAt(const Grid& g, int row, int column, size_t length) {
    std::string s;
    for (char32_t ch :
         g.rows[static_cast<size_t>(row - 1)].substr(static_cast<size_t>(column - 1), length))
        s += ch < 128 ? static_cast<char>(ch) : '?';
    return s;
}

int ColourAt(const Grid& g, int row, int column) {
    return g.colours[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

struct PlannedPiece {
    char kind;   // 'I' flat four, 'O' square
    int column;  // where its box goes before it is pushed up
};

}  // namespace

TEST(GameSim, RowsClearedUntilTheLevelChanges) {
    // Flat fours at columns 2, 6 and 10 and a square at 14 fill the top row;
    // the square's lower half and three more fours fill it again.  Seven
    // pieces clear two rows; nine rounds and four pieces make the 19th row,
    // which brings level 2, and three more fours clear a row at level 2.
    const std::vector<PlannedPiece> round = {{'I', 2}, {'I', 6}, {'I', 10}, {'O', 14},
                                             {'I', 2}, {'I', 6}, {'I', 10}};
    std::vector<PlannedPiece> plan;
    for (int n = 0; n < 9; ++n) plan.insert(plan.end(), round.begin(), round.end());
    plan.insert(plan.end(), round.begin(), round.begin() + 4);
    plan.insert(plan.end(), {{'I', 2}, {'I', 6}, {'I', 10}});
    const size_t played = plan.size();              // 70
    plan.insert(plan.end(), {{'I', 6}, {'I', 6}});  // brought in and previewed at the end

    // The random fractions in the order the game asks for them: the first
    // piece, the first preview, then after each lock the colour of any row
    // removed and the next preview.
    auto fractionsOf = [](char kind) { return kind == 'I' ? "0,0.3" : "0.5,0"; };
    std::string random = std::string(fractionsOf(plan[0].kind)) + "," + fractionsOf(plan[1].kind);
    // Rows removed by each lock.
    std::vector<int> removed(played, 0);
    for (size_t k = 0; k < played; ++k) {
        const size_t inRound = k < 63 ? k % 7 : k - 63;
        if (k < 67 ? (inRound == 3 || inRound == 6) : k == 69) removed[k] = 1;
    }
    for (size_t k = 0; k + 2 < plan.size(); ++k) {
        if (k < played && removed[k]) random += ",0";
        random += std::string(",") + fractionsOf(plan[k + 2].kind);
    }

    // Level 1 from the menu; every piece is moved and pushed to the top a few
    // ticks after it comes in and settles when its interval runs out.
    const double gameStart = 301;
    std::ostringstream script;
    script << "300 key 1\n301 key 1\n";
    std::vector<double> starts;
    double at = gameStart;
    int riseDelay = 20, rows = 0;
    for (size_t k = 0; k < played; ++k) {
        starts.push_back(at);
        const int moves = plan[k].column - 6;
        for (int m = 0; m < std::abs(moves); ++m)
            script << at + 3 << " key " << (moves < 0 ? "Left" : "Right") << "\n";
        // The key queue holds 15 presses: the pushes come over two ticks.
        for (int u = 0; u < 18; ++u) {
            const int pushTick = 4 + u / 9;  // nine pushes a tick, in whole ticks
            script << at + pushTick << " key Up\n";
        }
        at += riseDelay;
        rows += removed[k];
        if (rows == 19 && removed[k]) riseDelay = 18;
    }
    starts.push_back(at);
    script << starts[4] + 2 << " cells first.json\n";
    script << starts[67] + 2 << " cells level.json\n";
    script << starts[70] + 2 << " cells last.json\n";
    script << starts[70] + 4 << " key Esc\n";

    ScratchDir dir;
    CopyGameFolder(dir.path());
    const fs::path cwd = fs::current_path();
    const SimResult r = RunSim({"--dir", dir.path().string(), "--random", random, "--max-ticks",
                                std::to_string(static_cast<int>(starts[70]) + 100), "/Q"},
                               script.str());
    EXPECT_EQ(r.status, 124) << "the run is left waiting after the game\n" << r.err;

    // After the square locked the first row went: its lower half is now the
    // top row, the next four is at the bottom, and the score is 5.
    const Grid first = ReadCells(cwd / "first.json");
    ASSERT_EQ(first.rows.size(), 25u);
    EXPECT_EQ(first.mode, 13);
    EXPECT_EQ(WellCells(first, 3), "............##");
    EXPECT_EQ(ColourAt(first, 3, 14), 14) << "the square's own colour";
    for (int row = 4; row <= 19; ++row) EXPECT_EQ(WellCells(first, row), "..............") << row;
    EXPECT_EQ(WellCells(first, 20), "....####......");
    EXPECT_EQ(TextAt(first, 13, 19, 1), "5");
    EXPECT_EQ(TextAt(first, 14, 24, 3), " 1 ");

    // The 19th row brought level 2: the level shown again, the settled half
    // square redrawn in colour 16, and the score (95) in that colour.
    const Grid level = ReadCells(cwd / "level.json");
    ASSERT_EQ(level.rows.size(), 25u);
    EXPECT_EQ(TextAt(level, 14, 24, 3), " 2 ");
    EXPECT_EQ(ColourAt(level, 14, 25), 13);
    EXPECT_EQ(WellCells(level, 3), "............##");
    EXPECT_EQ(ColourAt(level, 3, 14), 16);
    EXPECT_EQ(TextAt(level, 13, 19, 2), "95");
    EXPECT_EQ(ColourAt(level, 13, 19), 16);

    // One more row at level 2 scores 10: 105, written with a letter O.
    const Grid last = ReadCells(cwd / "last.json");
    ASSERT_EQ(last.rows.size(), 25u);
    EXPECT_EQ(TextAt(last, 13, 19, 3), "1O5");
    for (int row = 3; row <= 19; ++row) EXPECT_EQ(WellCells(last, row), "..............") << row;
}

namespace {

std::string CellsFile(int piece) {
    return "cells-" + std::to_string(piece) + ".json";
}

// A game of upright I pieces only, from the level chosen on the selection
// screen: fourteen in a row, one in each well column, fill the four top rows.
// Every piece is moved to its column and pushed to the top by presses at its
// first and third tick (the key queue holds 15), and settles at the first end
// of an interval after that: a piece takes the rise delay, or four ticks at
// level 10.  `cellsAt` names the pieces (counted from 0) after whose pushes
// the grid is dumped to CellsFile(N) in `folder`, while the piece still waits
// at the top.
struct UprightRun {
    std::string script;
    std::string random;
};

UprightRun UprightIs(int level, int pieces, const std::vector<int>& cellsAt,
                     const fs::path& folder) {
    const int riseDelay = 22 - 2 * level;
    const int period = std::max(riseDelay, 4);
    std::ostringstream script;
    script << "300 key 1\n301 key " << level << "\n";
    int at = 301;
    for (int k = 0; k < pieces; ++k) {
        const int moves = WellLeft + k % WellWidth - StartColumn;
        for (int m = 0; m < std::abs(moves); ++m)
            script << at + 1 << " key " << (moves < 0 ? "Left" : "Right") << "\n";
        for (int u = 0; u < 15 - std::abs(moves); ++u) script << at + 1 << " key Up\n";
        for (int u = 0; u < 15; ++u) script << at + 3 << " key Up\n";
        for (int n : cellsAt)
            if (n == k) script << at + 3.5 << " cells " << (folder / CellsFile(n)).string() << "\n";
        at += period;
    }
    script << at + 2 << " key Esc\n";
    // Piece 1 in rotation 1 comes from two fractions 0; the colours of the
    // points take more of them.
    std::string random = "0";
    for (int k = 0; k < 3 * pieces; ++k) random += ",0";
    return {script.str(), random};
}

}  // namespace

TEST(GameSim, FullRowsRunFromWallToWallAtLevelsOneAndTen) {
    // Level 1: the fourteenth piece fills rows 3..6.  Level 9: five rounds
    // bring the 19th row and level 10 (the 20th goes at level 10 too), and a
    // sixth round fills the rows again at level 10.
    const struct { int level, pieces, shownLevel; } cases[] = {{1, 14, 1}, {9, 84, TopLevel}};
    for (const auto& c : cases) {
        SCOPED_TRACE("starting level " + std::to_string(c.level));
        const int last = c.pieces - 1;
        ScratchDir dir;
        CopyGameFolder(dir.path());
        const UprightRun run = UprightIs(c.level, c.pieces, {last}, dir.path());
        const SimResult r = RunSim(
            {"--dir", dir.path().string(), "--random", run.random, "--max-ticks", "2000", "/Q"},
            run.script);
        EXPECT_EQ(r.status, 124) << r.err;

        const Grid g = ReadCells(dir.path() / CellsFile(last));
        ASSERT_EQ(g.rows.size(), 25u);
        const std::string level = " " + std::to_string(c.shownLevel) + " ";
        EXPECT_EQ(TextAt(g, LevelRow, LevelColumn, level.size()), level);
        for (int row = WellTop; row < WellTop + 4; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(WellCells(g, row), "##############");
            // The walls stand right beside the well: picture in both
            // neighbouring cells, no blank cell between a block and a wall.
            for (int wall : {WellLeft - 1, WellRight + 1})
                EXPECT_EQ(g.rows[static_cast<size_t>(row - 1)][static_cast<size_t>(wall - 1)],
                          U'\uFFFD')
                    << "column " << wall;
        }
    }
}
