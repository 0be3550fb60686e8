// The high-score file ZYMOLT.DA4: four lines a place, ten places, CR LF after
// every line: the name as typed, then score, level and lines in number form.
#include "machine/console.h"
#include "scores/scores.h"
#include "tables/tables.h"

static const char* const HighScoreFile = "ZYMOLT.DA4";

// A tone somewhere from 37 to 2037 Hz, half a tick long.
static void PlayRandomTone() {
    PlayTone(RoundToInt16(static_cast<double>(RandomFraction()) * 2000.0 + 37.0), 0.5f);
}

// A number line.  Values that do not fit the field are clamped to its range
// (a level line of 99999 reads as 32767), so a damaged file never wraps a
// score into a negative one.
static int32_t ReadScoreLine() {
    return RoundToInt32(ParseNumber(ReadTextLine()));
}
static int16_t ReadSmallNumberLine() {
    return RoundToInt16(ParseNumber(ReadTextLine()));
}

void LoadHighScores(int16_t (&level)[HighScorePlaces + 1], int16_t (&lines)[HighScorePlaces + 1],
                    bool randomTones) {
    OpenTextFile(HighScoreFile, TextFileMode::Read);
    for (int place = 1; place <= HighScorePlaces; ++place) {
        if (randomTones) PlayRandomTone();
        HighScoreName[place] = ReadTextLine();
        HighScoreScore[place] = ReadScoreLine();
        if (randomTones) PlayRandomTone();
        level[place] = ReadSmallNumberLine();
        lines[place] = ReadSmallNumberLine();
        if (randomTones) PlayRandomTone();
    }
    // Anything after the fortieth line is never looked at.
    CloseTextFile();
}

void SaveHighScores(const int16_t (&level)[HighScorePlaces + 1],
                    const int16_t (&lines)[HighScorePlaces + 1]) {
    // The file is written beside the old one and replaces it only once it is
    // complete, so a failed save leaves the previous table intact.
    OpenTextFile(HighScoreFile, TextFileMode::Write);
    for (int place = 1; place <= HighScorePlaces; ++place) {
        WriteTextLine(HighScoreName[place]);
        WriteTextLine(HighScoreScore[place]);
        WriteTextLine(level[place]);
        WriteTextLine(lines[place]);
    }
    CloseTextFile();
}
