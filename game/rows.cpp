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

// The k-th row removed by one settled piece earns RowPoints x level x k.
constexpr int16_t RowPoints = 5;
// The points are shown in one of the colours PointsColours from
// FirstPointsColour, at random.
constexpr double FirstPointsColour = 11;
constexpr double PointsColours = 6;
// The sound of the k-th row: RemovalBeeps times a tone of RemovalPitch x k Hz
// for RemovalToneTicks, each followed by a click of ClickFrequency Hz.
constexpr int16_t RemovalPitch = 500;
constexpr int RemovalBeeps = 20;
constexpr float RemovalToneTicks = 0.2f;
constexpr int16_t ClickFrequency = 50;
constexpr float ClickTicks = 0.1f;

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
    const auto points = static_cast<int16_t>(Level * RemovalCount * RowPoints);
    CentreCursor(NumberText(Score + points), WellLeft, WellRight, r);
    Score += points;
    SetColour(
        static_cast<int16_t>(IntegerPart(PointsColours * RandomFraction() + FirstPointsColour)));
    PrintLine(points);
    if (SoundOn != 0) {
        const auto pitch = static_cast<int16_t>(RemovalPitch * RemovalCount);
        for (int n = 0; n < RemovalBeeps; ++n) {
            PlayTone(pitch, RemovalToneTicks);
            PlayTone(ClickFrequency, ClickTicks);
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
        Level = static_cast<int16_t>(Level + 1);
        RiseDelay = RiseDelayOfLevel(Level);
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
