// High scores: the table file, the new entry, the text-entry field and the
// high-score screen.
#pragma once

#include <cstdint>
#include <string>

#include "tables/tables.h"

// The levels and lines of places 1..HighScorePlaces live in tables that each using
// operation creates for itself (index 0 unused); it passes them in.  Names and
// scores go to the program-wide HighScoreName and HighScoreScore.
//
// LoadHighScores reads ZYMOLT.DA4; with `randomTones` it plays a random tone
// before each place, after its score and after its lines (the caller decides
// whether sound is on).
void LoadHighScores(int16_t (&level)[HighScorePlaces + 1], int16_t (&lines)[HighScorePlaces + 1],
                    bool randomTones = false);
// Rewrites ZYMOLT.DA4 whole from places 1..HighScorePlaces.
void SaveHighScores(const int16_t (&level)[HighScorePlaces + 1],
                    const int16_t (&lines)[HighScorePlaces + 1]);
void EnterNewHighScore();
std::string InputField(const std::string& prompt, int16_t promptColour, int16_t maximumLength,
                       int16_t fieldColour);
void ShowHighScores();
