// The high-score screen: the ten places over their picture, until a key.
#include "machine/console.h"
#include "pictures/showbmp.h"
#include "scores/scores.h"
#include "tables/tables.h"

void ShowHighScores() {
    int16_t pictureError = 0;
    ShowPicture("ZYMOLT.DA3", 0, 0, pictureError);

    SetColour(14);
    MoveCursor(10, 3);
    PrintLine("Player:    Score:     Level: Lines:");

    int16_t level[11] = {};
    int16_t lines[11] = {};
    LoadHighScores(level, lines, SoundOn == -1);

    // Numbers keep their sign cell, so the digits stand under the headings.
    for (int place = 1; place <= 10; ++place) {
        const auto row = static_cast<int16_t>(place + 11);
        SetColour(4);
        MoveCursor(row, 3);
        PrintLine(HighScoreName[place]);
        SetColour(7);
        MoveCursor(row, 13);
        PrintLine(HighScoreScore[place]);
        SetColour(8);
        MoveCursor(row, 24);
        PrintLine(level[place]);
        SetColour(9);
        MoveCursor(row, 31);
        PrintLine(lines[place]);
    }

    while (PollKey().empty()) {
    }
}
