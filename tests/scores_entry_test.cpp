// The text-entry field and the new-high-score step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/vga.h"
#include "scores/layout.h"
#include "scores/scores.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

namespace {

// Block is the cell each unfilled place of the name field shows. Blocks(n) builds the run that
// follows the typed text: "Anna" uses 4 of the 10 places, so the expected cells are "Anna" +
// Blocks(6).
const std::string Block(1, static_cast<char>(219));
std::string Blocks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += Block;
    return s;
}
// These are two-byte keys that start with a zero byte. Every case that presses them expects
// neither a character in the result nor a cursor move.
const std::string Up("\0H", 2);
const std::string F1("\0;", 2);

class ScoresEntryFieldTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The field is drawn in mode 13, so GraphicsRow and RecogniseCell can read back both its
        // characters and their colours.
        SetScreenMode(13);
    }
    // Types the keys (one press each) and runs the name field in its place.
    std::string Type(const std::vector<std::string>& keys) {
        // Keys go out one per tick, starting at tick 1. Each press therefore arrives in order and
        // after the field is already waiting.
        double tick = 1;
        for (const auto& k : keys) host.ScheduleKey(tick++, k);
        std::string result;
        // RunToEnd gives -1 when the call returns by itself. The file and start-up tests show it
        // giving the program's exit status (1 or 0) instead when the program is ended.
        EXPECT_EQ(RunToEnd([&] {
                      // InputField writes its prompt at the cursor, so the cursor is placed on the
                      // field's row and column first. The colour check below relies on the prompt
                      // landing at NameFieldColumn.
                      MoveCursor(NameFieldRow, NameFieldColumn);
                      result = InputField(">", NamePromptColour, NameLength, NameFieldColour);
                  }),
                  -1);
        return result;
    }
};

// Keys makes one press per character. Extended keys need two bytes, so they are appended as whole
// strings with plus.
std::vector<std::string> Keys(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    return keys;
}

TEST_F(ScoresEntryFieldTest, EditingKeys) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        std::string result;
        // The row is expected to start with "    >": the prompt sits in column 5 and the ten field
        // cells follow it.
        std::string shown;  // the field's cells, columns 6 to 15
    };
    auto k = Keys;
    // The first list is taken by value, so joining never changes the caller's list.
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Each row gives what is typed, what InputField returns and how the field looks. A tab needs
    // five free places: "ABCDEF" leaves 4, so the tab is dropped, while "ABCDE" leaves exactly 5.
    // In a full field a backspace frees one place, so X fits and Y, the eleventh key, is dropped.
    // Esc and \x01 are ignored, but \x7f and codes above 127 are kept as typed characters.
    const std::vector<Case> cases = {
        {"Enter at once", k("\r"), "", Blocks(10)},
        {"letters", k("Anna\r"), "Anna", "Anna" + Blocks(6)},
        {"eleventh key ignored", k("ABCDEFGHIJK\r"), "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"backspace in a full field frees the last place", k("ABCDEFGHIJ\bXY\r"), "ABCDEFGHIX",
         "ABCDEFGHIX"},
        {"backspace", k("ABC\b\bX\r"), "AX", "AX" + Blocks(8)},
        {"backspace on empty", k("\b\bA\r"), "A", "A" + Blocks(9)},
        {"tab inserts five spaces", k("\tX\r"), "     X", "     X" + Blocks(4)},
        {"tab with exactly five left", k("ABCDE\t\r"), "ABCDE     ", "ABCDE     "},
        {"tab with four left ignored", k("ABCDEF\t\r"), "ABCDEF", "ABCDEF" + Blocks(4)},
        {"two tabs fill the field", k("\t\tZ\r"), "          ", "          "},
        {"backspace over tab spaces", k("\t\b\b\r"), "   ", "   " + Blocks(7)},
        {"nothing trimmed", k(" A \r"), " A ", " A " + Blocks(7)},
        {"Esc and other controls ignored",
         k("A\x1b\x01\x7f"
           "B\r"),
         "A\x7f"
         "B",
         "A\x7f"
         "B" +
             Blocks(7)},
        {"extended keys ignored", plus(plus(k("A"), {Up, F1, std::string("\0\x0d", 2)}), k("B\r")),
         "AB", "AB" + Blocks(8)},
        {"codes above 127 typed", k("\x82\xe1\r"), "\x82\xe1", "\x82\xe1" + Blocks(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is set again for every case, so cells drawn by the previous case don't stay on
        // the row.
        SetScreenMode(13);
        EXPECT_EQ(Type(c.keys), c.result);
        std::string shown = "    >" + c.shown;
        while (shown.back() == ' ') shown.pop_back();  // rows are read without trailing blanks
        EXPECT_EQ(GraphicsRow(NameFieldRow), shown);
        // The prompt in its colour, the field in its own.
        int ch = 0, colour = 0;
        // This reads the prompt cell, which must carry the prompt colour rather than the field
        // colour.
        RecogniseCell(vga, NameFieldRow, NameFieldColumn, ch, colour);
        EXPECT_EQ(colour, NamePromptColour);
        // NameFieldColumn + NameLength is the field's last cell. Its colour is checked only when
        // that cell is not a blank, which it is after two tabs.
        RecogniseCell(vga, NameFieldRow, NameFieldColumn + NameLength, ch, colour);
        if (ch != ' ') {
            EXPECT_EQ(colour, NameFieldColour);
        }
        // Nothing spills onto the rows around the field.
        EXPECT_EQ(GraphicsRow(NameFieldRow - 1), "");
        EXPECT_EQ(GraphicsRow(NameFieldRow + 1), "");
    }
}

TEST_F(ScoresEntryFieldTest, CursorFollowsTheText) {
    // An extended key neither moves the cursor nor writes; the next letter
    // lands right after the tab's spaces.
    host.ScheduleText(1, "\t");
    host.ScheduleKey(2, Up);
    int16_t column = 0;
    host.ScheduleAction(3, [&] { column = CursorColumn(); });
    host.ScheduleText(4, "Q\r");
    std::string result;
    ASSERT_EQ(RunToEnd([&] {
                  MoveCursor(NameFieldRow, NameFieldColumn);
                  result = InputField(">", NamePromptColour, NameLength, NameFieldColour);
              }),
              -1);
    // The cursor column after tab and Up is 5 + 1 + 5 = 11.
    EXPECT_EQ(column, 11);
    EXPECT_EQ(result, "     Q");
    // "     Q" uses 6 places, which leaves Blocks(4).
    EXPECT_EQ(GraphicsRow(NameFieldRow), "    >     Q" + Blocks(4));
}

// ---- The new-high-score step --------------------------------------------------

std::string TableFile(const std::vector<int32_t>& scores) {
    // Builds a table file with names N1, N2 and so on. Level is i+1 and lines is 10*(i+1). Each
    // score gets a sign cell, a minus or a space, and a trailing space. The negation is done in
    // long, so even the smallest int32 has a positive form.
    std::string text;
    for (size_t i = 0; i < scores.size(); ++i) {
        const int32_t s = scores[i];
        text += "N" + std::to_string(i + 1) + "\r\n" + (s < 0 ? "-" : " ") +
                std::to_string(s < 0 ? -static_cast<long>(s) : s) + " \r\n " +
                std::to_string(i + 1) + " \r\n " + std::to_string(10 * (i + 1)) + " \r\n";
    }
    return text;
}

class ScoresEntryNewTest : public MachineTest {
  protected:
    // The test writes and reads the table file in dir.
    ScratchDir dir;
    void SetUp() override {
        MachineTest::SetUp();
        SetScreenMode(13);
        ClearScreen();
    }
    std::vector<int32_t> SavedScores() {
        // Places are numbered from 1 up to HighScorePlaces, so the arrays have one extra slot and
        // slot 0 goes unused.
        int16_t level[HighScorePlaces + 1] = {}, lines[HighScorePlaces + 1] = {};
        // The tables are created again and the file is reloaded. The returned places 1 to 10
        // therefore show what was saved to the file.
        CreateGlobalTables();
        EXPECT_EQ(RunToEnd([&] { LoadHighScores(level, lines); }), -1);
        return std::vector<int32_t>(std::begin(HighScoreScore) + 1, std::end(HighScoreScore));
    }
};

// Ten scores in strictly falling order.
const std::vector<int32_t> Example = {900, 800, 700, 600, 500, 400, 300, 200, 100, 50};

TEST_F(ScoresEntryNewTest, QualificationAndInsertionPlace) {
    struct Case {
        const char* what;
        std::vector<int32_t> before;
        int32_t score;
        int place;  // 0: does not qualify
    };
    // A score qualifies only when it is strictly greater than place 10. It is placed above the
    // first place that holds a lower score. With 500 at places 5, 6 and 7, a new 500 goes in at
    // place 8. In the out-of-order file, place 1 holds 100, which is less than 200, so 200 takes
    // place 1.
    const std::vector<Case> cases = {
        {"equal to place 10", Example, 50, 0},
        {"one more than place 10", Example, 51, 10},
        {"between places", Example, 450, 6},
        {"above every place", Example, 901, 1},
        {"equal to place 1 goes below it", Example, 900, 2},
        {"ties stay above", {900, 800, 700, 600, 500, 500, 500, 200, 100, 50}, 500, 8},
        {"zero against a negative place 10", {9, 8, 7, 6, 5, 4, 3, 2, 1, -5}, 0, 10},
        {"zero against zero", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 0, 0},
        {"out-of-order file", {100, 900, 50, 800, 700, 600, 500, 400, 300, 60}, 200, 1},
        {"negative scores compare signed", {9, 8, 7, 6, 5, 4, 3, 2, -100, -200}, -150, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes a fresh file and keeps its bytes, so a score that doesn't qualify can
        // be shown to leave the file untouched.
        dir.Write("ZYMOLT.DA4", TableFile(c.before));
        const std::string before = dir.Read("ZYMOLT.DA4");
        ClearScreen();
        SoundOn = 0;
        Score = c.score;
        Level = 7;
        Lines = 77;
        // The name is scheduled at the current time, so it is already queued when the step starts.
        host.ScheduleText(host.Now(), "ZED\r");
        ASSERT_EQ(RunToEnd(EnterNewHighScore), -1);
        // For a score that doesn't qualify, the step neither writes the file nor reads any key.
        if (c.place == 0) {
            EXPECT_EQ(dir.Read("ZYMOLT.DA4"), before);
            // The name was never asked for, and the screen stays cleared.
            EXPECT_EQ(GraphicsRow(NameFieldRow), "");
            std::string unread;
            // They are waiting already: each poll finds one.
            for (int i = 0; i < 4; ++i) unread += PollKey();
            EXPECT_EQ(unread, "ZED\r");
            continue;
        }
        // The expected table is the old one with the new score inserted at its place and the old
        // place 10 dropped.
        std::vector<int32_t> expected = c.before;
        expected.insert(expected.begin() + (c.place - 1), c.score);
        expected.pop_back();
        EXPECT_EQ(SavedScores(), expected);
        EXPECT_EQ(HighScoreName[c.place], "ZED");
        // The entries below it moved down with all their fields.
        const std::string file = dir.Read("ZYMOLT.DA4");
        // The new entry carries the Level and Lines set above (7 and 77). It is written with the
        // same sign-cell form as every other number.
        EXPECT_NE(file.find("ZED\r\n" + std::string(c.score < 0 ? "-" : " ") +
                            std::to_string(std::abs(c.score)) + " \r\n 7 \r\n 77 \r\n"),
                  std::string::npos);
        // The entry that held the new place now sits below ZED in the file.
        if (c.place < HighScorePlaces) {
            const std::string moved = "N" + std::to_string(c.place) + "\r\n";
            EXPECT_NE(file.find("ZED\r\n"), std::string::npos);
            EXPECT_LT(file.find("ZED\r\n"), file.find(moved));
        }
        // N10 is gone in every case that qualifies: it is either pushed off the table or replaced
        // at place 10.
        EXPECT_EQ(file.find("N10\r\n"), std::string::npos);
    }
}

TEST_F(ScoresEntryNewTest, FanfareOnlyWithSoundOnAndFieldOnRow23) {
    // SoundOn is -1 for on and 0 for off.
    for (int16_t sound : {int16_t{-1}, int16_t{0}}) {
        SCOPED_TRACE(sound);
        dir.Write("ZYMOLT.DA4", TableFile(Example));
        host.tones.clear();
        SoundOn = sound;
        Score = 1000;
        host.ScheduleText(host.Now() + 1, "AL\r");
        ASSERT_EQ(RunToEnd(EnterNewHighScore), -1);
        if (sound == 0) {
            EXPECT_TRUE(host.tones.empty());
        } else {
            // With sound on there are 120 tones of 0.2 each. The first 50 rise from 351 to 400.
            // The next 70 rise from 601 to 670.
            ASSERT_EQ(host.tones.size(), 120u);
            for (size_t i = 0; i < 120; ++i) {
                EXPECT_EQ(host.tones[i].frequency, i < 50 ? 351 + int(i) : 601 + int(i - 50));
                EXPECT_NEAR(host.tones[i].duration, 0.2, 1e-6);
            }
        }
        // No picture in this folder: the field is drawn over the cleared screen.
        EXPECT_EQ(GraphicsRow(23), "    >AL" + Blocks(8));
        // 1000 beats 900, so it takes place 1.
        EXPECT_EQ(SavedScores()[0], 1000);
    }
}

TEST_F(ScoresEntryNewTest, EmptyNameIsStoredAsAnEmptyLine) {
    dir.Write("ZYMOLT.DA4", TableFile(Example));
    SoundOn = 0;
    Score = 1000;
    Level = 3;
    Lines = 27;
    host.ScheduleText(1, "\r");
    ASSERT_EQ(RunToEnd(EnterNewHighScore), -1);
    // An empty name is written as a bare CR LF. The 21 bytes are 2 for the name line, 8 for " 1000
    // \r\n", 5 for " 3 \r\n" and 6 for " 27 \r\n".
    EXPECT_EQ(dir.Read("ZYMOLT.DA4").substr(0, 21), "\r\n 1000 \r\n 3 \r\n 27 \r\n");
}

}  // namespace
