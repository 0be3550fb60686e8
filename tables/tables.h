// The program-wide globals and tables, created once at start-up.
//
// In the game tables -1 means filled and 0 empty; index 0 of every dimension
// exists and is never read.
#pragma once

#include <cstdint>
#include <string>

// -1 while sounds are on, 0 while they are off; never another value.
extern int16_t SoundOn;

// Game globals: after a game they hold its final values.
extern int16_t Level;      // 1..10
extern int16_t RiseDelay;  // the level's rise interval (RiseDelayOfLevel, game/game.h)
extern int32_t Score;      // at most 2,000,000,000
extern int16_t Lines;

// Piece colour by piece 0..8.
extern int16_t PieceColour[9];
// PieceShape[piece 0..8][box row 0..4][box column 0..4][rotation 0..4].
extern int16_t PieceShape[9][5][5][5];
// Well[row 0..25][column 0..18], the screen's character cells.
extern int16_t Well[26][19];
// Digits 1..8 of the piece-file line being loaded.
extern int16_t PieceRowDigits[9];
// Names and scores of the high-score places 1..HighScorePlaces.
constexpr int HighScorePlaces = 10;
extern std::string HighScoreName[HighScorePlaces + 1];
extern int32_t HighScoreScore[HighScorePlaces + 1];

// Creates the tables (every element 0, names empty) and fills PieceColour.
void CreateGlobalTables();
