// The bomb: what it clears, what it leaves, and how it sounds.
#include "tests/game_fixture.h"

namespace {

struct Cell {
    int row, column;
};

class GameBombTest : public GameTest {
  protected:
    // Rotation 1 of the bomb fills only its box's top-left cell, so (row, column) is the bomb's
    // own cell.
    void DrawBomb(int16_t row, int16_t column) { DrawPiece(row, column, BombPiece, 10, 1); }
};

}  // namespace

// Each case sets blocks inside the bomb's 3 x 3 area and blocks beside it, then checks that
// exactly the inner ones go. The wall cases list only the neighbours that lie inside the well.
TEST_F(GameBombTest, ClearsOnlyTheBlocksAroundIt) {
    struct Case {
        const char* what;
        int16_t row, column;
        std::vector<Cell> cleared;  // blocks inside the 3 x 3 area
        std::vector<Cell> kept;     // blocks outside it
    };
    const Case cases[] = {
        {"at the top limit with nothing around",
         WellTop,
         8,
         {},
         {{WellTop + 2, 8}, {WellTop, 10}, {WellTop, 6}}},
        {"stopped by a block above", 10, 8, {{9, 8}, {9, 7}, {11, 9}}, {{10, 10}, {8, 8}, {12, 8}}},
        {"in the leftmost well column",
         10,
         WellLeft,
         {{9, WellLeft}, {9, WellLeft + 1}, {10, WellLeft + 1}, {11, WellLeft}, {11, WellLeft + 1}},
         {{10, WellLeft + 2}, {12, WellLeft}}},
        {"in the rightmost well column",
         6,
         WellRight,
         {{5, WellRight - 1},
          {5, WellRight},
          {6, WellRight - 1},
          {7, WellRight - 1},
          {7, WellRight}},
         {{6, WellRight - 2}}},
        {"surrounded",
         12,
         8,
         {{11, 7}, {11, 8}, {11, 9}, {12, 7}, {12, 9}, {13, 7}, {13, 8}, {13, 9}},
         {{11, 6}, {11, 10}, {14, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWell();
        ClearScreen();
        // Blocks are drawn before the bomb, so the bomb's glyph is the last thing written in its
        // own cell.
        for (auto b : c.cleared) Block(b.row, b.column);
        for (auto b : c.kept) Block(b.row, b.column);
        DrawBomb(c.row, c.column);
        ExplodeBomb(c.row, c.column);
        for (auto b : c.cleared) {
            EXPECT_EQ(Well[b.row][b.column], 0) << b.row << "," << b.column;
            EXPECT_EQ(CellChar(b.row, b.column), ' ');
        }
        // Counting every non-zero cell of the whole well, not just the listed ones, shows the
        // explosion wrote nothing else. For example, "surrounded" must leave exactly its 3 kept
        // blocks.
        int settled = 0;
        for (const auto& row : Well)
            for (int16_t cell : row) settled += cell != 0;
        EXPECT_EQ(settled, static_cast<int>(c.kept.size())) << "nothing else changes";
        for (auto b : c.kept) {
            EXPECT_EQ(Well[b.row][b.column], -1);
            EXPECT_EQ(CellChar(b.row, b.column), 219);
        }
        // The explosion also blanks the cell where the bomb was drawn.
        EXPECT_EQ(CellChar(c.row, c.column), ' ') << "the bomb's own cell is blank";
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(Lines, 0);
    }
}

TEST_F(GameBombTest, AllFlashesComeBeforeAnyClearingAndEachSounds) {
    SoundOn = -1;
    const std::vector<Cell> blocks = {{9, 7}, {9, 8}, {11, 9}};
    for (auto b : blocks) Block(b.row, b.column);
    DrawBomb(10, 8);
    // The third flash comes about ten ticks in, its tones end about five
    // ticks later; look in between.
    std::vector<int> seen;
    std::vector<int16_t> inWell;
    // At tick 12 the third flash has been drawn and its tones are still playing. Seeing '*' on all
    // three blocks while the well still holds -1 shows every flash comes before any block is
    // removed.
    host.ScheduleAction(host.Now() + 12, [&] {
        for (auto b : blocks) {
            seen.push_back(CellChar(b.row, b.column));
            inWell.push_back(Well[b.row][b.column]);
        }
    });
    ExplodeBomb(10, 8);
    EXPECT_EQ(seen, (std::vector<int>{'*', '*', '*'}));
    EXPECT_EQ(inWell, (std::vector<int16_t>{-1, -1, -1}));
    for (auto b : blocks) EXPECT_EQ(CellChar(b.row, b.column), ' ');

    // Ten tones for each flash, then a shorter falling run for each block
    // cleared.
    const int flash[] = {51, 55, 59, 63, 67, 70, 66, 62, 58, 54};
    const int clear[] = {87, 83, 79, 75, 71};
    // Three blocks make 3 x 10 flash tones plus 3 x 5 clearing tones, 45 in all.
    ASSERT_EQ(host.tones.size(), 3u * 10u + 3u * 5u);
    for (size_t n = 0; n < 30; ++n) {
        // Index n % 10 shows that every flash repeats the same ten-tone rise and fall.
        EXPECT_EQ(host.tones[n].frequency, flash[n % 10]) << n;
        EXPECT_DOUBLE_EQ(host.tones[n].duration, 0.5);
    }
    for (size_t n = 30; n < 45; ++n) EXPECT_EQ(host.tones[n].frequency, clear[(n - 30) % 5]) << n;
}

TEST_F(GameBombTest, SilentWithSoundOffOrNothingToClear) {
    SoundOn = -1;
    DrawBomb(3, 8);
    // Nothing lies in the 3 x 3 area here, so no tone may sound even with SoundOn at -1.
    ExplodeBomb(3, 8);
    EXPECT_TRUE(host.tones.empty());
    SoundOn = 0;
    Block(4, 8);
    // With SoundOn at 0, the block directly below the bomb is still cleared, but silently.
    ExplodeBomb(3, 8);
    EXPECT_TRUE(host.tones.empty());
    EXPECT_EQ(Well[4][8], 0);
}

TEST_F(GameBombTest, ASettlingBombExplodesInsteadOfLocking) {
    // A full row elsewhere is not removed: the bomb never scores.
    FillRow(15);
    // The block at (4, 8) sits directly above the bomb's box at row 5, so the bomb cannot rise and
    // must settle.
    Block(4, 8);
    CurrentPiece = BombPiece;
    CurrentRotation = 3;
    BoxRow = 5;
    BoxColumn = 8;
    NextPiece = 2;
    NextRotation = 1;
    PreviewRow = PreviewTop;
    // These fractions feed the random draws made while the next piece is brought in.
    ScriptRandomFractions({0.2f, 0.0f});
    DrawPiece(BoxRow, BoxColumn, BombPiece, 10, 3);
    EXPECT_EQ(RiseStep(), 0);
    EXPECT_EQ(Well[4][8], 0);
    EXPECT_EQ(Well[5][8], 0) << "the bomb is never written into the well";
    // Row 15 is still full after the step, since settling the bomb removes no rows.
    EXPECT_EQ(WellRow(15), "##############");
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(Lines, 0);
    EXPECT_EQ(CurrentPiece, 2) << "the next piece is brought in";
}
