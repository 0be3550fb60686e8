// High scores: the table file, the new entry, the text-entry field and the
// high-score screen.
#pragma once

#include <cstdint>
#include <string>

// The levels and lines of places 1..10 live in tables that each using
// operation creates for itself (index 0 unused); it passes them in.  Names and
// scores go to the program-wide HighScoreName and HighScoreScore.
//
// LoadHighScores reads ZYMOLT.DA4; with `randomTones` it plays a random tone
// before each place, after its score and after its lines (the caller decides
// whether sound is on).
void LoadHighScores(int16_t (&level)[11], int16_t (&lines)[11], bool randomTones = false);
// Rewrites ZYMOLT.DA4 whole from places 1..10.
void SaveHighScores(const int16_t (&level)[11], const int16_t (&lines)[11]);
void EnterNewHighScore();
std::string InputField(const std::string& prompt, int16_t promptColour, int16_t maximumLength,
                       int16_t fieldColour);
void ShowHighScores();
