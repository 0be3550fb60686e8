// Moving, turning and rising pieces over prepared wells; bringing in pieces;
// choosing the next piece.
#include "tests/game_fixture.h"

namespace {

// The delivered shapes the cases below rely on:
//   piece 1 (I): rotation 1 upright in box column 1, rotation 2 flat in box row 1
//   piece 2 (T): rotation 1 "###/.#.", 2 ".#/##/.#", 3 ".#./###", 4 "#./##/#."
//   piece 5 (O): the 2 x 2 square in every rotation
constexpr int16_t I = 1, T = 2, O = 5;

// A well cell given by its well row and column, used both for prepared blocks and for cells a step
// is expected to lock.
struct Spot {
    int row, column;
};

// Adds helpers that set the current-piece globals directly, so each case starts from a known piece
// without going through BringInPiece.
class GameMovementTest : public GameTest {
  protected:
    // Puts the blocks into the well first, then sets the current piece, its rotation and its box
    // position, and draws it as the game would have, so the tests can check that a move erases the
    // old cells.
    void Place(int16_t piece, int16_t rotation, int16_t row, int16_t column,
               const std::vector<Spot>& blocks = {}) {
        for (auto b : blocks) Block(b.row, b.column);
        CurrentPiece = piece;
        CurrentRotation = rotation;
        BoxRow = row;
        BoxColumn = column;
        DrawPiece(row, column, piece, PieceColour[piece], rotation);
    }
    // The screen cells of the current piece show it in its colour.
    void ExpectPieceDrawn() {
        // Walks the 4 x 4 shape box with 1-based indices: box cell (i, j) sits on screen at row
        // BoxRow + i - 1 and column BoxColumn + j - 1, so box cell (1, 1) is the box position
        // itself.
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (PieceShape[CurrentPiece][i][j][CurrentRotation] == -1) {
                    // The bomb's cells are expected as character 235 and every other piece's as
                    // 219.
                    EXPECT_EQ(CellChar(BoxRow + i - 1, BoxColumn + j - 1),
                              CurrentPiece == BombPiece ? 235 : 219);
                    EXPECT_EQ(CellColour(BoxRow + i - 1, BoxColumn + j - 1),
                              PieceColour[CurrentPiece]);
                }
    }
};

}  // namespace

// Each case sends one key to a placed piece, then checks the box position and rotation, that the
// piece is drawn there, and that the prepared blocks are untouched.
TEST_F(GameMovementTest, KeysMoveAndTurnWithinTheWallsAndBlocks) {
    // The fields are the starting piece, rotation and box position, the blocks to prepare, and the
    // key name, then the expected box row, column and rotation.
    struct Case {
        const char* what;
        int16_t piece, rotation, row, column;
        std::vector<Spot> blocks;
        std::string key;
        int16_t wantRow, wantColumn, wantRotation;
    };
    const Case cases[] = {
        // Left: the box column alone guards the wall.
        {"left from column 3", I, 1, 10, 3, {}, Left, 10, 2, 1},
        {"left wall at box column 2", I, 1, 10, WellLeft, {}, Left, 10, WellLeft, 1},
        {"left wall for a turned T", T, 3, 10, WellLeft, {}, Left, 10, WellLeft, 3},
        {"left into a block", I, 1, 10, 5, {{12, 4}}, Left, 10, 5, 1},
        {"left beside a block one column further", I, 1, 10, 5, {{12, 3}}, Left, 10, 4, 1},
        {"left past a block above the piece", I, 1, 10, 5, {{9, 4}}, Left, 10, 4, 1},
        // Right: the wall test looks at box column 16 - box column.
        {"right of a flat I at column 11", I, 2, 10, 11, {}, Right, 10, 12, 2},
        {"right wall for a flat I at column 12", I, 2, 10, 12, {}, Right, 10, 12, 2},
        {"right of an upright I at column 14", I, 1, 10, 14, {}, Right, 10, 15, 1},
        {"right wall for an upright I at column 15",
         I,
         1,
         10,
         WellRight,
         {},
         Right,
         10,
         WellRight,
         1},
        {"right of a T at column 12", T, 1, 10, 12, {}, Right, 10, 13, 1},
        {"right wall for a T at column 13", T, 1, 10, 13, {}, Right, 10, 13, 1},
        {"right into a block", I, 1, 10, 5, {{11, 6}}, Right, 10, 5, 1},
        {"right under a block of the next column", I, 1, 10, 5, {{9, 6}}, Right, 10, 6, 1},
        // Turning: the wall test looks at box column 17 - box column of the
        // new rotation.
        {"turn an upright I at column 12", I, 1, 10, 12, {}, Down, 10, 12, 2},
        {"turn an upright I at column 13 would reach column 16", I, 1, 10, 13, {}, Down, 10, 13, 1},
        {"turn an upright I at column 15", I, 1, 10, WellRight, {}, Down, 10, WellRight, 1},
        {"turn a T from two to three columns at 13", T, 2, 10, 13, {}, Down, 10, 13, 3},
        {"turn a T from two to three columns at 14", T, 2, 10, 14, {}, Down, 10, 14, 2},
        {"turn onto a block", I, 1, 10, 5, {{10, 8}}, Down, 10, 5, 1},
        {"turn beside a block", I, 1, 10, 5, {{11, 6}}, Down, 10, 5, 2},
        {"turn from rotation 4 to 1", T, 4, 10, 5, {}, Down, 10, 5, 1},
        {"the bomb turns", BombPiece, 2, 10, 5, {}, Down, 10, 5, 3},
        {"the square never turns", O, 3, 10, 5, {}, Down, 10, 5, 3},
        // Up: one row now, not above the top limit nor into a block.
        {"up", I, 1, 10, 5, {}, Up, 9, 5, 1},
        {"up to the top limit", T, 1, WellTop + 1, 5, {}, Up, WellTop, 5, 1},
        {"up at the top limit", T, 1, WellTop, 5, {}, Up, WellTop, 5, 1},
        {"up under a block", T, 1, 10, 5, {{9, 7}}, Up, 10, 5, 1},
        {"up beside a block", T, 1, 10, 5, {{9, 8}}, Up, 9, 5, 1},
        {"up under a block over a turned T's shoulder", T, 3, 10, 5, {{10, 5}}, Up, 10, 5, 3},
        // Other keys change nothing.
        {"upper-case S", T, 1, 10, 5, {}, "S", 10, 5, 1},
        {"a letter", T, 1, 10, 5, {}, "x", 10, 5, 1},
    };
    // Each case starts from an empty well and screen, so blocks and drawings from the previous
    // case cannot affect it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWell();
        ClearScreen();
        Place(c.piece, c.rotation, c.row, c.column, c.blocks);
        // Every key in this table makes ActOnKey return 0; the Esc test further down expects -1.
        EXPECT_EQ(ActOnKey(KeyCode(c.key)), 0);
        EXPECT_EQ(BoxRow, c.wantRow);
        EXPECT_EQ(BoxColumn, c.wantColumn);
        EXPECT_EQ(CurrentRotation, c.wantRotation);
        ExpectPieceDrawn();
        // Moving and turning leave the well as prepared: each prepared block is still -1
        // afterwards.
        for (auto b : c.blocks) EXPECT_EQ(Well[b.row][b.column], -1) << "the well is not changed";
    }
}

TEST_F(GameMovementTest, MovesEraseTheOldCells) {
    Place(I, 2, 10, 5);  // row 10, columns 5..8
    ActOnKey(KeyCode(Right));
    EXPECT_EQ(ScreenRow(10), "....####......");
    ActOnKey(KeyCode(Down));  // upright in column 6, rows 10..13
    // Only column 6 is left on row 10, so the flat I's other three cells were erased when it
    // turned.
    EXPECT_EQ(ScreenRow(10), "....#.........");
    EXPECT_EQ(ScreenRow(13), "....#.........");
    EXPECT_EQ(ScreenRow(14), "..............");
}

TEST_F(GameMovementTest, KeyCodes) {
    // Plain characters give their character codes (s gives 115, Esc gives 27) and the empty string
    // gives 0, while each arrow key name gives its own negative code.
    EXPECT_EQ(KeyCode(""), 0);
    EXPECT_EQ(KeyCode("s"), 115);
    EXPECT_EQ(KeyCode("\x1b"), 27);
    EXPECT_EQ(KeyCode(Up), -72);
    EXPECT_EQ(KeyCode(Down), -80);
    EXPECT_EQ(KeyCode(Left), -75);
    EXPECT_EQ(KeyCode(Right), -77);
}

// SoundOn uses -1 for on and 0 for off, and lower-case s flips it; with sound on, a successful up
// plays one tone of frequency 100.
TEST_F(GameMovementTest, SoundKeyAndTones) {
    Place(T, 1, 10, 5);
    SoundOn = -1;
    ActOnKey(KeyCode("S"));
    EXPECT_EQ(SoundOn, -1) << "upper-case S is the menu's key";
    ActOnKey(KeyCode("s"));
    EXPECT_EQ(SoundOn, 0);
    ActOnKey(KeyCode(Up));
    EXPECT_TRUE(host.tones.empty()) << "no tone while sound is off";
    ActOnKey(KeyCode("s"));
    EXPECT_EQ(SoundOn, -1);
    ActOnKey(KeyCode(Up));
    ASSERT_EQ(host.tones.size(), 1u);
    EXPECT_EQ(host.tones[0].frequency, 100);
    // The expected duration is the float 0.1 widened to double, so the check matches a value that
    // went through float precision.
    EXPECT_DOUBLE_EQ(host.tones[0].duration, static_cast<double>(0.1f));
    // Left, right, turning and a refused up make no sound.
    ActOnKey(KeyCode(Left));
    ActOnKey(KeyCode(Right));
    ActOnKey(KeyCode(Down));
    // Row 3 is the top limit, so this up is refused; the tone count staying at 1 shows that left,
    // right, turning and the refusal were all silent.
    Place(T, 1, 3, 5);
    ActOnKey(KeyCode(Up));
    EXPECT_EQ(host.tones.size(), 1u);
}

TEST_F(GameMovementTest, EscLeavesThePieceErased) {
    Place(T, 1, 10, 5);
    // Esc makes ActOnKey return -1 and leaves the T erased from screen rows 10 and 11, without
    // writing it into the well.
    EXPECT_EQ(ActOnKey(KeyCode("\x1b")), -1);
    EXPECT_EQ(ScreenRow(10), "..............");
    EXPECT_EQ(ScreenRow(11), "..............");
    EXPECT_EQ(WellRow(10), "..............");
}

// The table fits piece = whole part of 8 × fraction, plus 1, and rotation = 4 × fraction + 1
// rounded half to even, with 5 turned into 1.
TEST_F(GameMovementTest, ChooseNextPieceFromFractions) {
    struct Case {
        float piece, rotation;
        int16_t wantPiece, wantRotation;
    };
    // For example, 0.375 gives piece 3 + 1 = 4, and 0.375 × 4 + 1 = 2.5 rounds to rotation 2;
    // 0.12499 × 8 = 0.99992 still gives piece 1.
    const Case cases[] = {
        {0.0f, 0.0f, 1, 1},         {0.12499f, 0.12499f, 1, 1},
        {0.125f, 0.125f, 2, 2},                              // 1.5 goes to the even 2
        {0.375f, 0.375f, 4, 2},                              // 2.5 goes to the even 2
        {0.5f, 0.5f, 5, 3},         {0.625f, 0.625f, 6, 4},  // 3.5 goes to the even 4
        {0.87499f, 0.87499f, 7, 4}, {0.875f, 0.875f, 8, 4},  // 4.5 goes to the even 4
        {0.87501f, 0.87501f, 8, 1},                          // 5 becomes 1
        {0.9999f, 0.9999f, 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.piece << " " << c.rotation);
        // The scripted fractions are handed out in order, so the first picks the piece and the
        // second the rotation.
        ScriptRandomFractions({c.piece, c.rotation});
        ChooseNextPiece();
        EXPECT_EQ(NextPiece, c.wantPiece);
        EXPECT_EQ(NextRotation, c.wantRotation);
    }
}

// Each case sets a waiting next piece and brings it in, then checks that it became the current
// piece at the start position and that a newly chosen next piece is drawn in the preview.
TEST_F(GameMovementTest, BringingInPiecesAndThePreview) {
    struct Case {
        const char* what;
        int16_t piece, rotation;  // the piece in the preview
        float nextPiece, nextRotation;
        int16_t wantRow, wantPreviewRow;
    };
    const Case cases[] = {
        // The start row follows rotation 1 whatever the rotation; the
        // preview row follows the previewed rotation.
        {"an upright I after a T", I, 1, 0.2f, 0.0f, StartRowTall, PreviewTop},
        {"a flat I still starts on row 20", I, 2, 0.2f, 0.0f, StartRowTall, PreviewTop},
        {"a T; an upright I comes next", T, 1, 0.0f, 0.0f, StartRow, PreviewTopTall},
        {"a T; a flat I comes next", T, 3, 0.0f, 0.3f, StartRow, PreviewTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearScreen();
        // Piece 0 marks that no piece has been in play, which keeps BringInPiece from erasing a
        // preview, as the next test shows.
        CurrentPiece = 0;
        NextPiece = c.piece;
        NextRotation = c.rotation;
        ScriptRandomFractions({c.nextPiece, c.nextRotation});
        BringInPiece();
        EXPECT_EQ(CurrentPiece, c.piece);
        EXPECT_EQ(CurrentRotation, c.rotation);
        EXPECT_EQ(BoxRow, c.wantRow);
        EXPECT_EQ(BoxColumn, StartColumn);
        EXPECT_EQ(PreviewRow, c.wantPreviewRow);
        // The preview is drawn at its column in the next piece's colour.
        const int16_t next = NextPiece;
        // Uses the same box-to-screen mapping as ExpectPieceDrawn, anchored at PreviewRow and
        // PreviewColumn; preview cells are expected as character 219.
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (PieceShape[next][i][j][NextRotation] == -1) {
                    EXPECT_EQ(CellChar(PreviewRow + i - 1, PreviewColumn + j - 1), 219);
                    EXPECT_EQ(CellColour(PreviewRow + i - 1, PreviewColumn + j - 1),
                              PieceColour[next]);
                }
    }
}

TEST_F(GameMovementTest, TheFirstPieceErasesNoPreviewAndLaterOnesDo) {
    // A mark where a stale preview would be erased stays for the first piece.
    SetColour(4);
    MoveCursor(17, 21);
    PrintLine("x");
    ScriptRandomFractions({0.5f, 0.0f, 0.0f, 0.0f});  // an O comes next, then an upright I
    CurrentPiece = 0;
    NextPiece = T;
    NextRotation = 1;
    // Starting from PreviewTopTall makes the stale row differ from the O's PreviewTop, so the
    // check below shows that PreviewRow is set anew.
    PreviewRow = PreviewTopTall;
    BringInPiece();
    EXPECT_EQ(NextPiece, O);
    EXPECT_EQ(PreviewRow, PreviewTop);
    EXPECT_EQ(CellChar(17, 21), 'x') << "the first piece erases no preview";
    MoveCursor(19, 21);
    PrintLine("y");  // beside the O preview, not part of it
    // This second bring-in takes the remaining fractions 0.0 and 0.0 for an upright I, with the O
    // now current.
    BringInPiece();
    EXPECT_EQ(CurrentPiece, O);
    EXPECT_EQ(NextPiece, I);
    EXPECT_EQ(PreviewRow, PreviewTopTall);
    // The O preview cells are blank now, while the mark y beside them survives, so only the
    // preview's own cells are erased.
    EXPECT_EQ(CellChar(18, 20), ' ') << "the O preview is erased";
    EXPECT_EQ(CellChar(19, 20), ' ');
    EXPECT_EQ(CellChar(18, 19), 219) << "the I preview is drawn";
    EXPECT_EQ(CellColour(18, 19), PieceColour[I]);
    EXPECT_EQ(CellChar(19, 21), 'y');
}

// Each case places a piece over prepared blocks, runs one RiseStep, and checks its result, the box
// row and the exact set of settled well cells.
TEST_F(GameMovementTest, RiseStepRisesSettlesOrEndsTheGame) {
    struct Case {
        const char* what;
        int16_t piece, rotation, row, column;
        std::vector<Spot> blocks;
        int16_t wantResult;
        std::vector<Spot> wantLocked;  // settled blocks after the step, besides the prepared ones
        int16_t wantRow;               // box row after the step (of the new piece when settled)
    };
    // A settling piece becomes -1 cells in the well and the waiting T comes in at StartRow; the
    // result is -1 when a blocked piece is still at box row 20 or 21, while at row 19 it locks,
    // even into rows 21 and 22 below the well.
    const Case cases[] = {
        {"rises", T, 1, 10, 5, {}, 0, {}, 9},
        {"settles at the top limit",
         T,
         1,
         WellTop,
         5,
         {},
         0,
         {{WellTop, 5}, {WellTop, 6}, {WellTop, 7}, {WellTop + 1, 6}},
         StartRow},
        {"settles under a block",
         I,
         1,
         10,
         5,
         {{9, 5}},
         0,
         {{10, 5}, {11, 5}, {12, 5}, {13, 5}},
         StartRow},
        {"a block beside the piece's path does not stop it", T, 1, 10, 5, {{9, 8}}, 0, {}, 9},
        {"a block over the shoulder of a turned T stops it",
         T,
         3,
         10,
         5,
         {{10, 5}},
         0,
         {{10, 6}, {11, 5}, {11, 6}, {11, 7}},
         StartRow},
        {"blocked at row 19 locks below the well",
         I,
         1,
         19,
         6,
         {{18, 6}},
         0,
         {{19, 6}, {20, 6}, {21, 6}, {22, 6}},
         StartRow},
        {"blocked at row 20: game over",
         I,
         1,
         StartRowTall,
         StartColumn,
         {{19, 6}},
         -1,
         {},
         StartRowTall},
        {"blocked at row 21: game over", T, 1, StartRow, StartColumn, {{20, 7}}, -1, {}, StartRow},
        {"covering blocks at the start: game over",
         T,
         1,
         StartRow,
         StartColumn,
         {{21, 6}, {20, 6}},
         -1,
         {},
         StartRow},
    };
    // For the turned T case, rotation 3 at (10, 5) covers (10, 6), (11, 5), (11, 6) and (11, 7);
    // rising would move (11, 5) onto the block at (10, 5), so the piece settles where it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWell();
        ClearScreen();
        Place(c.piece, c.rotation, c.row, c.column, c.blocks);
        // A T in rotation 1 waits to come in, so a settled case ends at box row StartRow; the
        // fractions 0.2 and 0.0 choose the piece after it.
        NextPiece = T;
        NextRotation = 1;
        PreviewRow = PreviewTop;
        ScriptRandomFractions({0.2f, 0.0f});
        EXPECT_EQ(RiseStep(), c.wantResult);
        EXPECT_EQ(BoxRow, c.wantRow);
        // Counting every non-zero cell of the whole well shows that nothing beyond the prepared
        // and expected cells was locked.
        int settled = 0;
        for (const auto& row : Well)
            for (int16_t cell : row) settled += cell != 0;
        EXPECT_EQ(settled, static_cast<int>(c.blocks.size() + c.wantLocked.size()));
        for (auto b : c.wantLocked) EXPECT_EQ(Well[b.row][b.column], -1);
        if (c.wantResult == -1) {
            // Game over: the piece stays drawn and is not locked.
            EXPECT_EQ(CurrentPiece, c.piece);
            ExpectPieceDrawn();
        }
    }
}

// The first rise makes no tone with the fixture's sound setting; only the second, after SoundOn is
// set to -1, plays one, and two rises take the box from row 10 to row 8.
TEST_F(GameMovementTest, RisingSoundsOnlyWithSoundOn) {
    Place(T, 1, 10, 5);
    RiseStep();
    EXPECT_TRUE(host.tones.empty());
    SoundOn = -1;
    RiseStep();
    ASSERT_EQ(host.tones.size(), 1u);
    EXPECT_EQ(host.tones[0].frequency, 100);
    EXPECT_EQ(BoxRow, 8);
    EXPECT_EQ(ScreenRow(10), "..............") << "the old place is erased";
}
