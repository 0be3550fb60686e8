// The high-score screen: the ten places over their picture, until a key.
#include "machine/console.h"
#include "pictures/showbmp.h"
#include "scores/layout.h"
#include "scores/scores.h"
#include "tables/tables.h"

void ShowHighScores() {
    int16_t pictureError = 0;
    ShowPicture("ZYMOLT.DA3", 0, 0, pictureError);

    SetColour(TableHeadingColour);
    MoveCursor(TableHeadingRow, TableNameColumn);
    PrintLine("Player:    Score:     Level: Lines:");

    int16_t level[HighScorePlaces + 1] = {};
    int16_t lines[HighScorePlaces + 1] = {};
    LoadHighScores(level, lines, SoundOn == -1);

    // Numbers keep their sign cell, so the digits stand under the headings.
    for (int place = 1; place <= HighScorePlaces; ++place) {
        const auto row = static_cast<int16_t>(TableFirstRow + place - 1);
        SetColour(TableNameColour);
        MoveCursor(row, TableNameColumn);
        PrintLine(HighScoreName[place]);
        SetColour(TableScoreColour);
        MoveCursor(row, TableScoreColumn);
        PrintLine(HighScoreScore[place]);
        SetColour(TableLevelColour);
        MoveCursor(row, TableLevelColumn);
        PrintLine(level[place]);
        SetColour(TableLinesColour);
        MoveCursor(row, TableLinesColumn);
        PrintLine(lines[place]);
    }

    while (PollKey().empty()) {
    }
}
