// The piece-set file: the delivered shapes, the integrity check and loading.
#include <algorithm>
#include <set>
#include <utility>

#include "machine/lowlevel.h"
#include "tests/game_fixture.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Reads a line as four row-column digit pairs, so "11121314" gives row 1, columns 1 to 4; repeated
// pairs collapse in the set, which the four-distinct-cells check relies on.
Cells LineCells(const std::string& line) {
    Cells cells;
    for (int k = 0; k + 1 < 8; k += 2) cells.insert({line[k] - '0', line[k + 1] - '0'});
    return cells;
}

// The cells moved so that the top row and the left column are box row and
// column 1.
Cells Normalised(const Cells& cells) {
    // Starting at 9, which no digit exceeds, lets the cells set both minimums; for example {(2,
    // 3), (3, 3)} becomes {(1, 1), (2, 1)}.
    int top = 9, left = 9;
    for (auto [r, c] : cells) top = std::min(top, r), left = std::min(left, c);
    Cells out;
    for (auto [r, c] : cells) out.insert({r - top + 1, c - left + 1});
    return out;
}

// Maps box cell (r, c) to (c, 5 - r) in the 4 x 4 box and then normalises; the T's rotation 1
// cells (1,1), (1,2), (1,3), (2,2) become (1,4), (2,4), (3,4), (2,3), then (1,2), (2,2), (3,2),
// (2,1), which is rotation 2.
Cells QuarterTurnClockwise(const Cells& cells) {
    Cells out;
    for (auto [r, c] : cells) out.insert({c, 5 - r});
    return Normalised(out);
}

}  // namespace

// Line (piece - 1) × 4 + rotation - 1 of the file holds that piece and rotation, so 32 lines cover
// pieces 1 to 8 in four rotations each.
TEST(GamePieceSetFile, DeliveredFileKeepsTheShapeRules) {
    const auto lines = DeliveredPieceLines();
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(DeliveredPieceSet().size(), 32u * 10u) << "eight digits and CR LF per line";

    // Each line is read as an eight-digit number, and the total must equal PieceSetSum, the value
    // the integrity check compares against.
    int32_t sum = 0;
    for (const auto& line : lines) sum += std::stoi(line);
    EXPECT_EQ(sum, PieceSetSum) << "the program's expected sum must match the file";

    for (int piece = 1; piece <= 8; ++piece) {
        bool fillsRow4 = false, rotation1FillsRow4 = false;
        for (int rotation = 1; rotation <= 4; ++rotation) {
            const std::string& line = lines[static_cast<size_t>((piece - 1) * 4 + rotation - 1)];
            SCOPED_TRACE("piece " + std::to_string(piece) + " rotation " +
                         std::to_string(rotation) + ": " + line);
            ASSERT_EQ(line.size(), 8u);
            for (char ch : line) ASSERT_TRUE(ch >= '1' && ch <= '4');
            const Cells cells = LineCells(line);
            // The test expects the bomb's four pairs all to be (1, 1), so its set holds a single
            // cell in every rotation.
            if (piece == BombPiece) {
                EXPECT_EQ(cells, (Cells{{1, 1}}));
                continue;
            }
            EXPECT_EQ(cells.size(), 4u) << "four distinct cells";
            std::set<int> rows, columns;
            for (auto [r, c] : cells) rows.insert(r), columns.insert(c);
            // Adjacent box columns from box column 1.
            EXPECT_EQ(*columns.begin(), 1);
            EXPECT_EQ(*columns.rbegin(), static_cast<int>(columns.size()));
            // Every rotation reaches box row 1, so it can settle against the top.
            EXPECT_EQ(*rows.begin(), 1);
            // The start row follows rotation 1 alone, as the movement tests show, so a piece that
            // reaches box row 4 in any rotation must reach it in rotation 1.
            if (rows.count(4)) {
                fillsRow4 = true;
                if (rotation == 1) rotation1FillsRow4 = true;
            }
            if (rotation > 1) {
                const Cells previous =
                    LineCells(lines[static_cast<size_t>((piece - 1) * 4 + rotation - 2)]);
                // Piece 5 is the O; a quarter turn of a square gives the same cells, so its
                // rotations are compared directly.
                if (piece == 5) {
                    EXPECT_EQ(cells, previous) << "the square looks the same in every rotation";
                } else {
                    EXPECT_EQ(cells, QuarterTurnClockwise(previous)) << "turns a quarter clockwise";
                }
            }
        }
        if (fillsRow4) {
            EXPECT_TRUE(rotation1FillsRow4) << "piece " << piece;
        }
    }
}

// The piece-set tests run on the game fixture as it is.
using GamePieceSetTest = GameTest;

// The table is indexed [piece][box row][box column][rotation]; indices 0 to 4 are checked, so row
// and column 0 must stay 0 after a proper file loads.
TEST_F(GamePieceSetTest, DeliveredPieceSetLoadsItsCells) {
    // The fixture loaded the delivered file; compare the table with it.
    const auto lines = DeliveredPieceLines();
    for (int piece = 1; piece <= 8; ++piece) {
        for (int rotation = 1; rotation <= 4; ++rotation) {
            const Cells want =
                LineCells(lines[static_cast<size_t>((piece - 1) * 4 + rotation - 1)]);
            for (int i = 0; i <= 4; ++i) {
                for (int j = 0; j <= 4; ++j) {
                    const int16_t expected = want.count({i, j}) ? -1 : 0;
                    ASSERT_EQ(PieceShape[piece][i][j][rotation], expected)
                        << piece << " " << i << " " << j << " " << rotation;
                }
            }
        }
    }
    // Piece 0, the value used when no piece is current, has no cells in any rotation.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int rotation = 0; rotation <= 4; ++rotation)
                EXPECT_EQ(PieceShape[0][i][j][rotation], 0);
}

TEST_F(GamePieceSetTest, CheckPassesTheDeliveredFileAndCountsItsLines) {
    SetScreenMode(0);
    // A passing check makes RunToEnd return -1, against 3 for the changed digit below, and prints
    // the line count with a leading space.
    EXPECT_EQ(RunToEnd([] { CheckPieceSet(); }), -1);
    EXPECT_EQ(TextRow(1), "Scanning for changed or defects in PIECE.DAT");
    EXPECT_EQ(TextRow(2), " 32");
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(CursorColumn(), 1);
}

// These files pass because the sum and the line count are all that differ between them and the
// delivered file; an empty line adds nothing to the sum but is still counted, giving 33.
TEST_F(GamePieceSetTest, CheckPassesFilesWithTheSameSum) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* count;
    };
    auto swapped = DeliveredPieceLines();
    std::swap(swapped[0], swapped[1]);
    auto extraEmpty = DeliveredPieceLines();
    extraEmpty.push_back("");
    auto balanced = DeliveredPieceLines();
    balanced[2] = std::to_string(std::stoi(balanced[2]) + 10);
    balanced[3] = std::to_string(std::stoi(balanced[3]) - 10);
    const Case cases[] = {
        {"two lines swapped", swapped, " 32"},
        {"an added empty line", extraEmpty, " 33"},
        {"one line up by 10 and another down by 10", balanced, " 32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetScreenMode(0);
        scratch.Write("PIECE.DAT", JoinCrLf(c.lines));
        EXPECT_EQ(RunToEnd([] { CheckPieceSet(); }), -1);
        EXPECT_EQ(TextRow(2), c.count);
    }
}

TEST_F(GamePieceSetTest, SwappedLinesLoadInTheirSwappedPlaces) {
    auto lines = DeliveredPieceLines();
    std::swap(lines[4], lines[5]);  // piece 2, rotations 1 and 2
    scratch.Write("PIECE.DAT", JoinCrLf(lines));
    // CreateGlobalTables clears the table the fixture loaded, so the marks checked below come from
    // this file alone.
    CreateGlobalTables();
    LoadPieceSet();
    for (auto [r, c] : LineCells(lines[4])) EXPECT_EQ(PieceShape[2][r][c][1], -1);
    for (auto [r, c] : LineCells(lines[5])) EXPECT_EQ(PieceShape[2][r][c][2], -1);
}

TEST_F(GamePieceSetTest, ChangedDigitShowsTheMessageAndRestartsAfter50Ticks) {
    auto lines = DeliveredPieceLines();
    // Flipping the fourth of eight digits between 1 and 2 changes that line's value by 10000, so
    // the sum no longer matches.
    lines[9][3] = lines[9][3] == '1' ? '2' : '1';
    scratch.Write("PIECE.DAT", JoinCrLf(lines));
    SetScreenMode(0);
    // A key does not shorten the pause.
    host.ScheduleKey(5, " ");
    const double before = host.Now();
    // The failed check makes RunToEnd return 3 only after at least 50 and under 52 ticks, despite
    // the key scheduled at tick 5.
    EXPECT_EQ(RunToEnd([] { CheckPieceSet(); }), 3);
    EXPECT_GE(host.Now() - before, 50.0);
    EXPECT_LT(host.Now() - before, 52.0);
    EXPECT_EQ(TextRow(1),
              "Trying to modify the piece data eh?  Didn't fool me!  Piece editor sold");
    EXPECT_EQ(TextRow(2),
              "seperately :)  But then again, if this game gets even a little bit popular");
    EXPECT_EQ(TextRow(3),
              "you probably will have this message cracked :(  -Rebooting to make cracking");
    EXPECT_EQ(TextRow(4), "interupt hehe...");
    EXPECT_EQ(TextRow(5), "");
}

TEST_F(GamePieceSetTest, LoaderRefusesDamagedFilesCleanly) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* message;
    };
    const auto delivered = DeliveredPieceLines();
    std::vector<std::string> shortFile(delivered.begin(), delivered.begin() + 31);
    auto digit7 = delivered;
    digit7[6] = "11127314";
    auto digit9 = delivered;
    digit9[31] = "91111111";
    const Case cases[] = {
        {"31 lines", shortFile, "PIECE.DAT is damaged: it has fewer than 32 lines"},
        {"a 7 on line 7", digit7, "PIECE.DAT is damaged: line 7 names a box cell outside 1 to 4"},
        {"a 9 on line 32", digit9, "PIECE.DAT is damaged: line 32 names a box cell outside 1 to 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CreateGlobalTables();
        scratch.Write("PIECE.DAT", JoinCrLf(c.lines));
        SetScreenMode(0);
        // Each refusal makes RunToEnd return 1 and puts its message on the first text row.
        EXPECT_EQ(RunToEnd([] { LoadPieceSet(); }), 1);
        EXPECT_EQ(TextRow(1), c.message);
    }
    // The bad line marked nothing: piece 2 rotation 3 stays empty.
    CreateGlobalTables();
    scratch.Write("PIECE.DAT", JoinCrLf(digit7));
    RunToEnd([] { LoadPieceSet(); });
    int marked = 0;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) marked += PieceShape[2][i][j][3] != 0;
    EXPECT_EQ(marked, 0);
    // A file that loads afterwards is not troubled by the earlier refusal.
    scratch.Write("PIECE.DAT", DeliveredPieceSet());
    // This load runs right after the refused one, with no CreateGlobalTables in between, and still
    // returns -1.
    EXPECT_EQ(RunToEnd([] { LoadPieceSet(); }), -1);
}

TEST_F(GamePieceSetTest, LoaderTakesShortLinesAndIgnoresLongOnes) {
    auto lines = DeliveredPieceLines();
    lines[0] = "1121";           // two cells, the rest read as 0 and land at index 0
    lines[1] = "11121314xyz99";  // only the first eight characters load
    scratch.Write("PIECE.DAT", JoinCrLf(lines));
    CreateGlobalTables();
    EXPECT_EQ(RunToEnd([] { LoadPieceSet(); }), -1);
    // Only box rows and columns 1 to 4 are counted, which leaves out index 0, where the missing
    // pairs land.
    int cells = 0;
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) cells += PieceShape[1][i][j][1] != 0;
    EXPECT_EQ(cells, 2);
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(PieceShape[1][1][j][2], -1);
}
