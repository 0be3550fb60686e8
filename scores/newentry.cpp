// After a game: a result that beats place 10 is greeted, named and saved.
#include <string>

#include "machine/console.h"
#include "pictures/showbmp.h"
#include "scores/layout.h"
#include "scores/scores.h"
#include "tables/tables.h"

static void PlayFanfare() {
    for (int16_t frequency = 351; frequency <= 400; ++frequency) PlayTone(frequency, 0.2f);
    for (int16_t frequency = 601; frequency <= 670; ++frequency) PlayTone(frequency, 0.2f);
}

void EnterNewHighScore() {
    int16_t level[HighScorePlaces + 1] = {};
    int16_t lines[HighScorePlaces + 1] = {};
    LoadHighScores(level, lines);

    // Equalling the last place is not enough.
    if (!(HighScoreScore[HighScorePlaces] < Score)) return;

    if (SoundOn != 0) PlayFanfare();
    int16_t pictureError = 0;
    ShowPicture("ZYMOLT.DA5", 0, 0, pictureError);
    MoveCursor(NameFieldRow, NameFieldColumn);
    const std::string name = InputField(NamePrompt, NamePromptColour, NameLength, NameFieldColour);

    // The first place whose score is below the result; entries with an equal
    // score stay above the new one.  The last place is below it, so one is
    // found.
    int place = 1;
    while (place < HighScorePlaces && !(HighScoreScore[place] < Score)) ++place;

    for (int k = HighScorePlaces; k > place; --k) {
        HighScoreName[k] = HighScoreName[k - 1];
        HighScoreScore[k] = HighScoreScore[k - 1];
        level[k] = level[k - 1];
        lines[k] = lines[k - 1];
    }
    HighScoreName[place] = name;
    HighScoreScore[place] = Score;
    level[place] = Level;
    lines[place] = Lines;

    SaveHighScores(level, lines);
}
