// Placeholders until the high scores land.
#include "scores/scores.h"

void LoadHighScores() {}
void SaveHighScores() {}
void EnterNewHighScore() {}
std::string InputField(const std::string&, int16_t, int16_t, int16_t) { return {}; }
void ShowHighScores() {}
