// The game: piece set, well and drawing, game loop, row removal and scoring,
// bomb, level selection, score text.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t BombPiece = 8;

// Piece-set file PIECE.DAT.
void CheckPieceSet();
void LoadPieceSet();

// Well and piece drawing.
void DrawPiece(int16_t row, int16_t column, int16_t piece, int16_t colour, int16_t rotation);
void ShowLevelPicture(int16_t level);
void ShowLevel();
void ClearWell();
void RedrawSettled();

// One game from the chosen level until the well is full or Esc.
void PlayGame();
// Rows, scoring and levels; the bomb.
void RemoveFullRows();
void ExplodeBomb(int16_t row, int16_t column);

// Level selection before every game.
void SelectLevel();

// Score text and centring.
std::string ScoreText(int32_t value);
void CentreCursor(const std::string& text, int16_t left, int16_t right, int16_t row);
