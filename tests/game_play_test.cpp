// Whole games in-process: the rise interval, keys between rise steps, the
// game's start and end, and choosing the level.
#include "tests/game_fixture.h"

namespace {

const std::string Esc = "\x1b";

class GamePlayTest : public GameTest {
  protected:
    // The first piece is a T in rotation 1, the next an O.
    void ScriptTThenO() { ScriptRandomFractions({0.2f, 0.0f, 0.5f, 0.0f}); }
};

}  // namespace

TEST_F(GamePlayTest, GameStartShowsTheLevelAndTheFirstPieces) {
    Score = 1234;
    Lines = 7;
    Well[10][5] = -1;  // left over from an earlier game
    ScriptTThenO();
    const double start = host.Now();
    host.ScheduleKey(start + 3, Esc);
    int16_t rowBeforeEsc = 0;
    std::string previewTop, pieceTop;
    host.ScheduleAction(start + 2, [&] {
        rowBeforeEsc = BoxRow;
        previewTop = GraphicsRow(PreviewTop);
        pieceTop = ScreenRow(StartRow);
    });
    PlayGame();
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lines, 0);
    EXPECT_EQ(Well[10][5], 0) << "the well is cleared";
    EXPECT_EQ(rowBeforeEsc, StartRow);
    EXPECT_EQ(BoxColumn, StartColumn);
    EXPECT_EQ(pieceTop, "....###.......");
    const std::string block(1, static_cast<char>(219));
    EXPECT_EQ(previewTop.substr(PreviewColumn - 1), block + block) << "the O in the preview";
    EXPECT_EQ(GraphicsRow(LevelRow).substr(LevelColumn - 1), " 1");
    EXPECT_EQ(CellColour(LevelRow, LevelColumn + 1), LevelColour);
    // Esc leaves the piece erased.
    EXPECT_EQ(ScreenRow(StartRow), "..............");
    EXPECT_EQ(ScreenRow(StartRow + 1), "..............");
}

TEST_F(GamePlayTest, KeysNeverRestartTheRiseInterval) {
    struct Case {
        const char* what;
        int16_t level;
        std::vector<std::pair<double, std::string>> keys;  // ticks after the start
        double escAt;
        int16_t wantRow, wantColumn;
    };
    const Case cases[] = {
        {"level 1 rises every 20 ticks", 1, {}, 45, 19, 6},
        {"up keys add rows without delaying the rise", 1, {{5, Up}, {6, Up}, {25, Up}}, 45, 16, 6},
        {"side moves in between", 1, {{19, Right}, {21, Right}, {39, Right}}, 45, 19, 9},
        {"level 9 rises every 4 ticks", 9, {}, 21, 16, 6},
        {"level 10 rises every 2 ticks", 10, {}, 11, 16, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Level = c.level;
        RiseDelay = static_cast<int16_t>(22 - 2 * c.level);
        ScriptTThenO();
        const double start = host.Now();
        for (const auto& [at, key] : c.keys) host.ScheduleKey(start + at, key);
        host.ScheduleKey(start + c.escAt, Esc);
        PlayGame();
        EXPECT_EQ(BoxRow, c.wantRow);
        EXPECT_EQ(BoxColumn, c.wantColumn);
    }
}

TEST_F(GamePlayTest, AFirstPieceThatCannotRiseEndsTheGame) {
    ScriptTThenO();
    const double start = host.Now();
    // A settled row appears right above the spawn zone after the well was cleared.
    host.ScheduleAction(start + 1, [] {
        for (int c = WellLeft; c <= WellRight; ++c) Well[WellBottom][c] = -1;
    });
    PlayGame();
    EXPECT_GE(host.Now() - start, 20.0);
    EXPECT_LT(host.Now() - start, 22.0);
    EXPECT_EQ(CurrentPiece, 2);
    EXPECT_EQ(BoxRow, StartRow);
    EXPECT_EQ(Well[StartRow][StartColumn], 0) << "the piece is not locked";
    EXPECT_EQ(ScreenRow(StartRow), "....###.......") << "and stays drawn";
    EXPECT_EQ(Score, 0);
}

TEST_F(GamePlayTest, PiecesRiseLockAtTheTopAndTheNextComesIn) {
    Level = 9;
    RiseDelay = 4;
    // T (rotation 1), then O, then an upright I.
    ScriptRandomFractions({0.2f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f});
    const double start = host.Now();
    // 18 rises from row 21 to row 3, then the settling step: 19 intervals of 4.
    host.ScheduleKey(start + 4 * 19 + 2, Esc);
    PlayGame();
    EXPECT_EQ(WellRow(WellTop), "....###.......");
    EXPECT_EQ(WellRow(WellTop + 1), ".....#........");
    EXPECT_EQ(ScreenRow(WellTop), "....###.......") << "a locked piece stays on screen";
    EXPECT_EQ(CellColour(WellTop, StartColumn), PieceColour[2]);
    EXPECT_EQ(CurrentPiece, 5);
    EXPECT_EQ(NextPiece, 1);
    EXPECT_EQ(PreviewRow, PreviewTopTall);
}

TEST_F(GamePlayTest, SelectLevelWaitsForADigitFromOneToNine) {
    struct Case {
        std::vector<std::string> keys;
        int16_t level, riseDelay;
    };
    const Case cases[] = {
        {{"1"}, 1, 20},
        {{"0", Esc, "a", Down, "9"}, 9, 4},
        {{"x", "5"}, 5, 12},
        {{" ", ".", "-", "3"}, 3, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.back());
        const double start = host.Now();
        double at = start + 1;
        for (const auto& key : c.keys) host.ScheduleKey(at++, key);
        SelectLevel();
        EXPECT_EQ(Level, c.level);
        EXPECT_EQ(RiseDelay, c.riseDelay);
        EXPECT_GE(host.Now(), at - 1) << "only the digit ends the wait";
        // Leave no keys behind for the next case (the queue holds 15).
        for (int n = 0; !PollKey().empty(); ++n) ASSERT_LT(n, 15) << "the queue does not empty";
    }
}
