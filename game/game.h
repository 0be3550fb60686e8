// The game: piece set, well and drawing, game loop, row removal and scoring,
// bomb, level selection, score text.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t BombPiece = 8;

// Piece-set file PIECE.DAT.
void CheckPieceSet();
void LoadPieceSet();
// The sum of the line values of the delivered PIECE.DAT.
constexpr int32_t PieceSetSum = 366065183;

// Well and piece drawing.
void DrawPiece(int16_t row, int16_t column, int16_t piece, int16_t colour, int16_t rotation);
void ShowLevelPicture(int16_t level);
void ShowLevel();
void ClearWell();
void RedrawSettled();

// One game from the chosen level until the well is full or Esc.
void PlayGame();
// Rows, scoring and levels; the bomb.  The score never passes ScoreCap, and
// the level stops rising at TopLevel.
constexpr int32_t ScoreCap = 2000000000;
constexpr int16_t TopLevel = 10;
// The rise interval of a level, in clock ticks: 20 at level 1, two fewer a
// level, 2 at TopLevel.  RiseDelay always holds the current level's.
constexpr int16_t RiseDelayOfLevel(int16_t level) {
    return static_cast<int16_t>(22 - 2 * level);
}
void RemoveFullRows();
void ExplodeBomb(int16_t row, int16_t column);

// Level selection before every game.
void SelectLevel();

// Score text and centring.
std::string ScoreText(int32_t value);
void CentreCursor(const std::string& text, int16_t left, int16_t right, int16_t row);

// ---- The game in progress ---------------------------------------------------
// These live for one call of PlayGame; the procedures below work on them and
// are open so that single moves can be exercised on a prepared well.

extern int16_t CurrentPiece;     // 1..8; 0 until the first piece is brought in
extern int16_t CurrentRotation;  // 1..4
extern int16_t BoxRow;           // screen row of the box's top row, WellTop..StartRow
extern int16_t BoxColumn;        // screen column of the box's left column, WellLeft..WellRight
extern int16_t NextPiece;        // the piece in the preview
extern int16_t NextRotation;     // and the rotation it will come in with
extern int16_t PreviewRow;       // PreviewTop or PreviewTopTall
extern int16_t BarCounter;       // progress bar: 2 per removed row since the last level change
extern int16_t RemovalCount;     // rows removed since the current piece locked

// Next piece and rotation from two random fractions.
void ChooseNextPiece();
// The preview becomes the current piece at the bottom of the well and a new
// preview is chosen and drawn.
void BringInPiece();

// The key code of a key text: the character's code, or minus the scan code of
// an extended key; 0 for the empty text.
int16_t KeyCode(const std::string& key);
// Acts on one key between rise steps (erase, move or turn, redraw).  Returns
// -1 when the key ends the game (Esc), else 0.
int16_t ActOnKey(int16_t code);
// The end of a rise interval: rise, or settle and bring in the next piece.
// Returns -1 when the game is over, else 0.
int16_t RiseStep();
