// Removing full rows: points, lines, the progress bar and the level.
#include <cstdint>
#include <string>

#include "game/game.h"
#include "game/layout.h"
#include "machine/console.h"
#include "machine/lowlevel.h"
#include "tables/tables.h"

namespace {

const std::string WellRowBlank(WellWidth, ' ');

bool RowIsFull(int row) {
    for (int column = WellLeft; column <= WellRight; ++column) {
        if (Well[row][column] != -1) return false;
    }
    return true;
}

void RemoveRow(int16_t r) {
    RemovalCount = static_cast<int16_t>(RemovalCount + 1);
    MoveCursor(r, WellLeft);
    PrintLine(WellRowBlank);

    // Show the points in the middle of the row, placed for the new total's
    // number text.
    const auto points = static_cast<int16_t>(Level * RemovalCount * 5);
    CentreCursor(NumberText(Score + points), WellLeft, WellRight, r);
    Score += points;
    SetColour(static_cast<int16_t>(IntegerPart(6.0 * RandomFraction() + 11.0)));
    PrintLine(points);
    if (SoundOn != 0) {
        const auto pitch = static_cast<int16_t>(500 * RemovalCount);
        for (int n = 0; n < 20; ++n) {
            PlayTone(pitch, 0.2f);
            PlayTone(50, 0.1f);
        }
    }
    MoveCursor(r, WellLeft);
    PrintLine(WellRowBlank);

    // The rows below move up one; the bottom well row takes the cells of the
    // row below the well.
    ScrollWindowUp(r, WellLeft, WellBottom, WellRight, 1);
    for (int h = r; h <= WellBottom; ++h) {
        for (int column = WellLeft; column <= WellRight; ++column)
            Well[h][column] = Well[h + 1][column];
    }
    Lines = static_cast<int16_t>(Lines + 1);
    BarCounter = static_cast<int16_t>(BarCounter + 2);

    if (BarCounter == BarForLevelChange && Level < TopLevel) {
        BarCounter = 0;
        RiseDelay = static_cast<int16_t>(RiseDelay - 2);
        Level = static_cast<int16_t>(Level + 1);
        ShowLevelPicture(Level);
        ShowLevel();
        RedrawSettled();
    } else {
        // Two pixel rows of the bar; at the top level it climbs on over the
        // picture and off the top of the screen, where nothing is drawn.
        const int32_t y = BarBase - static_cast<int32_t>(BarCounter);
        DrawLine(BarLeft, y, BarRight, y, BarColour);
        DrawLine(BarLeft, y + 1, BarRight, y + 1, BarColour);
    }
    if (Score > ScoreCap) Score = ScoreCap;
    MoveCursor(ScoreRow, ScoreColumn);
    PrintLine(ScoreText(Score));
}

}  // namespace

void RemoveFullRows() {
    // A row that moves up into the place just scanned is found by a later
    // pass; four passes catch every row that one lock can fill.
    for (int pass = 1; pass <= 4; ++pass) {
        for (int16_t r = ScanTop; r <= WellBottom; ++r) {
            if (RowIsFull(r)) RemoveRow(r);
        }
    }
    RemovalCount = 0;
}
