// Removing full rows: points, lines, the progress bar, the level and the score
// shown beside the well; the score text and centring.
#include <string>
#include <utility>
#include <vector>

#include "tests/game_fixture.h"

namespace {

// -1 when every pixel of the bar's width on pixel row y is in the bar's
// colour, 0 when none is.
int BarRow(int y) {
    int lit = 0;
    for (int x = BarLeft; x <= BarRight; ++x) lit += vga.pixels[y][x] == BarColour;
    return lit == BarRight - BarLeft + 1 ? -1 : lit == 0 ? 0 : lit;
}

class GameRowsTest : public GameTest {
  protected:
    void ExpectScreenMatchesWell() {
        for (int r = WellTop; r <= WellBottom; ++r)
            EXPECT_EQ(ScreenRow(r), WellRow(r)) << "row " << r;
    }
};

}  // namespace

TEST_F(GameRowsTest, OneToFourRowsAtOneLock) {
    struct Case {
        int16_t level;
        int rows;
        int32_t points;
    };
    const Case cases[] = {
        {1, 1, 5}, {1, 2, 15}, {1, 3, 30}, {1, 4, 50}, {3, 1, 15}, {3, 4, 150}, {9, 4, 450},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.rows << " rows");
        ClearWell();
        ClearScreen();
        Level = c.level;
        RiseDelay = static_cast<int16_t>(22 - 2 * c.level);
        Score = 0;
        Lines = 0;
        BarCounter = 0;
        // The full rows sit at the bottom; a partial row above them stays.
        FillRow(15, {7});
        for (int r = 0; r < c.rows; ++r) FillRow(WellBottom - r);
        RemoveFullRows();
        EXPECT_EQ(Score, c.points);
        EXPECT_EQ(Lines, c.rows);
        EXPECT_EQ(BarCounter, 2 * c.rows);
        EXPECT_EQ(RemovalCount, 0);
        EXPECT_EQ(Level, c.level);
        EXPECT_EQ(WellRow(15), "#####.########");
        for (int r = 16; r <= 20; ++r) EXPECT_EQ(WellRow(r), "..............");
        ExpectScreenMatchesWell();
        // Two pixel rows of bar per removed row, from y 160 upwards.
        for (int y = BarBase - 2 * c.rows; y < BarBase; ++y) EXPECT_EQ(BarRow(y), -1) << "y " << y;
        EXPECT_EQ(BarRow(BarBase - 1 - 2 * c.rows), 0);
        EXPECT_EQ(BarRow(BarBase), 0);
        EXPECT_EQ(GraphicsRow(ScoreRow).substr(ScoreColumn - 1), ScoreText(c.points));
    }
}

TEST_F(GameRowsTest, RowsBelowMoveUpAndTheBottomRowTakesRow21) {
    FillRow(9, {2, 3});
    FillRow(10);
    FillRow(11);
    FillRow(12, {4});
    Block(14, 9);
    Block(WellBottom + 1, 3);  // below the well, left by a piece that locked low
    Block(WellBottom + 1, 4);
    FillRow(WellBottom);
    RemoveFullRows();
    EXPECT_EQ(Score, 5 + 10 + 15);
    EXPECT_EQ(Lines, 3);
    EXPECT_EQ(WellRow(9), "..############") << "rows above stay";
    EXPECT_EQ(WellRow(10), "##.###########") << "row 12 moved up two rows";
    EXPECT_EQ(WellRow(12), ".......#......") << "row 14 moved up two rows";
    EXPECT_EQ(WellRow(17), "..............");
    // Row 20 took row 21's blocks at every removal, and row 21 kept its own.
    for (int r = 18; r <= 21; ++r) EXPECT_EQ(WellRow(r), ".##...........") << "row " << r;
    for (int r = 3; r <= 17; ++r) EXPECT_EQ(ScreenRow(r), WellRow(r)) << "row " << r;
    // The screen scrolls only the well's rows: what came up from row 21 is in
    // the table but not drawn there.
    for (int r = 18; r <= 20; ++r) EXPECT_EQ(ScreenRow(r), "..............") << "row " << r;
}

TEST_F(GameRowsTest, RowsAtTheEdgesOfTheWell) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::vector<int>>> filled;  // row, its gaps
        int16_t removed;
        std::vector<std::pair<int, std::string>> after;  // well rows afterwards
    };
    constexpr int Top = WellTop, Bottom = WellBottom, Below = WellBottom + 1;
    const std::string full(WellWidth, '#'), empty(WellWidth, '.');
    const Case cases[] = {
        {"only the rightmost column open",
         {{Bottom, {WellRight}}},
         0,
         {{Bottom, "#############."}}},
        {"only the leftmost column open", {{Bottom, {WellLeft}}}, 0, {{Bottom, ".#############"}}},
        {"the top row open at either end",
         {{Top, {WellRight}}, {Top + 1, {WellLeft}}},
         0,
         {{Top, "#############."}, {Top + 1, ".#############"}}},
        {"the top row full",
         {{Top, {}}, {Top + 1, {9}}},
         1,
         {{Top, "#######.######"}, {Top + 1, empty}}},
        // The row below the well is never scanned, nor emptied.
        {"the row below the well full alone", {{Below, {}}}, 0, {{Bottom, empty}, {Below, full}}},
        // The bottom row takes the full row below at every removal, so each of
        // the four passes finds the two bottom rows full again.
        {"the row below the well full under the two full bottom rows",
         {{Bottom - 2, {5}}, {Bottom - 1, {}}, {Bottom, {}}, {Below, {}}},
         8,
         {{Bottom - 2, "###.##########"}, {Bottom - 1, full}, {Bottom, full}, {Below, full}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWell();
        ClearScreen();
        Score = 0;
        Lines = 0;
        BarCounter = 0;
        for (const auto& [row, gaps] : c.filled) FillRow(row, gaps);
        RemoveFullRows();
        EXPECT_EQ(Lines, c.removed);
        EXPECT_EQ(Score, 5 * c.removed * (c.removed + 1) / 2);
        for (const auto& [row, want] : c.after) EXPECT_EQ(WellRow(row), want) << "row " << row;
    }
}

TEST_F(GameRowsTest, TheFirstRowsPointsAreCentredForTheNewTotal) {
    // Sound on: the tones give a moment to look at the points before they go.
    SoundOn = -1;
    FillRow(WellBottom);
    std::string shown;
    int colour = 0;
    host.ScheduleAction(host.Now() + 0.15, [&] {
        shown = GraphicsRow(WellBottom);
        colour = CellColour(WellBottom, 8);
    });
    RemoveFullRows();
    EXPECT_EQ(shown, "       5") << "the digit stands in column 8";
    EXPECT_GE(colour, 11);
    EXPECT_LE(colour, 16);
    EXPECT_EQ(ScreenRow(WellBottom), "..............") << "the points are erased";
    // Twenty pairs of tones for the first row.
    ASSERT_EQ(host.tones.size(), 40u);
    for (size_t n = 0; n < 40; n += 2) {
        EXPECT_EQ(host.tones[n].frequency, 500);
        EXPECT_DOUBLE_EQ(host.tones[n].duration, static_cast<double>(0.2f));
        EXPECT_EQ(host.tones[n + 1].frequency, 50);
    }
    // The score is printed in the colour of the points.
    EXPECT_EQ(GraphicsRow(ScoreRow).substr(ScoreColumn - 1), "5");
    EXPECT_EQ(CellColour(ScoreRow, ScoreColumn), colour);
}

TEST_F(GameRowsTest, SecondRowOfALockSoundsHigher) {
    SoundOn = -1;
    FillRow(19);
    FillRow(WellBottom);
    RemoveFullRows();
    ASSERT_EQ(host.tones.size(), 80u);
    EXPECT_EQ(host.tones[40].frequency, 1000);
}

TEST_F(GameRowsTest, TheNineteenthRowChangesTheLevelInMidRemoval) {
    Level = 3;
    RiseDelay = 16;
    BarCounter = 36;  // 18 rows since the last change
    Lines = 18;
    Block(17, 5);
    FillRow(19);
    FillRow(WellBottom);
    RemoveFullRows();
    EXPECT_EQ(Level, 4);
    EXPECT_EQ(RiseDelay, 14);
    EXPECT_EQ(Score, 3 * 1 * 5 + 4 * 2 * 5) << "the second row scores at the new level";
    EXPECT_EQ(Lines, 20);
    EXPECT_EQ(BarCounter, 2);
    EXPECT_EQ(GraphicsRow(LevelRow).substr(LevelColumn - 1), " 4");
    EXPECT_EQ(CellColour(LevelRow, LevelColumn + 1), LevelColour);
    EXPECT_EQ(WellRow(17), "...#..........") << "rows above the removed ones stay";
}

TEST_F(GameRowsTest, TheLastLevelChangeReachesLevelTen) {
    Level = 9;
    RiseDelay = 4;
    BarCounter = 36;
    FillRow(WellBottom);
    RemoveFullRows();
    EXPECT_EQ(Level, 10);
    EXPECT_EQ(RiseDelay, 2);
    EXPECT_EQ(BarCounter, 0);
    EXPECT_EQ(GraphicsRow(LevelRow).substr(LevelColumn - 1), " 10");
}

TEST_F(GameRowsTest, LevelChangeRedrawsTheSettledBlocksAndTheScoreColour) {
    struct Case {
        const char* what;
        bool blockLeft;
        int wantScoreColour;
    };
    const Case cases[] = {
        {"with settled blocks left", true, SettledColour},
        {"with an empty well", false, LevelColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWell();
        ClearScreen();
        Level = 3;
        RiseDelay = 16;
        BarCounter = 36;
        Score = 0;
        if (c.blockLeft) {
            Well[5][9] = -1;  // settled, but not on screen (a picture covered it)
        }
        FillRow(WellBottom);
        RemoveFullRows();
        EXPECT_EQ(Level, 4);
        EXPECT_EQ(BarCounter, 0);
        if (c.blockLeft) {
            EXPECT_EQ(CellChar(5, 9), 219);
            EXPECT_EQ(CellColour(5, 9), SettledColour);
        }
        EXPECT_EQ(GraphicsRow(ScoreRow).substr(ScoreColumn - 1), "15");
        EXPECT_EQ(CellColour(ScoreRow, ScoreColumn), c.wantScoreColour);
        // No bar step was drawn for the row that changed the level.
        for (int y = 120; y <= 170; ++y) EXPECT_EQ(BarRow(y), 0);
    }
}

TEST_F(GameRowsTest, TheBarKeepsClimbingAtLevelTen) {
    struct Case {
        int16_t barBefore;
        int wantTop;  // first of the two pixel rows drawn; below 0 draws nothing
    };
    const Case cases[] = {{36, 124}, {158, 2}, {160, 0}, {170, -10}, {400, -240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barBefore);
        ClearWell();
        ClearScreen();
        Level = 10;
        RiseDelay = 2;
        BarCounter = c.barBefore;
        Score = 0;
        FillRow(WellBottom);
        RemoveFullRows();
        EXPECT_EQ(Level, 10);
        EXPECT_EQ(RiseDelay, 2);
        EXPECT_EQ(BarCounter, c.barBefore + 2);
        EXPECT_EQ(Score, 50);
        for (int y = 0; y < 200; ++y) {
            const bool drawn = y == c.wantTop || y == c.wantTop + 1;
            EXPECT_EQ(BarRow(y), drawn ? -1 : 0) << "y " << y;
        }
    }
}

TEST_F(GameRowsTest, TheScoreStopsAtTheCap) {
    Score = 1999999999;
    FillRow(WellBottom);
    RemoveFullRows();
    EXPECT_EQ(Score, 2000000000);
    EXPECT_EQ(GraphicsRow(ScoreRow).substr(ScoreColumn - 1), "2OOOOOOOOO");
    FillRow(WellBottom);
    RemoveFullRows();
    EXPECT_EQ(Score, 2000000000);
}

TEST(GameRowsScoreText, ZerosAreLettersAndNoSpacesAround) {
    struct Case {
        int32_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "O"},       {5, "5"},     {105, "1O5"},
        {123, "123"},   {-10, "-1O"}, {2000000000, "2OOOOOOOOO"},
        {1000, "1OOO"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScoreText(c.value), c.text) << c.value;
}

TEST_F(GameRowsTest, CentreCursorBetweenTheWellColumns) {
    const int16_t want[] = {8, 7, 6, 6, 6, 5, 4, 4, 4, 3, 2};
    for (int length = 1; length <= 11; ++length) {
        CentreCursor(std::string(static_cast<size_t>(length), 'x'), WellLeft, WellRight, 9);
        EXPECT_EQ(CursorColumn(), want[length - 1]) << "length " << length;
        EXPECT_EQ(CursorRow(), 9);
    }
}
