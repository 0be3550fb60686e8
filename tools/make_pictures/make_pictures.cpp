// make_pictures: draws the pictures of the game (those named on the command
// line, or all) from scratch and writes them as 8-bit BMP files into the
// folder named first.
//
//   ZYMOLT.DA1  title and main menu
//   ZYMOLT.DA2  level selection
//   ZYMOLT.DA3  high-score table
//   ZYMOLT.DA5  new high score, with the name field
//   LEVEL1.PIC ..  the level backgrounds, one a level: well frame, side panel, scenery
//
// The game prints its text and draws its pieces in fixed palette entries (see
// FixedColours); every picture gives those entries readable colours and draws
// its own art with the remaining entries. Wherever the game prints or plays,
// the picture leaves palette index 0.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/layout.h"
#include "machine/grid.h"
#include "scores/layout.h"
#include "tools/make_pictures/canvas.h"
#include "tools/make_pictures/scenes.h"

namespace {

const Col kWhite = Rgb(255, 255, 255);
const Col kShadow = Rgb(0, 0, 0);

// ---- The palette entries the game uses --------------------------------------------

// The seven piece colours before a level's tint: red, orange, yellow, green,
// cyan, blue, and a violet that every settled block takes after a level change.
const Col kPieceColours[7] = {Rgb(255, 72, 72),  Rgb(255, 160, 40), Rgb(255, 232, 60),
                              Rgb(72, 228, 92),  Rgb(60, 214, 255), Rgb(84, 124, 255),
                              Rgb(214, 108, 255)};

Col PieceColour(int k, const Theme* theme) {
    const Col base = kPieceColours[k];
    if (theme == nullptr) return base;
    return Mix(base, theme->tint, theme->tintAmount);
}

// Entries 3, 4, 7-16 and 32 with their colours. `theme` tints the pieces and
// the bar for a level picture; the other screens use the plain set.
std::vector<FixedColour> FixedColours(const Theme* theme) {
    std::vector<FixedColour> fixed;
    fixed.push_back({3, theme ? theme->bar : Rgb(255, 244, 170)});  // bar, bomb flash
    fixed.push_back({4, Rgb(255, 238, 200)});                       // names, prompt
    fixed.push_back({7, Rgb(255, 214, 80)});                        // score column
    fixed.push_back({8, Rgb(120, 236, 140)});                       // level column
    fixed.push_back({9, Rgb(120, 200, 255)});                       // lines column
    for (int k = 0; k < 7; ++k) fixed.push_back({10 + k, PieceColour(k, theme)});
    fixed.push_back({32, Rgb(255, 190, 70)});  // name field and typed name
    return fixed;
}

std::vector<Col> PieceRow(const Theme* theme) {
    std::vector<Col> out;
    for (int k = 0; k < 7; ++k) out.push_back(PieceColour(k, theme));
    return out;
}

// ---- Where the game prints -------------------------------------------------------------

// The places come from the game's own layout (game/layout.h, scores/layout.h);
// the pictures frame them or leave them clear.
void Reserve(Canvas& c, PixelBox b, Col black) {
    Reserve(c, b.x0, b.y0, b.x1, b.y1, black);
}

// ---- Small pieces of decoration ------------------------------------------------------

// A soft dark plate behind lettering on a busy background.
void Shade(Canvas& c, int x0, int y0, int x1, int y1, Col tint, double alpha) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double ex = std::min(x - x0, x1 - x) / 6.0, ey = std::min(y - y0, y1 - y) / 6.0;
            Blend(c, x, y, tint, alpha * Clamp01(std::min(ex, ey)));
        }
}

// A keyboard key with a label.
void KeyCap(Canvas& c, int x, int y, int w, const std::string& label) {
    const int h = 12;
    FillRect(c, x + 1, y + 1, x + w, y + h, kShadow, 0.6);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            Blend(c, x + i, y + j, Mix(Rgb(236, 232, 222), Rgb(168, 164, 156), j / (h - 1.0)), 1);
    Bevel(c, x, y, x + w - 1, y + h - 1, 1, kWhite, Rgb(90, 88, 84));
    Text(c, x + (w - TextWidth(label)) / 2, y + 2, label, Rgb(30, 30, 40));
}

// A key with an arrow drawn on it; `dir` 0 up, 1 down, 2 left, 3 right.
void ArrowKey(Canvas& c, int x, int y, int dir) {
    KeyCap(c, x, y, 12, "");
    const double cx = x + 5.5, cy = y + 5.5, s = 3.2;
    std::vector<Pt> tri;
    switch (dir) {
        case 0:
            tri = {{cx, cy - s}, {cx - s, cy + s * 0.7}, {cx + s, cy + s * 0.7}};
            break;
        case 1:
            tri = {{cx, cy + s}, {cx - s, cy - s * 0.7}, {cx + s, cy - s * 0.7}};
            break;
        case 2:
            tri = {{cx - s, cy}, {cx + s * 0.7, cy - s}, {cx + s * 0.7, cy + s}};
            break;
        default:
            tri = {{cx + s, cy}, {cx - s * 0.7, cy - s}, {cx - s * 0.7, cy + s}};
            break;
    }
    Polygon(c, tri, Rgb(30, 30, 40));
}

// A rising piece for decoration: four blocks in one of seven shapes, with a
// fading trail underneath that tells where it came from.
void RisingPiece(Canvas& c, int x, int y, int shape, int size, Col col, double trail) {
    static const int kShapes[7][4][2] = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}},
        {{1, 0}, {1, 1}, {1, 2}, {0, 2}}, {{1, 0}, {2, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {1, 1}, {2, 1}}};
    for (const auto& cell : kShapes[shape]) {
        const int bx = x + cell[0] * size, by = y + cell[1] * size;
        for (int j = 0; j < static_cast<int>(trail); ++j)
            FillRect(c, bx + 1, by + size + j, bx + size - 2, by + size + j, col,
                     0.28 * (1 - j / trail));
    }
    for (const auto& cell : kShapes[shape])
        Block(c, x + cell[0] * size, y + cell[1] * size, size, col);
}

// ---- Level pictures ------------------------------------------------------------------

// The well's frame: two walls of bricks in the character columns on either
// side of the well and a floor below the spawn zone. The well between them
// stays index 0.
void DrawWellFrame(Canvas& c, const Theme& t, int level) {
    const Col light = Mix(t.wall, kWhite, 0.45), dark = t.wall * 0.35;
    const PixelBox well = PixelsOf(WellArea);
    const int wallX[2] = {PixelsOf({1, WellLeft - 1, 1, WellLeft - 1}).x0,
                          PixelsOf({1, WellRight + 1, 1, WellRight + 1}).x0};
    auto brick = [&](int x, int y, int w, int h, double shade) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const double n =
                    Noise((x + i) / 3.0, (y + j) / 3.0, 77u + static_cast<uint32_t>(level));
                Blend(c, x + i, y + j, t.wall * (shade * (0.82 + 0.3 * n)), 1);
            }
        Bevel(c, x, y, x + w - 1, y + h - 1, 1, light, dark);
    };
    for (int row = WellArea.top; row <= WellArea.bottom; ++row) {
        const int y = PixelsOf({row, 1, row, 1}).y0;
        const bool spawn = row >= StartRowTall;  // where the pieces come in
        for (int side = 0; side < 2; ++side) {
            brick(wallX[side], y, CellPixels, CellPixels, spawn ? 0.75 : 1.0);
            if (spawn) {
                // Up-pointing lights in the wall beside the spawn zone.
                const double cx = wallX[side] + 4;
                Polygon(c, {{cx, y + 1.5}, {cx - 2.6, y + 6.0}, {cx + 2.6, y + 6.0}}, t.accent);
                Glow(c, cx, y + 4, 6, t.accent, 0.35);
            }
        }
    }
    // The top limit: where the pieces come to rest, at the top of the well.
    const int topLimit = PixelsOf({WellTop, 1, WellTop, 1}).y0;
    for (int side = 0; side < 2; ++side) {
        FillRect(c, wallX[side], topLimit - 1, wallX[side] + 7, topLimit, t.accent);
        Glow(c, wallX[side] + 4, topLimit, 8, t.accent, 0.4);
    }
    // The floor: a heavy slab with a slot of arrows under the well.
    const int floorTop = well.y1 + 1, floorRight = wallX[1] + 7;
    for (int y = floorTop; y < kHeight; ++y)
        for (int x = 0; x <= floorRight; ++x) {
            const double n = Noise(x / 4.0, y / 4.0, 91u + static_cast<uint32_t>(level));
            Blend(c, x, y, t.wall * (0.7 + 0.25 * n), 1);
        }
    Bevel(c, 0, floorTop, floorRight, kHeight - 1, 2, light, dark);
    FillRect(c, well.x0 + 2, floorTop + 4, well.x1 - 2, floorTop + 11, t.wall * 0.25);
    Bevel(c, well.x0 + 2, floorTop + 4, well.x1 - 2, floorTop + 11, 1, dark, light);
    for (int k = 0; k < 7; ++k) {
        const double cx = well.x0 + 8 + k * 16;
        Polygon(c, {{cx, floorTop + 5.5}, {cx - 3.5, floorTop + 10.5}, {cx + 3.5, floorTop + 10.5}},
                t.accent, 0.9);
    }
    // The right wall meets the scenery: a thin dark seam.
    FillRect(c, floorRight + 1, 0, floorRight + 1, kHeight - 1, kShadow, 0.5);

    // The well and the rows above and below it where the game prints.
    Reserve(c, well, t.black);
}

// Fields where the game prints: each kept at index 0 with a pixel of black
// around it, outlined by a rim one pixel wide with a faint shadow outside.
// Fields that touch share their black, and their rims join.
void Fields(Canvas& c, const std::vector<PixelBox>& fields, Col rim, Col black) {
    for (const PixelBox& b : fields) {
        const PixelBox r = Grow(b, 2);
        FillRect(c, r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1, kShadow, 0.35);
    }
    for (const PixelBox& b : fields) {
        const PixelBox r = Grow(b, 2);
        FillRect(c, r.x0, r.y0, r.x1, r.y1, rim);
    }
    for (const PixelBox& b : fields) Reserve(c, Grow(b, 1), black);
}

void DrawLevelPicture(Canvas& c, int level) {
    const Theme& t = LevelTheme(level);
    DrawScene(c, level);
    DrawWellFrame(c, t, level);

    // Logo, each letter in a piece colour, on a faint shadow.
    Shade(c, 150, 2, 306, 40, t.glass, 0.35);
    const std::vector<Col> pieces = PieceRow(&t);
    const double scale = 3.25, advance = 7 * scale;
    const int logoX = 228 - static_cast<int>((6 * 7 - 2) * scale / 2) - static_cast<int>(scale);
    for (int k = 0; k < 6; ++k) {
        const Col col = pieces[static_cast<size_t>(k)];
        SmoothText(c, logoX + static_cast<int>(k * advance), 7, std::string(1, "ZYMOLT"[k]), scale,
                   {{0, Mix(col, kWhite, 0.6)}, {0.45, col}, {1, col * 0.6}}, Rgb(8, 6, 14), 1.6);
    }
    // The level's name along the bottom, on a dark plate.
    const int nameHalf = TextWidth(t.name) / 2;
    Shade(c, 228 - nameHalf - 10, 176, 228 + nameHalf + 10, 197, t.glass, 0.8);
    CentredText(c, 228, 183, t.name, t.label, kShadow, true);

    const Col rimLight = Mix(t.wall, kWhite, 0.5), rimDark = t.wall * 0.3;
    // Score, level, next piece and progress, each field with a rim of its
    // own and a pixel of black around its cells; the labels stand outside.
    const PixelBox score = PixelsOf(ScoreArea), levelField = PixelsOf(LevelArea);
    const PixelBox preview = PixelsOf(PreviewArea), bar = BarBox;
    Panel(c, 132, 76, 229, 169, t.glass, rimLight, rimDark);
    ShadowText(c, score.x0, score.y0 - 12, "SCORE", t.label, kShadow);
    // The level number's row lies right under the score's, so their black
    // meets along the level's cells: the score's black stops at its cells'
    // last pixel row, and its rim's lower edge runs on into the level's rim.
    Fields(c, {{score.x0, score.y0, score.x1, score.y1 - 1}, levelField, preview, bar}, rimLight,
           t.black);
    Reserve(c, score, t.black);
    ShadowText(c, levelField.x0 - 4 - TextWidth("LEVEL"), levelField.y0 + 2, "LEVEL", t.label,
               kShadow);
    ShadowText(c, preview.x0, preview.y0 - 11, "NEXT", t.label, kShadow);
    // Marks beside the progress bar, one every two rows removed.
    for (int k = 0; k <= 18; k += 2) {
        const int y = bar.y1 + 1 - 2 * k;
        FillRect(c, bar.x1 + 5, y, k % 6 == 0 ? bar.x1 + 9 : bar.x1 + 7, y, t.accent, 0.9);
    }

    // The keys.
    Panel(c, 233, 76, 316, 169, t.glass, rimLight, rimDark);
    CentredText(c, 275, 84, "KEYS", t.accent, kShadow);
    ArrowKey(c, 238, 97, 2);
    ArrowKey(c, 251, 97, 3);
    ShadowText(c, 268, 99, "MOVE", t.label, kShadow);
    ArrowKey(c, 251, 111, 1);
    ShadowText(c, 268, 113, "TURN", t.label, kShadow);
    ArrowKey(c, 251, 125, 0);
    ShadowText(c, 268, 127, "RISE", t.label, kShadow);
    KeyCap(c, 251, 139, 12, "s");
    ShadowText(c, 268, 141, "SOUND", t.label, kShadow);
    KeyCap(c, 238, 153, 25, "ESC");
    ShadowText(c, 268, 155, "END", t.label, kShadow);
}

// ---- Title ---------------------------------------------------------------------------

void StarryBackdrop(Canvas& c, uint32_t seed, Col top, Col bottom) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double n = Fbm(x / 70.0, y / 50.0, 5, seed);
            const Col base = Mix(top, bottom, y / 199.0);
            Blend(c, x, y, base + Rgb(60, 30, 90) * std::pow(SmoothStep(0.45, 0.85, n), 1.4), 1);
        }
    Random rnd{seed * 7919u + 1};
    for (int i = 0; i < 160; ++i) {
        const double x = NextRange(rnd, 0, kWidth), y = NextRange(rnd, 0, kHeight);
        Blend(c, static_cast<int>(x), static_cast<int>(y), kWhite, 0.2 + 0.6 * NextUnit(rnd));
    }
}

void DrawTitle(Canvas& c) {
    StarryBackdrop(c, 501, Rgb(8, 6, 30), Rgb(30, 14, 50));
    const std::vector<Col> pieces = PieceRow(nullptr);
    // Pieces rising up the screen on both sides, each in a slot of its own.
    Random rnd{0x7171Eu};
    static const int kSlots[10][2] = {{10, 96},  {46, 128},  {8, 160},   {50, 170},  {22, 190},
                                      {250, 92}, {286, 120}, {248, 150}, {288, 172}, {258, 196}};
    for (int i = 0; i < 10; ++i) {
        const int size = NextInt(rnd, 6, 7);
        const Col col = Mix(pieces[static_cast<size_t>(i % 7)], Rgb(20, 10, 40), 0.2);
        RisingPiece(c, kSlots[i][0], kSlots[i][1] - 2 * size, (i * 3) % 7, size, col,
                    NextRange(rnd, 14, 28));
    }
    // A glow behind the name.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x - 160) / 150.0, dy = (y - 38) / 34.0;
            const double d = dx * dx + dy * dy;
            if (d < 1) AddLight(c, x, y, Rgb(120, 60, 200), 0.45 * (1 - d) * (1 - d));
        }
    // The name, each letter a piece colour; the letters are built of blocks.
    const int size = 7;
    const int ink = (7 * 6 - 2) * size;
    BlockText(c, (kWidth - ink) / 2 - size, 10, "ZYMOLT", size, pieces, kShadow);
    CentredText(c, 160, 70, "THE PUZZLE WHERE BLOCKS RISE", Rgb(220, 200, 255), kShadow, true);

    // The menu.
    Panel(c, 84, 90, 236, 180, Rgb(14, 10, 36), Rgb(150, 130, 220), Rgb(30, 20, 60));
    const char* labels[4] = {"PLAY", "HIGH SCORES", "QUIT", "SOUND ON/OFF"};
    const char* keys[4] = {"1", "2", "3", "S"};
    for (int k = 0; k < 4; ++k) {
        const int y = 100 + k * 19;
        KeyCap(c, 102, y, 14, keys[k]);
        ShadowText(c, 126, y + 2, labels[k], k == 0 ? Rgb(255, 236, 120) : Rgb(232, 224, 255),
                   kShadow);
    }
    CentredText(c, 160, 188, "PRESS A KEY", Rgb(160, 150, 200), kShadow);
}

// ---- Level selection -------------------------------------------------------------------

void DrawLevelSelection(Canvas& c) {
    StarryBackdrop(c, 733, Rgb(6, 8, 28), Rgb(20, 12, 44));
    CentredText(c, 160, 4, "CHOOSE YOUR STARTING LEVEL", Rgb(255, 236, 120), kShadow, true);
    CentredText(c, 160, 15, "PRESS A KEY FROM 1 TO 9", Rgb(220, 210, 255), kShadow, true);
    // A small view of each of the nine levels, with its key.
    const int tw = 80, th = 48, gapX = 16, gapY = 6;
    const int left = (kWidth - (3 * tw + 2 * gapX)) / 2, top = 29;
    for (int level = 1; level <= 9; ++level) {
        Canvas scene;
        DrawScene(scene, level);
        const int col = (level - 1) % 3, row = (level - 1) / 3;
        const int x0 = left + col * (tw + gapX), y0 = top + row * (th + gapY);
        FillRect(c, x0 - 1, y0 - 1, x0 + tw + 2, y0 + th + 2, kShadow, 0.7);
        // The right part of the scene, where the scenery is, scaled down by
        // averaging 4 x 4 samples for each pixel of the view.
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                Col sum{};
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) {
                        const int sx = 136 + ((4 * x + i) * 184) / (4 * tw);
                        const int sy = ((4 * y + j) * kHeight) / (4 * th);
                        sum = sum + Get(scene, sx, sy);
                    }
                Blend(c, x0 + x, y0 + y, sum * (1.0 / 16), 1);
            }
        const Theme& t = LevelTheme(level);
        Bevel(c, x0 - 2, y0 - 2, x0 + tw + 1, y0 + th + 1, 2, Mix(t.wall, kWhite, 0.5),
              t.wall * 0.3);
        FillRect(c, x0, y0 + th - 11, x0 + tw - 1, y0 + th - 1, kShadow, 0.55);
        Text(c, x0 + (tw - TextWidth(t.shortName)) / 2, y0 + th - 10, t.shortName, t.label);
        KeyCap(c, x0 + 3, y0 + 3, 13, std::string(1, static_cast<char>('0' + level)));
        // A speed meter: one lit step per level, green to red.
        for (int k = 0; k < 9; ++k) {
            const int sx = x0 + tw - 40 + k * 4, bottom = y0 + 14;
            FillRect(c, sx - 1, bottom - 4 - k - 1, sx + 3, bottom + 1, kShadow, 0.6);
            const Col lit = Mix(Rgb(90, 240, 110), Rgb(255, 70, 60), k / 8.0);
            FillRect(c, sx, bottom - 4 - k, sx + 2, bottom, k < level ? lit : Rgb(60, 60, 70));
        }
    }
    CentredText(c, 160, 191, "HIGHER LEVELS RISE FASTER", Rgb(170, 160, 210), kShadow);
}

// ---- High scores -----------------------------------------------------------------------

// A laurel branch: a curved stem with pairs of leaves, opening upwards.
void Laurel(Canvas& c, double cx, double cy, bool right) {
    const double dir = right ? 1 : -1;
    const Col leaf = Rgb(236, 190, 70), vein = Rgb(255, 240, 170), stem = Rgb(190, 130, 40);
    double px = cx, py = cy + 18;
    for (int k = 0; k < 8; ++k) {
        const double a = -1.2 + k * 0.33;  // walks up a quarter circle
        const double x = cx + dir * (std::cos(a) * 14 - 14) * -1, y = cy + 18 - (a + 1.2) * 14;
        Line(c, px, py, x, y, 1.6, stem);
        // One leaf on each side of the stem, pointing away from it and upwards.
        for (int side = -1; side <= 1; side += 2) {
            const double ang = (side < 0 ? 2.3 : 0.9) - k * 0.05;
            const double lx = std::cos(ang) * dir, ly = -std::sin(ang);
            const double len = 8 - k * 0.5, wid = 2.4 - k * 0.15;
            const double tx = x + lx * len, ty = y + ly * len;
            const double nx = -ly * wid, ny = lx * wid;
            const double mx = (x + tx) / 2, my = (y + ty) / 2;
            Polygon(c, {{x, y}, {mx + nx, my + ny}, {tx, ty}, {mx - nx, my - ny}}, leaf);
            Line(c, x, y, tx, ty, 0.6, vein, 0.6);
        }
        px = x;
        py = y;
    }
    Disc(c, px, py - 3, 2.5, leaf);
}

void DrawHighScores(Canvas& c) {
    StarryBackdrop(c, 313, Rgb(10, 6, 24), Rgb(34, 16, 40));
    // Gold rays behind the heading.
    for (int k = 0; k < 18; ++k) {
        const double a = k * 3.14159265 / 9;
        Polygon(c,
                {{160, 34},
                 {160 + std::cos(a) * 200, 34 + std::sin(a) * 200},
                 {160 + std::cos(a + 0.12) * 200, 34 + std::sin(a + 0.12) * 200}},
                Rgb(255, 200, 90), 0.07);
    }
    Glow(c, 160, 34, 90, Rgb(255, 170, 60), 0.35);
    SmoothText(c, 160 - static_cast<int>(11 * 8 * 2.5 / 2), 14, "HIGH SCORES", 2.5,
               {{0, Rgb(255, 250, 200)}, {0.5, Rgb(255, 210, 80)}, {1, Rgb(220, 120, 30)}},
               Rgb(60, 20, 10), 1.5);
    Laurel(c, 30, 20, false);
    Laurel(c, 290, 20, true);
    CentredText(c, 160, 50, "THE TEN BEST CLIMBS", Rgb(230, 210, 255), kShadow, true);
    // The table's frame; the table itself is printed by the game.
    const PixelBox table = Grow(PixelsOf(TableArea), 3);
    Panel(c, table.x0 - 5, table.y0 - 5, table.x1 + 5, table.y1 + 5, Rgb(12, 8, 28),
          Rgb(240, 200, 110), Rgb(60, 36, 20));
    Bevel(c, table.x0 - 1, table.y0 - 1, table.x1 + 1, table.y1 + 1, 1, Rgb(60, 36, 20),
          Rgb(200, 160, 90));
    Reserve(c, table, Rgb(0, 0, 0));
    CentredText(c, 160, 189, "PRESS ANY KEY", Rgb(200, 190, 230), kShadow);
}

// ---- New high score ---------------------------------------------------------------------

void Firework(Canvas& c, Random& rnd, double cx, double cy, double r, Col col) {
    Glow(c, cx, cy, r * 0.8, col, 0.4);
    const int rays = 22;
    for (int k = 0; k < rays; ++k) {
        const double a = k * 2 * 3.14159265 / rays + NextRange(rnd, -0.08, 0.08);
        const double len = r * NextRange(rnd, 0.75, 1.0);
        for (int s = 0; s < 6; ++s) {
            const double t0 = 0.25 + s * 0.12, t1 = t0 + 0.07;
            Line(c, cx + std::cos(a) * len * t0, cy + std::sin(a) * len * t0,
                 cx + std::cos(a) * len * t1, cy + std::sin(a) * len * t1 + s * 0.3, 1.1,
                 Mix(col, kWhite, 0.4 - s * 0.05), 0.9 - s * 0.1);
        }
        Disc(c, cx + std::cos(a) * len, cy + std::sin(a) * len + 2, 0.9, Mix(col, kWhite, 0.5));
    }
}

void DrawNewHighScore(Canvas& c) {
    StarryBackdrop(c, 905, Rgb(6, 4, 26), Rgb(26, 10, 46));
    Random rnd{0xF12E5u};
    const std::vector<Col> pieces = PieceRow(nullptr);
    Firework(c, rnd, 52, 46, 40, pieces[1]);
    Firework(c, rnd, 270, 40, 44, pieces[4]);
    Firework(c, rnd, 160, 28, 26, pieces[6]);
    Firework(c, rnd, 250, 140, 34, pieces[3]);
    Firework(c, rnd, 44, 132, 28, pieces[0]);
    // Confetti.
    for (int i = 0; i < 140; ++i) {
        const double x = NextRange(rnd, 0, kWidth), y = NextRange(rnd, 0, 170);
        const double a = NextRange(rnd, 0, 3.14159265);
        Line(c, x, y, x + std::cos(a) * 2.5, y + std::sin(a) * 2.5, 1.4,
             pieces[static_cast<size_t>(NextInt(rnd, 0, 6))], 0.9);
    }
    Glow(c, 160, 78, 120, Rgb(140, 60, 220), 0.35);
    SmoothText(c, 160 - static_cast<int>(4 * 8 * 3.0 / 2), 56, "NEW!", 3.0,
               {{0, Rgb(255, 255, 220)}, {0.5, Rgb(255, 220, 90)}, {1, Rgb(255, 120, 40)}},
               Rgb(70, 20, 20), 1.5);
    SmoothText(c, 160 - static_cast<int>(10 * 8 * 1.75 / 2), 88, "HIGH SCORE", 1.75,
               {{0, Rgb(230, 250, 255)}, {1, Rgb(110, 190, 255)}}, Rgb(20, 20, 70), 1.2);
    CentredText(c, 160, 112, "YOU CLIMBED INTO THE TOP TEN!", Rgb(255, 236, 160), kShadow, true);

    // The name field: the game prints the prompt and the typed name here.
    Panel(c, 20, 142, 300, 197, Rgb(14, 8, 34), Rgb(170, 140, 240), Rgb(30, 20, 60));
    // The prompt and the room for the name: one row of cells, sunk into the
    // panel with two pixels of black around it, the words above it.
    const PixelBox field = Grow(PixelsOf(NameArea), 2);
    ShadowText(c, field.x0 + 2, field.y0 - 26, "ENTER YOUR NAME", Rgb(255, 236, 160), kShadow);
    ShadowText(c, field.x0 + 2, field.y0 - 15, "AND PRESS", Rgb(220, 210, 255), kShadow);
    KeyCap(c, field.x0 + 80, field.y0 - 17, 44, "ENTER");
    Bevel(c, field.x0 - 2, field.y0 - 2, field.x1 + 2, field.y1 + 2, 2, Rgb(30, 20, 60),
          Rgb(170, 140, 240));
    Reserve(c, field, Rgb(0, 0, 0));
    // A trophy beside the field.
    const double tx = 240, ty = 168;
    Glow(c, tx, ty - 6, 34, Rgb(255, 200, 80), 0.35);
    Polygon(c, {{tx - 14, ty - 20}, {tx + 14, ty - 20}, {tx + 9, ty - 4}, {tx - 9, ty - 4}},
            Rgb(250, 200, 70));
    Ellipse(c, tx, ty - 20, 14, 3, Rgb(255, 235, 150));
    Ring(c, tx - 15, ty - 14, 5, 2, Rgb(230, 170, 50));
    Ring(c, tx + 15, ty - 14, 5, 2, Rgb(230, 170, 50));
    FillRect(c, static_cast<int>(tx - 2), static_cast<int>(ty - 4), static_cast<int>(tx + 2),
             static_cast<int>(ty + 8), Rgb(220, 160, 50));
    FillRect(c, static_cast<int>(tx - 10), static_cast<int>(ty + 8), static_cast<int>(tx + 10),
             static_cast<int>(ty + 14), Rgb(140, 80, 30));
    Bevel(c, static_cast<int>(tx - 10), static_cast<int>(ty + 8), static_cast<int>(tx + 10),
          static_cast<int>(ty + 14), 1, Rgb(220, 150, 80), Rgb(70, 30, 10));
    Line(c, tx - 6, ty - 16, tx - 4, ty - 8, 2, Rgb(255, 255, 220), 0.7);
}

bool Write(const Canvas& c, const std::vector<FixedColour>& fixed,
           const std::filesystem::path& folder, const std::string& name) {
    return WritePicture(c, fixed, (folder / name).string());
}

// The level of a level picture's name ("LEVEL7.PIC" is 7), or 0 for any
// other name.
int LevelOfName(const std::string& name) {
    const std::string stem = "LEVEL", suffix = ".PIC";
    if (name.size() <= stem.size() + suffix.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    int level = 0;
    for (size_t i = stem.size(); i < name.size() - suffix.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || level > kLevels) return 0;
        level = level * 10 + (name[i] - '0');
    }
    return level >= 1 && level <= kLevels ? level : 0;
}

}  // namespace

// The build names the pictures to draw, from its list of the game's files
// (cmake/GameFiles.cmake); a name this program cannot draw is an error, so
// the list and the drawings cannot drift apart.  Without names it draws every
// picture it can.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_pictures <output folder> [picture name...]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "make_pictures: cannot create " << folder.string() << ": " << ec.message()
                  << "\n";
        return 1;
    }
    bool ok = true;
    // The four screens share the plain piece colours.
    const struct {
        const char* name;
        void (*draw)(Canvas&);
    } screens[] = {{"ZYMOLT.DA1", DrawTitle},
                   {"ZYMOLT.DA2", DrawLevelSelection},
                   {"ZYMOLT.DA3", DrawHighScores},
                   {"ZYMOLT.DA5", DrawNewHighScore}};
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) {
        for (const auto& screen : screens) names.emplace_back(screen.name);
        for (int level = 1; level <= kLevels; ++level)
            names.push_back("LEVEL" + std::to_string(level) + ".PIC");
    }
    const std::vector<FixedColour> plain = FixedColours(nullptr);
    for (const std::string& name : names) {
        bool drawn = false;
        for (const auto& screen : screens) {
            if (name != screen.name) continue;
            Canvas c;
            screen.draw(c);
            ok = Write(c, plain, folder, screen.name) && ok;
            drawn = true;
        }
        if (const int level = LevelOfName(name); level != 0) {
            Canvas c;
            DrawLevelPicture(c, level);
            ok = Write(c, FixedColours(&LevelTheme(level)), folder, name) && ok;
            drawn = true;
        }
        if (!drawn) {
            std::cerr << "make_pictures: no drawing for " << name << "\n";
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
