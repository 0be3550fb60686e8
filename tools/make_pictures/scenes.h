// The ten level themes: each level has a scenery of its own behind the well
// and the side panel, and colours for the frame, the labels and the pieces.
#pragma once

#include <string>

#include "game/game.h"
#include "tools/make_pictures/canvas.h"

struct Theme {
    std::string name;       // shown beside the well, e.g. "DEEP SEA"
    std::string shortName;  // at most 10 characters, for the level selection
    Col black;              // palette index 0: the well's inside and the text background
    Col wall;               // the well's frame
    Col accent;             // bright details: lights in the frame, the bar's marks
    Col label;              // the panel's lettering
    Col glass;              // the tint of the panels
    Col tint;               // the pieces lean a little towards this colour
    double tintAmount;
    Col bar;  // the progress bar and the bomb's flash
};

// One theme for every level of the game.
constexpr int kLevels = TopLevel;

// Theme of level 1 to 10.
const Theme& LevelTheme(int level);

// Paints the whole canvas with the level's scenery.
void DrawScene(Canvas& c, int level);
