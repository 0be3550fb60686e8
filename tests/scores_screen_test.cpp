// The high-score screen.
#include <gtest/gtest.h>

#include <string>

#include "machine/console.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"
#include "scores/layout.h"
#include "scores/scores.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

namespace {

class ScoresScreenTest : public MachineTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        MachineTest::SetUp();
        SetScreenMode(13);
        std::string text;
        // Place 2 has an empty name and place 3 has a 12-character name. Place 1's score has ten
        // digits and place 10's is negative.
        const char* names[10] = {"ANNA", "", "ABCDEFGHIJKL", "D", "E", "F", "G", "H", "I", "J"};
        const char* scores[10] = {" 2000000000 ", " 1250 ", " 900 ", " 800 ", " 700 ",
                                  " 600 ",        " 500 ",  " 400 ", " 300 ", "-5 "};
        for (int i = 0; i < 10; ++i) {
            text += std::string(names[i]) + "\r\n" + scores[i] + "\r\n " + std::to_string(10 - i) +
                    " \r\n " + std::to_string(100 - i) + " \r\n";
        }
        dir.Write("ZYMOLT.DA4", text);
    }
    // The scripted random fractions are cleared, so they don't carry over into later tests.
    void TearDown() override { ClearRandomControls(); }
    // Returns the colour of the character recognised at this cell.
    int Colour(int row, int column) {
        int ch = 0, colour = 0;
        RecogniseCell(vga, row, column, ch, colour);
        return colour;
    }
};

TEST_F(ScoresScreenTest, LayoutColumnsAndColours) {
    SoundOn = 0;
    host.ScheduleKey(5, "x");
    ASSERT_EQ(RunToEnd(ShowHighScores), -1);
    EXPECT_TRUE(host.tones.empty());

    // The last table row, which holds place 10.
    const int lastRow = TableFirstRow + HighScorePlaces - 1;
    EXPECT_EQ(GraphicsRow(TableHeadingRow), "  Player:    Score:     Level: Lines:");
    EXPECT_EQ(Colour(TableHeadingRow, TableNameColumn), TableHeadingColour);
    // A ten-digit score runs up to the level, which is written after it.
    EXPECT_EQ(GraphicsRow(TableFirstRow), "  ANNA       2000000000 10     100");
    EXPECT_EQ(GraphicsRow(TableFirstRow + 1), "             1250       9      99");
    // A long name is overwritten by the score from its column on.
    EXPECT_EQ(GraphicsRow(TableFirstRow + 2), "  ABCDEFGHIJ 900        8      98");
    // The minus sign fills the score's sign cell.
    EXPECT_EQ(GraphicsRow(lastRow), "  J         -5          1      91");
    EXPECT_EQ(GraphicsRow(TableFirstRow - 1), "");
    EXPECT_EQ(GraphicsRow(lastRow + 1), "");
    // Numbers are coloured from their first digit, after the sign cell.
    EXPECT_EQ(Colour(TableFirstRow, TableNameColumn), TableNameColour);
    EXPECT_EQ(Colour(TableFirstRow, TableScoreColumn + 1), TableScoreColour);
    EXPECT_EQ(Colour(lastRow, TableScoreColumn), TableScoreColour);  // the minus sign
    EXPECT_EQ(Colour(TableFirstRow, TableLevelColumn + 1), TableLevelColour);
    EXPECT_EQ(Colour(TableFirstRow, TableLinesColumn + 1), TableLinesColour);
}

TEST_F(ScoresScreenTest, RandomTonesWhileLoadingWithSoundOn) {
    SoundOn = -1;
    // With sound on, thirty tones are played, one per fraction. The frequency works out as 37 +
    // 2000 × fraction: 0.0 gives 37, 0.75 gives 1537 and 0.5 gives 1037.
    std::vector<float> fractions(30, 0.5f);
    fractions[0] = 0.0f;
    fractions[1] = 0.75f;
    ScriptRandomFractions(fractions);
    int16_t shownDuringTones = -1;
    // At tick 1 this records whether the first table row is already on screen.
    host.ScheduleAction(1, [&] { shownDuringTones = GraphicsRow(TableFirstRow).empty() ? 0 : 1; });
    host.ScheduleKey(40, "x");
    ASSERT_EQ(RunToEnd(ShowHighScores), -1);
    ASSERT_EQ(host.tones.size(), 30u);
    EXPECT_EQ(host.tones[0].frequency, 37);
    EXPECT_EQ(host.tones[1].frequency, 1537);
    EXPECT_EQ(host.tones[2].frequency, 1037);
    for (const auto& t : host.tones) EXPECT_NEAR(t.duration, 0.5, 1e-6);
    // Nothing of the table is on screen until the tones have been handed out.
    EXPECT_EQ(shownDuringTones, 0);
}

TEST_F(ScoresScreenTest, AnyKeyEndsTheWaitAndIsUsedUp) {
    SoundOn = 0;
    // An extended key, Esc and a digit are each tried as the key that ends the wait.
    for (const std::string& key : {std::string("\0H", 2), std::string("\x1b"), std::string("3")}) {
        SCOPED_TRACE(static_cast<int>(key.back()));
        const double start = host.Now();
        host.ScheduleKey(start + 20, key);
        bool tableShownBeforeKey = false;
        host.ScheduleAction(start + 10, [&] {
            tableShownBeforeKey = !GraphicsRow(TableFirstRow + HighScorePlaces - 1).empty();
        });
        ASSERT_EQ(RunToEnd(ShowHighScores), -1);
        // The wait lasted until the key arrived at start + 20.
        EXPECT_GE(host.Now(), start + 20);
        EXPECT_TRUE(tableShownBeforeKey);
        // The key that ended the wait was read, so none is left queued.
        EXPECT_EQ(MachineQueuedKeys(), 0);
    }
}

TEST_F(ScoresScreenTest, KeyTypedDuringTheTonesEndsTheWaitAtOnce) {
    SoundOn = -1;
    // This key arrives at tick 2, while the tones are still being played.
    host.ScheduleKey(2, "k");
    ASSERT_EQ(RunToEnd(ShowHighScores), -1);
    ASSERT_EQ(host.tones.size(), 30u);
    // Returns as soon as the last tone has been handed over.
    EXPECT_LT(host.Now(), host.tones.back().start + 1.0);
}

}  // namespace
