// Drawing pieces and the level number: glyphs and colours of the eight pieces,
// only the filled cells of a box written, erasing, and the level's place.
#include "tests/game_fixture.h"

namespace {

class GameDrawingTest : public GameTest {
  protected:
    // Writes `text` in colour 4 from (row, column) on.
    void Mark(int row, int column, const std::string& text) {
        // Colour 4 and 'x' filler let the tests tell the cells a draw leaves alone from those it
        // writes or erases.
        SetColour(4);
        MoveCursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
        PrintLine(text);
    }
};

}  // namespace

// For every piece and rotations 1 to 4, each cell that PieceShape marks -1 must show the piece's
// glyph and colour at box offset (i - 1, j - 1).
TEST_F(GameDrawingTest, EachPieceHasItsGlyphAndColour) {
    struct Case {
        int16_t piece;
        int glyph, colour;
    };
    const Case cases[] = {
        {1, 219, 10}, {2, 219, 11}, {3, 219, 12}, {4, 219, 13},
        {5, 219, 14}, {6, 219, 15}, {7, 219, 16}, {BombPiece, 235, 10},
    };
    // CreateGlobalTables assigns colours only to pieces 1 to 8, so entry 0 stays 0.
    EXPECT_EQ(PieceColour[0], 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(PieceColour[c.piece], c.colour);
        for (int16_t rotation = 1; rotation <= 4; ++rotation) {
            ClearScreen();
            DrawPiece(10, 5, c.piece, PieceColour[c.piece], rotation);
            int drawn = 0;
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j) {
                    if (PieceShape[c.piece][i][j][rotation] != -1) continue;
                    ++drawn;
                    EXPECT_EQ(CellChar(10 + i - 1, 5 + j - 1), c.glyph);
                    EXPECT_EQ(CellColour(10 + i - 1, 5 + j - 1), c.colour);
                }
            if (c.piece == BombPiece) {
                EXPECT_EQ(drawn, 1);
                EXPECT_EQ(CellChar(10, 5), 235) << "the bomb is its box position";
            }
        }
    }
}

TEST_F(GameDrawingTest, OnlyFilledCellsAreWrittenAndErasingRestores) {
    // A T in rotation 1 ("###/.#.") with its box reaching past the right wall.
    for (int r = 10; r <= 13; ++r) Mark(r, 13, "xxxx");
    DrawPiece(10, 13, 2, PieceColour[2], 1);
    // The box's empty cells keep their 'x', so a draw writes only the cells the shape fills.
    const std::vector<std::string> drawn = {"###x", "x#xx", "xxxx", "xxxx"};
    const std::vector<std::string> erased = {"...x", "x.xx", "xxxx", "xxxx"};
    auto boxRows = [&] {
        std::vector<std::string> rows;
        for (int r = 10; r <= 13; ++r) rows.push_back(ScreenRow(r, 13, 16));
        return rows;
    };
    EXPECT_EQ(boxRows(), drawn);
    // Drawing in colour 0 erases: the filled cells turn blank and take colour 0, and the 'x' cells
    // still stay.
    DrawPiece(10, 13, 2, 0, 1);
    EXPECT_EQ(boxRows(), erased);
    EXPECT_EQ(CellColour(10, 13), 0);
    DrawPiece(10, 13, 2, PieceColour[2], 1);
    EXPECT_EQ(boxRows(), drawn);
    // Colour 11 is PieceColour[2], restored by the redraw.
    EXPECT_EQ(CellColour(10, 14), 11);
}

TEST_F(GameDrawingTest, LevelNumberStandsFromColumn24) {
    struct Case {
        int16_t level;
        std::string want;  // columns 23..28 after marking them all
    };
    const Case cases[] = {{1, "x 1 xx"}, {9, "x 9 xx"}, {10, "x 10 x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The marks run from one column before LevelColumn for six columns.
        Mark(LevelRow, LevelColumn - 1, "xxxxxx");
        Level = c.level;
        ShowLevel();
        // The level prints with a space on each side. Level 1 leaves the first mark, then writes "
        // 1 " and keeps two marks; level 10 writes " 10 " and keeps one.
        EXPECT_EQ(GraphicsRow(LevelRow).substr(LevelColumn - 2, 6), c.want);
        EXPECT_EQ(CellColour(LevelRow, LevelColumn + 1), LevelColour);
    }
}
