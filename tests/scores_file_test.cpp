// The high-score file: its exact bytes, reading it back, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/vga.h"
#include "scores/scores.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

namespace {

// One place of the table, with the same widths as the program's own fields: a 32-bit score and
// 16-bit level and lines.
struct Entry {
    std::string name;
    int32_t score;
    int16_t level;
    int16_t lines;
};

// The file as the program writes it: name, then the three numbers each with a
// sign cell and a trailing space, CR LF after every line.
std::string FileText(const std::vector<Entry>& entries) {
    // Writes a sign cell and then the absolute value followed by a space. For example, -3 becomes
    // "-3 " and 1250 becomes " 1250 ".
    auto number = [](long n) {
        return std::string(n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " ";
    };
    std::string text;
    for (const auto& e : entries) {
        text += e.name + "\r\n" + number(e.score) + "\r\n" + number(e.level) + "\r\n" +
                number(e.lines) + "\r\n";
    }
    return text;
}

// Scores run from 1000 down to 100 in steps of 100. Levels are 9, 9, 8, 8 and so on down to 5.
// Lines run from 90 down to 45.
std::vector<Entry> TenEntries() {
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i) {
        entries.push_back({"P" + std::to_string(i + 1), 1000 - 100 * i,
                           static_cast<int16_t>(9 - i / 2), static_cast<int16_t>(90 - 5 * i)});
    }
    return entries;
}

class ScoresFileTest : public MachineTest {
  protected:
    ScratchDir dir;
    int16_t level[HighScorePlaces + 1] = {};
    int16_t lines[HighScorePlaces + 1] = {};

    // Copies entries[0..9] into places 1 to 10 and leaves slot 0 alone.
    void Put(const std::vector<Entry>& entries) {
        for (int k = 1; k <= HighScorePlaces; ++k) {
            HighScoreName[k] = entries[k - 1].name;
            HighScoreScore[k] = entries[k - 1].score;
            level[k] = entries[k - 1].level;
            lines[k] = entries[k - 1].lines;
        }
    }
    void ExpectTable(const std::vector<Entry>& entries) {
        for (int k = 1; k <= HighScorePlaces; ++k) {
            SCOPED_TRACE("place " + std::to_string(k));
            EXPECT_EQ(HighScoreName[k], entries[k - 1].name);
            EXPECT_EQ(HighScoreScore[k], entries[k - 1].score);
            EXPECT_EQ(level[k], entries[k - 1].level);
            EXPECT_EQ(lines[k], entries[k - 1].lines);
        }
    }
};

TEST_F(ScoresFileTest, SaveWritesTheExactBytes) {
    auto entries = TenEntries();
    entries[0] = {"ANNA", 1250, 3, 27};
    // Names are kept exactly: empty, surrounding and inner spaces.
    entries[4].name = "";
    entries[5].name = "  two  sp ";
    entries[7] = {"NEG", 0, -3, 0};
    Put(entries);
    ASSERT_EQ(RunToEnd([&] { SaveHighScores(level, lines); }), -1);

    const std::string file = dir.Read("ZYMOLT.DA4");
    // Place 1's first 25 bytes are also checked against this fixed sequence. That pins the format
    // even if FileText itself were wrong.
    const std::string anna(
        "\x41\x4E\x4E\x41\x0D\x0A\x20\x31\x32\x35\x30\x20\x0D\x0A\x20\x33\x20\x0D\x0A\x20\x32"
        "\x37\x20\x0D\x0A",
        25);
    EXPECT_EQ(file.substr(0, 25), anna);
    // The whole file, including the empty name and the names with spaces, must match the helper's
    // form byte for byte.
    EXPECT_EQ(file, FileText(entries));
    EXPECT_NE(file.find("NEG\r\n 0 \r\n-3 \r\n 0 \r\n"), std::string::npos);

    // The save went through a temporary file that is gone again.
    int files = 0;
    // The folder holds only the table file after the save.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(ScoresFileTest, LoadReadsBackWhatSaveWrote) {
    auto entries = TenEntries();
    entries[2].name = "";
    entries[3].name = " lead and trail ";
    entries[6] = {"LOW", -7, -3, 0};
    // The largest values possible: 2000000000 fits in an int32, and 32767 is the int16 maximum.
    entries[9] = {"BIG", 2000000000, 10, 32767};
    Put(entries);
    ASSERT_EQ(RunToEnd([&] { SaveHighScores(level, lines); }), -1);

    // The tables are recreated before the load. Level and lines are loaded into fresh arrays.
    CreateGlobalTables();
    int16_t level2[HighScorePlaces + 1] = {};
    int16_t lines2[HighScorePlaces + 1] = {};
    ASSERT_EQ(RunToEnd([&] { LoadHighScores(level2, lines2); }), -1);
    // All 11 slots, 0 to 10, are copied back so ExpectTable can compare places 1 to 10.
    std::copy(level2, level2 + 11, level);
    std::copy(lines2, lines2 + 11, lines);
    ExpectTable(entries);
    // Index 0 is never touched.
    EXPECT_EQ(HighScoreName[0], "");
    EXPECT_EQ(HighScoreScore[0], 0);
    EXPECT_EQ(level2[0], 0);
    EXPECT_EQ(lines2[0], 0);
    // Loading plays no tones.
    EXPECT_TRUE(host.tones.empty());
}

TEST_F(ScoresFileTest, LoadToleratesLooseNumberLinesAndExtraLines) {
    auto entries = TenEntries();
    std::string text = FileText(entries);
    // Place 1's score line without sign cell or trailing space, place 2's with
    // junk after the number, place 3's without any number.
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // A score line without sign cell or spaces still reads as 1000. "  42abc" reads as 42, and
    // "none" reads as 0.
    replace("P1\r\n 1000 \r\n", "P1\r\n1000\r\n");
    replace("P2\r\n 900 \r\n", "P2\r\n  42abc\r\n");
    replace("P3\r\n 800 \r\n", "P3\r\nnone\r\n");
    // Lines after the fortieth are never read.
    text += "EXTRA\r\n 5 \r\n";
    dir.Write("ZYMOLT.DA4", text);

    ASSERT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), -1);
    entries[1].score = 42;
    entries[2].score = 0;
    ExpectTable(entries);

    // The next save writes forty lines and the extra ones are gone.
    ASSERT_EQ(RunToEnd([&] { SaveHighScores(level, lines); }), -1);
    // Place 1 is written back with its sign cell, and the extra lines are gone.
    EXPECT_EQ(dir.Read("ZYMOLT.DA4"), FileText(entries));
}

TEST_F(ScoresFileTest, LastLineWithoutLineEndLoadsTheSame) {
    auto entries = TenEntries();
    std::string text = FileText(entries);
    // Drops the final CR LF.
    text.resize(text.size() - 2);
    dir.Write("ZYMOLT.DA4", text);
    ASSERT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), -1);
    ExpectTable(entries);
}

TEST_F(ScoresFileTest, NumbersBeyondTheirFieldAreClamped) {
    struct Case {
        std::string scoreLine, levelLine, linesLine;
        int32_t score;
        int16_t level, lines;
    };
    // Values too large for a field are clamped to its limits. For example, 1E30 gives 2147483647
    // and -99999 gives -32768. Fractions are rounded so that 2.5 gives 2 and 3.5 gives 4. "1D3" is
    // read as 1000.
    const std::vector<Case> cases = {
        {" 1E30 ", " 99999 ", "-99999 ", 2147483647, 32767, -32768},
        {"-1E30 ", " 2.5 ", " 3.5 ", -2147483647 - 1, 2, 4},
        {std::string(600, '9'), "1D3", " 40000 ", 2147483647, 1000, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scoreLine.substr(0, 20));
        auto entries = TenEntries();
        std::string text = FileText(entries);
        const std::string place1 = "P1\r\n 1000 \r\n 9 \r\n 90 \r\n";
        // Checks that place 1's four lines are exactly this text before replacing them.
        ASSERT_EQ(text.substr(0, place1.size()), place1);
        text.replace(0, place1.size(),
                     "P1\r\n" + c.scoreLine + "\r\n" + c.levelLine + "\r\n" + c.linesLine + "\r\n");
        dir.Write("ZYMOLT.DA4", text);
        ASSERT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), -1);
        EXPECT_EQ(HighScoreScore[1], c.score);
        EXPECT_EQ(level[1], c.level);
        EXPECT_EQ(lines[1], c.lines);
        // Place 2 is read normally after the odd values.
        EXPECT_EQ(HighScoreScore[2], 900);
    }
}

TEST_F(ScoresFileTest, ShortFileEndsTheProgramWithItsFailure) {
    std::string text = FileText(TenEntries());
    // Removing " 45 \r\n" leaves 39 of the 40 lines: place 10's lines line is missing.
    text.resize(text.size() - std::string(" 45 \r\n").size());  // 39 lines
    dir.Write("ZYMOLT.DA4", text);
    testing::internal::CaptureStderr();
    // The program ends with status 1 and names the failure and the file on stderr.
    EXPECT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Input past end of file: ZYMOLT.DA4"), std::string::npos) << err;
    // The table is loaded up to the failure.
    EXPECT_EQ(HighScoreName[10], "P10");
    EXPECT_EQ(HighScoreScore[10], 100);
}

TEST_F(ScoresFileTest, MissingFileEndsTheProgramWithItsFailure) {
    testing::internal::CaptureStderr();
    // A missing file also ends the program with status 1.
    EXPECT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("File not found: ZYMOLT.DA4"), std::string::npos) << err;
}

// The table delivered with the game: ten places in the program's own form,
// best first, with levels and lines a real game could leave.
TEST_F(ScoresFileTest, DeliveredTableIsInTheProgramsForm) {
    dir.Write("ZYMOLT.DA4", DeliveredDataFile("ZYMOLT.DA4"));
    const std::string original = dir.Read("ZYMOLT.DA4");
    ASSERT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), -1);
    for (int k = 1; k <= HighScorePlaces; ++k) {
        SCOPED_TRACE("place " + std::to_string(k));
        // Each delivered name is non-empty and at most 10 characters long. Levels lie in 1 to 10,
        // lines are positive, and scores fall strictly from place to place.
        EXPECT_FALSE(HighScoreName[k].empty());
        EXPECT_LE(HighScoreName[k].size(), 10u);
        EXPECT_GE(level[k], 1);
        EXPECT_LE(level[k], 10);
        EXPECT_GT(lines[k], 0);
        if (k > 1) {
            EXPECT_LT(HighScoreScore[k], HighScoreScore[k - 1]);
        }
    }
    // Saving it unchanged reproduces the delivered bytes.
    ASSERT_EQ(RunToEnd([&] { SaveHighScores(level, lines); }), -1);
    // Saving the delivered table unchanged must reproduce its bytes exactly.
    EXPECT_EQ(dir.Read("ZYMOLT.DA4"), original);
}

}  // namespace
