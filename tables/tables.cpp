/*
 * Defines the program-wide globals with their start-up values, among them SoundOn at -1, meaning
 * sounds on. CreateGlobalTables zeroes every table and empties the high-score names, then assigns
 * the piece colours, so it must run before anything reads PieceColour.
 */
#include "tables/tables.h"

#include <algorithm>

int16_t SoundOn = -1;
int16_t Level = 0;
int16_t RiseDelay = 0;
int32_t Score = 0;
int16_t Lines = 0;

int16_t PieceColour[9];
int16_t PieceShape[9][5][5][5];
int16_t Well[26][19];
int16_t PieceRowDigits[9];
std::string HighScoreName[HighScorePlaces + 1];
int32_t HighScoreScore[HighScorePlaces + 1];

void CreateGlobalTables() {
    std::ranges::fill(PieceColour, int16_t{0});
    // Starting at the first element with sizeof PieceShape / sizeof(int16_t) as the count covers
    // the nested array as one contiguous run of 9*5*5*5 = 1125 cells.
    std::fill_n(&PieceShape[0][0][0][0], sizeof PieceShape / sizeof(int16_t), int16_t{0});
    std::fill_n(&Well[0][0], sizeof Well / sizeof(int16_t), int16_t{0});
    std::ranges::fill(PieceRowDigits, int16_t{0});
    for (auto& name : HighScoreName) name.clear();
    std::ranges::fill(HighScoreScore, int32_t{0});

    // Pieces 1 to 7 take colours 10 to 16; the bomb (8) shares 10 with piece 1.
    for (int16_t piece = 1; piece <= 7; ++piece)
        PieceColour[piece] = static_cast<int16_t>(9 + piece);
    PieceColour[8] = 10;
}
