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
std::string HighScoreName[11];
int32_t HighScoreScore[11];

void CreateGlobalTables() {
    std::fill(&PieceColour[0], &PieceColour[0] + 9, int16_t{0});
    std::fill(&PieceShape[0][0][0][0], &PieceShape[0][0][0][0] + 9 * 5 * 5 * 5, int16_t{0});
    std::fill(&Well[0][0], &Well[0][0] + 26 * 19, int16_t{0});
    std::fill(&PieceRowDigits[0], &PieceRowDigits[0] + 9, int16_t{0});
    for (auto& name : HighScoreName) name.clear();
    std::fill(&HighScoreScore[0], &HighScoreScore[0] + 11, int32_t{0});

    // Pieces 1 to 7 take colours 10 to 16; the bomb (8) shares 10 with piece 1.
    for (int16_t piece = 1; piece <= 7; ++piece)
        PieceColour[piece] = static_cast<int16_t>(9 + piece);
    PieceColour[8] = 10;
}
