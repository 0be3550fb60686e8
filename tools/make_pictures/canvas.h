// The picture generator's drawing surface: a 320 x 200 true-colour canvas with
// soft-edged drawing primitives, the game font for lettering, and the step that
// turns the finished canvas into an 8-bit BMP whose palette keeps the game's
// fixed text and piece colours in their own entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// A colour with components from 0 to 1.
struct Col {
    double r = 0, g = 0, b = 0;
};

Col Rgb(int r, int g, int b);
Col operator+(Col a, Col b);
Col operator*(Col a, double k);
Col Mix(Col a, Col b, double t);
double Luma(Col c);  // 0 (black) to 1 (white)
double Clamp01(double v);
double SmoothStep(double e0, double e1, double x);

// One colour stop of a gradient.
struct Stop {
    double at;
    Col col;
};
Col Gradient(const std::vector<Stop>& stops, double t);

struct Canvas {
    std::vector<Col> px = std::vector<Col>(kWidth * kHeight);
    // Cells kept at palette index 0: the places where the game prints or plays.
    std::vector<uint8_t> zero = std::vector<uint8_t>(kWidth * kHeight, 0);
};

// ---- Deterministic randomness -------------------------------------------------
// A small fixed-seed generator, so every build draws the same pictures.
struct Random {
    uint32_t state;
};
double NextUnit(Random& r);  // [0, 1)
double NextRange(Random& r, double lo, double hi);
int NextInt(Random& r, int lo, int hi);           // lo..hi inclusive
double Noise(double x, double y, uint32_t seed);  // smooth value noise, 0..1
double Fbm(double x, double y, int octaves, uint32_t seed);

// ---- Drawing -----------------------------------------------------------------
Col Get(const Canvas& c, int x, int y);
void Blend(Canvas& c, int x, int y, Col col, double alpha);
void AddLight(Canvas& c, int x, int y, Col col, double amount);
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Col col, double alpha = 1);
void VerticalGradient(Canvas& c, int x0, int y0, int x1, int y1, const std::vector<Stop>& stops);
void Disc(Canvas& c, double cx, double cy, double r, Col col, double alpha = 1);
void Ring(Canvas& c, double cx, double cy, double r, double width, Col col, double alpha = 1);
void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, Col col, double alpha = 1);
void Glow(Canvas& c, double cx, double cy, double r, Col col, double amount);
void Line(Canvas& c, double x0, double y0, double x1, double y1, double width, Col col,
          double alpha = 1);
void GlowLine(Canvas& c, double x0, double y0, double x1, double y1, double r, Col col,
              double amount);
struct Pt {
    double x, y;
};
void Polygon(Canvas& c, const std::vector<Pt>& pts, Col col, double alpha = 1);
// A raised (or, with `raised` false, sunken) edge of `t` pixels around a box.
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, int t, Col light, Col dark,
           bool raised = true);
// A tinted, darkened glass panel with a bevelled rim.
void Panel(Canvas& c, int x0, int y0, int x1, int y1, Col tint, Col rimLight, Col rimDark);
// A small bevelled square block, as the game's pieces look.
void Block(Canvas& c, int x, int y, int size, Col col);
// Marks a box as kept at palette index 0 and paints it in `black`.
void Reserve(Canvas& c, int x0, int y0, int x1, int y1, Col black);

// ---- Lettering with the game's 8 x 8 font -----------------------------------------
int TextWidth(const std::string& s, int scale = 1);
void Text(Canvas& c, int x, int y, const std::string& s, Col col, double alpha = 1);
// Text with a dark drop shadow (and outline when `outline`), for busy backgrounds.
void ShadowText(Canvas& c, int x, int y, const std::string& s, Col col, Col shadow,
                bool outline = false);
void CentredText(Canvas& c, int cx, int y, const std::string& s, Col col, Col shadow,
                 bool outline = false);
// Big lettering: each font pixel becomes a bevelled block of `size` pixels; the
// colour of each letter comes from `colours` in turn. Letters advance by seven
// font pixels (the capitals are five wide), so a word of n capitals is inked
// from x + size to x + (7n - 2) * size - 1.
void BlockText(Canvas& c, int x, int y, const std::string& s, int size,
               const std::vector<Col>& colours, Col shadow);
// Big smooth lettering: the font scaled by `scale` with rounded edges, filled
// with a vertical gradient and a dark outline.
void SmoothText(Canvas& c, int x, int y, const std::string& s, double scale,
                const std::vector<Stop>& fill, Col outline, double outlineWidth);

// ---- Output --------------------------------------------------------------------
// The palette entries whose colours the game relies on, and their colours.
struct FixedColour {
    int index;
    Col col;
};
// Turns the canvas into palette indices (reserved cells index 0, the rest
// drawn from the entries not fixed) and writes the BMP. Returns false and
// explains on stderr when the file cannot be written.
bool WritePicture(const Canvas& c, const std::vector<FixedColour>& fixed, const std::string& path);

// The indices that the art may use: every entry apart from 0 and the fixed ones.
std::vector<int> ArtIndices(const std::vector<FixedColour>& fixed);
