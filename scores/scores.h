// High scores: the table file, the new entry, the text-entry field and the
// high-score screen.
#pragma once

#include <cstdint>
#include <string>

void LoadHighScores();
void SaveHighScores();
void EnterNewHighScore();
std::string InputField(const std::string& prompt, int16_t promptColour, int16_t maximumLength,
                       int16_t fieldColour);
void ShowHighScores();
