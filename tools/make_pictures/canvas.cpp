/*
 * Provides the picture generator's colour helpers, deterministic randomness, soft-edged drawing
 * and output. Colours are doubles from 0 to 1; most primitives work out a per-pixel coverage and
 * pass it to Blend (mix towards a colour) or AddLight (screen blend), and both ignore pixels
 * outside the 320 x 200 canvas. Random draws advance the xorshift state held in a Random, while
 * noise comes from a stateless hash of lattice coordinates. Reserve marks cells in the canvas's
 * zero mask; WritePicture then keeps those at palette index 0, copies the fixed colours, picks the
 * remaining entries by median cut and k-means over the unmarked pixels, dithers, and writes an
 * uncompressed 8-bit bottom-up BMP.
 */
#include "tools/make_pictures/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "machine/font.h"
#include "machine/vga.h"

// ---- Colours -------------------------------------------------------------------

Col Rgb(int r, int g, int b) {
    // For example, Rgb(255, 128, 0) gives r = 1, g ≈ 0.502, b = 0.
    return Col{r / 255.0, g / 255.0, b / 255.0};
}
Col operator+(Col a, Col b) {
    return Col{a.r + b.r, a.g + b.g, a.b + b.b};
}
Col operator*(Col a, double k) {
    return Col{a.r * k, a.g * k, a.b * k};
}
// t = 0 gives a and t = 1 gives b; t is not clamped here, and Blend clamps its alpha before
// calling.
Col Mix(Col a, Col b, double t) {
    return a * (1 - t) + b * t;
}
// The weights add up to 1, so white gives 1 and black gives 0.
double Luma(Col c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}
double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

double SmoothStep(double e0, double e1, double x) {
    const double t = Clamp01((x - e0) / (e1 - e0));
    // A Hermite ease, flat at both ends: x a quarter of the way from e0 to e1 gives t = 0.25 and
    // 0.0625 * 2.5 = 0.15625.
    return t * t * (3 - 2 * t);
}

Col Gradient(const std::vector<Stop>& stops, double t) {
    if (t <= stops.front().at) return stops.front().col;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const double span = stops[i].at - stops[i - 1].at;
            const double k = span > 0 ? (t - stops[i - 1].at) / span : 1;
            return Mix(stops[i - 1].col, stops[i].col, k);
        }
    }
    return stops.back().col;
}

// ---- Randomness ------------------------------------------------------------------

double NextUnit(Random& r) {
    // xorshift32: small, fast and the same on every platform.
    uint32_t x = r.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r.state = x;
    // The top 24 bits divided by 2^24 give a value in [0, 1) in steps of 2^-24. Each step only
    // xors shifted copies, so a state of 0 stays 0.
    return (x >> 8) / 16777216.0;
}

double NextRange(Random& r, double lo, double hi) {
    return lo + (hi - lo) * NextUnit(r);
}

int NextInt(Random& r, int lo, int hi) {
    // NextUnit stays below 1, so the result never exceeds hi; for 1 to 6 the product floors to 0
    // to 5, giving 1 to 6.
    return lo + static_cast<int>(NextUnit(r) * (hi - lo + 1));
}

namespace {

// Mixes the coordinates and the seed into a 24-bit fraction in [0, 1); the same lattice point and
// seed always give the same value.
double Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (h >> 8) / 16777216.0;
}

}  // namespace

// Value noise: the four surrounding lattice points are hashed and blended with weights eased by
// 3t² - 2t³, so the result is continuous and flat at lattice points, where it equals the Hash
// value.
double Noise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    // This is the interpolation along x on rows iy and iy + 1, followed by interpolation between
    // the two along y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// ---- Drawing ---------------------------------------------------------------------

namespace {

bool Inside(int x, int y) {
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
}

int Floor(double v) {
    return static_cast<int>(std::floor(v));
}
int Ceil(double v) {
    return static_cast<int>(std::ceil(v));
}

}  // namespace

Col Get(const Canvas& c, int x, int y) {
    // Pixels outside the canvas read as black.
    if (!Inside(x, y)) return Col{};
    return c.px[static_cast<size_t>(y * kWidth + x)];
}

void Blend(Canvas& c, int x, int y, Col col, double alpha) {
    // Alpha is clamped to 1, and any alpha of 0 or below leaves the pixel untouched.
    if (!Inside(x, y) || alpha <= 0) return;
    Col& p = c.px[static_cast<size_t>(y * kWidth + x)];
    p = Mix(p, col, Clamp01(alpha));
}

void AddLight(Canvas& c, int x, int y, Col col, double amount) {
    if (!Inside(x, y) || amount <= 0) return;
    Col& p = c.px[static_cast<size_t>(y * kWidth + x)];
    // Screen blend: bright areas saturate gently instead of clipping.
    p.r = 1 - (1 - p.r) * (1 - Clamp01(col.r * amount));
    p.g = 1 - (1 - p.g) * (1 - Clamp01(col.g * amount));
    p.b = 1 - (1 - p.b) * (1 - Clamp01(col.b * amount));
}

// Both corners are inclusive; if x1 < x0 or y1 < y0, nothing is drawn.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Col col, double alpha) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) Blend(c, x, y, col, alpha);
}

void VerticalGradient(Canvas& c, int x0, int y0, int x1, int y1, const std::vector<Stop>& stops) {
    for (int y = y0; y <= y1; ++y) {
        // t runs from 0 at y0 to 1 at y1; a single-row box uses t = 0.
        const double t = y1 > y0 ? static_cast<double>(y - y0) / (y1 - y0) : 0;
        const Col col = Gradient(stops, t);
        for (int x = x0; x <= x1; ++x) Blend(c, x, y, col, 1);
    }
}

// The loop bounds add one pixel to each side for the soft rim.
void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, Col col, double alpha) {
    for (int y = Floor(cy - ry - 1); y <= Ceil(cy + ry + 1); ++y) {
        for (int x = Floor(cx - rx - 1); x <= Ceil(cx + rx + 1); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Distance to the edge in pixels, roughly, for a soft rim.
            const double edge = (1 - d) * std::min(rx, ry);
            // Alpha ramps over about one pixel around the rim: for a circle of radius 10, a pixel
            // centre at d = 1.02 has edge = -0.2 and gets 0.3 of alpha.
            Blend(c, x, y, col, alpha * Clamp01(edge + 0.5));
        }
    }
}

void Disc(Canvas& c, double cx, double cy, double r, Col col, double alpha) {
    Ellipse(c, cx, cy, r, r, col, alpha);
}

void Ring(Canvas& c, double cx, double cy, double r, double width, Col col, double alpha) {
    for (int y = Floor(cy - r - width); y <= Ceil(cy + r + width); ++y) {
        for (int x = Floor(cx - r - width); x <= Ceil(cx + r + width); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::fabs(std::sqrt(dx * dx + dy * dy) - r);
            // Full alpha inside a band of `width` centred on radius r, fading over half a pixel on
            // each side.
            Blend(c, x, y, col, alpha * Clamp01(width / 2 - d + 0.5));
        }
    }
}

void Glow(Canvas& c, double cx, double cy, double r, Col col, double amount) {
    for (int y = Floor(cy - r); y <= Ceil(cy + r); ++y) {
        for (int x = Floor(cx - r); x <= Ceil(cx + r); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::sqrt(dx * dx + dy * dy) / r;
            // The light falls off as (1 - d)², full `amount` at the centre and none at distance r.
            if (d < 1) AddLight(c, x, y, col, amount * (1 - d) * (1 - d));
        }
    }
}

namespace {

// Projects the point onto the segment and clamps the projection to its ends, so distances around
// the ends are round; a zero-length segment measures to its single point.
double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
    const double vx = x1 - x0, vy = y1 - y0;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((px - x0) * vx + (py - y0) * vy) / len2 : 0;
    t = Clamp01(t);
    const double dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void Line(Canvas& c, double x0, double y0, double x1, double y1, double width, Col col,
          double alpha) {
    // Half the width plus one pixel covers the soft edge.
    const double pad = width / 2 + 1;
    for (int y = Floor(std::min(y0, y1) - pad); y <= Ceil(std::max(y0, y1) + pad); ++y) {
        for (int x = Floor(std::min(x0, x1) - pad); x <= Ceil(std::max(x0, x1) + pad); ++x) {
            const double d = SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1);
            Blend(c, x, y, col, alpha * Clamp01(width / 2 - d + 0.5));
        }
    }
}

void GlowLine(Canvas& c, double x0, double y0, double x1, double y1, double r, Col col,
              double amount) {
    for (int y = Floor(std::min(y0, y1) - r); y <= Ceil(std::max(y0, y1) + r); ++y) {
        for (int x = Floor(std::min(x0, x1) - r); x <= Ceil(std::max(x0, x1) + r); ++x) {
            // The same falloff as Glow, measured to the segment, so the light forms a capsule
            // around the line.
            const double d = SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1) / r;
            if (d < 1) AddLight(c, x, y, col, amount * (1 - d) * (1 - d));
        }
    }
}

void Polygon(Canvas& c, const std::vector<Pt>& pts, Col col, double alpha) {
    if (pts.size() < 3) return;
    double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (const Pt& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // 4 x 4 samples per pixel, even-odd rule.
    for (int y = std::max(0, Floor(minY)); y <= std::min(kHeight - 1, Ceil(maxY)); ++y) {
        for (int x = std::max(0, Floor(minX)); x <= std::min(kWidth - 1, Ceil(maxX)); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                    bool in = false;
                    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                        const Pt& a = pts[i];
                        const Pt& b = pts[j];
                        // The crossing test only divides when a.y and b.y lie on opposite sides of
                        // py, so b.y - a.y is never zero.
                        if ((a.y > py) != (b.y > py) &&
                            px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                            in = !in;
                    }
                    if (in) ++hits;
                }
            }
            // Alpha scales with coverage: 8 of 16 samples inside gives half alpha.
            if (hits > 0) Blend(c, x, y, col, alpha * hits / 16.0);
        }
    }
}

// Rings are drawn from the outside in at alpha 1, 0.75, 0.5 and so on; from the fifth ring on,
// alpha is 0 or below and Blend skips it. The top row and left column use `top`, the bottom row
// and right column use `bottom`, and the side loops skip the corner rows already drawn.
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, int t, Col light, Col dark, bool raised) {
    const Col top = raised ? light : dark;
    const Col bottom = raised ? dark : light;
    for (int i = 0; i < t; ++i) {
        const double a = 1.0 - 0.25 * i;
        for (int x = x0 + i; x <= x1 - i; ++x) {
            Blend(c, x, y0 + i, top, a);
            Blend(c, x, y1 - i, bottom, a);
        }
        for (int y = y0 + i + 1; y < y1 - i; ++y) {
            Blend(c, x0 + i, y, top, a);
            Blend(c, x1 - i, y, bottom, a);
        }
    }
}

void Panel(Canvas& c, int x0, int y0, int x1, int y1, Col tint, Col rimLight, Col rimDark) {
    for (int y = y0; y <= y1; ++y) {
        const double t = static_cast<double>(y - y0) / std::max(1, y1 - y0);
        // Tint alpha grows from 0.62 on the top row to 0.76 on the bottom row.
        for (int x = x0; x <= x1; ++x) Blend(c, x, y, tint, 0.62 + 0.14 * t);
    }
    // A faint sheen across the upper part of the glass.
    for (int y = y0 + 2; y < y0 + (y1 - y0) / 3; ++y)
        for (int x = x0 + 2; x <= x1 - 2; ++x)
            Blend(c, x, y, rimLight, 0.05 * (1 - static_cast<double>(y - y0) / ((y1 - y0) / 3.0)));
    // A raised two-pixel rim is drawn last so it sits over the tint and the sheen.
    Bevel(c, x0, y0, x1, y1, 2, rimLight, rimDark);
}

void Block(Canvas& c, int x, int y, int size, Col col) {
    // The rim colours are the face mixed 55% towards white and the face at 45% brightness.
    const Col light = Mix(col, Rgb(255, 255, 255), 0.55);
    const Col dark = col * 0.45;
    FillRect(c, x, y, x + size - 1, y + size - 1, col);
    if (size >= 5) {
        // A soft shine in the upper-left part of the face.
        for (int j = 1; j < size - 1; ++j)
            for (int i = 1; i < size - 1; ++i)
                Blend(c, x + i, y + j, light, 0.22 * Clamp01(1.0 - (i + j) / (1.2 * size)));
    }
    // Blocks of 9 pixels or more get a two-pixel bevel, smaller ones a one-pixel bevel.
    const int t = size >= 9 ? 2 : 1;
    Bevel(c, x, y, x + size - 1, y + size - 1, t, light, dark);
}

// Writes the colour directly without blending and sets the mask; later drawing can still change
// these pixels, but the mask keeps them at index 0 in WritePicture.
void Reserve(Canvas& c, int x0, int y0, int x1, int y1, Col black) {
    for (int y = std::max(0, y0); y <= std::min(kHeight - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(kWidth - 1, x1); ++x) {
            const size_t i = static_cast<size_t>(y * kWidth + x);
            c.px[i] = black;
            c.zero[i] = 1;
        }
    }
}

// ---- Lettering --------------------------------------------------------------------

namespace {

bool FontBit(unsigned char ch, int row, int col) {
    // Positions outside the 8 x 8 cell read as empty, so GlyphField can sample past a glyph's
    // edge; column 0 is the byte's highest bit.
    if (row < 0 || row > 7 || col < 0 || col > 7) return false;
    return ((Font8x8[ch][row] >> (7 - col)) & 1) != 0;
}

}  // namespace

int TextWidth(const std::string& s, int scale) {
    // Eight pixels per character, times the scale.
    return static_cast<int>(s.size()) * 8 * scale;
}

void Text(Canvas& c, int x, int y, const std::string& s, Col col, double alpha) {
    for (size_t k = 0; k < s.size(); ++k) {
        const auto ch = static_cast<unsigned char>(s[k]);
        for (int row = 0; row < 8; ++row)
            for (int bit = 0; bit < 8; ++bit)
                if (FontBit(ch, row, bit))
                    Blend(c, x + static_cast<int>(k) * 8 + bit, y + row, col, alpha);
    }
}

// Draw order matters: the outline (eight one-pixel offsets at 0.85) goes down first, then the
// shadow one pixel down and right, then the text itself on top.
void ShadowText(Canvas& c, int x, int y, const std::string& s, Col col, Col shadow, bool outline) {
    if (outline) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0) Text(c, x + dx, y + dy, s, shadow, 0.85);
    }
    Text(c, x + 1, y + 1, s, shadow, 0.9);
    Text(c, x, y, s, col);
}

void CentredText(Canvas& c, int cx, int y, const std::string& s, Col col, Col shadow,
                 bool outline) {
    // Centred on cx by the unscaled text width.
    ShadowText(c, cx - TextWidth(s) / 2, y, s, col, shadow, outline);
}

void BlockText(Canvas& c, int x, int y, const std::string& s, int size,
               const std::vector<Col>& colours, Col shadow) {
    for (size_t k = 0; k < s.size(); ++k) {
        const auto ch = static_cast<unsigned char>(s[k]);
        // Letters advance seven font pixels, each one `size` screen pixels wide.
        const int gx = x + static_cast<int>(k) * 7 * size;
        for (int row = 0; row < 8; ++row)
            for (int bit = 0; bit < 8; ++bit)
                if (FontBit(ch, row, bit))
                    FillRect(c, gx + bit * size + 2, y + row * size + 2, gx + bit * size + size + 1,
                             y + row * size + size + 1, shadow, 0.6);
        // Colours repeat in turn, so `colours` must not be empty; with three colours the fifth
        // letter (k = 4) uses colours[1].
        const Col col = colours[k % colours.size()];
        for (int row = 0; row < 8; ++row)
            for (int bit = 0; bit < 8; ++bit)
                if (FontBit(ch, row, bit)) Block(c, gx + bit * size, y + row * size, size, col);
    }
}

namespace {

// Bilinear view of a glyph's pixels: 1 inside the strokes, 0 outside, smooth
// in between, so a threshold gives rounded letters at any size.
double GlyphField(unsigned char ch, double u, double v) {
    // Font pixel centres sit at .5, so u = 3.5, v = 2.5 returns exactly the bit at column 3, row
    // 2.
    const double fu = u - 0.5, fv = v - 0.5;
    const int iu = Floor(fu), iv = Floor(fv);
    const double tu = fu - iu, tv = fv - iv;
    auto at = [&](int col, int row) { return FontBit(ch, row, col) ? 1.0 : 0.0; };
    const double top = at(iu, iv) * (1 - tu) + at(iu + 1, iv) * tu;
    const double bottom = at(iu, iv + 1) * (1 - tu) + at(iu + 1, iv + 1) * tu;
    return top * (1 - tv) + bottom * tv;
}

// Coverage of one screen pixel by the text, 3 x 3 samples, at a threshold.
double TextCoverage(const std::string& s, double x, double y, double scale, int px, int py,
                    double threshold) {
    int hits = 0;
    for (int sy = 0; sy < 3; ++sy) {
        for (int sx = 0; sx < 3; ++sx) {
            // The sample point in font pixels relative to the text origin; at scale 4, each font
            // pixel covers four screen pixels.
            const double u = (px + (sx + 0.5) / 3 - x) / scale;
            const double v = (py + (sy + 0.5) / 3 - y) / scale;
            // Samples well above or below the glyph rows are skipped here; the bounds check on n
            // covers left and right.
            if (u < -1 || v < -1 || v > 9) continue;
            // k is the letter whose eight-pixel cell holds the sample.
            const int k = Floor(u / 8);
            double best = 0;
            // The field of a letter reaches a little into its neighbours' cells.
            for (int n = k - 1; n <= k + 1; ++n) {
                if (n < 0 || n >= static_cast<int>(s.size())) continue;
                best =
                    std::max(best, GlyphField(static_cast<unsigned char>(s[static_cast<size_t>(n)]),
                                              u - n * 8, v));
            }
            // A lower threshold accepts more of the blurred field, so strokes get thicker.
            if (best >= threshold) ++hits;
        }
    }
    return hits / 9.0;
}

}  // namespace

void SmoothText(Canvas& c, int x, int y, const std::string& s, double scale,
                const std::vector<Stop>& fill, Col outline, double outlineWidth) {
    // The area covers the scaled text plus a small margin on every side for the outline and its
    // shadow.
    const int x1 = x + static_cast<int>(static_cast<double>(s.size()) * 8 * scale) + 4;
    const int y1 = y + static_cast<int>(8 * scale) + 4;
    // For scale 4 and outline width 2 this is 0.45 - 0.25 = 0.2; it never drops below 0.05.
    const double outerThreshold = std::max(0.05, 0.45 - outlineWidth / scale * 0.5);
    for (int py = y - 3; py <= y1; ++py) {
        for (int px = x - 3; px <= x1; ++px) {
            // Three layers per pixel, in order: the outline sampled one pixel up and left, which
            // puts a half-strength copy one pixel down and right; the outline itself; then the
            // gradient fill at the normal threshold of 0.45.
            const double outer = TextCoverage(s, x, y, scale, px - 1, py - 1, outerThreshold);
            if (outer > 0) Blend(c, px, py, outline * 0.5, 0.55 * outer);
            const double ring = TextCoverage(s, x, y, scale, px, py, outerThreshold);
            if (ring > 0) Blend(c, px, py, outline, ring);
            const double inner = TextCoverage(s, x, y, scale, px, py, 0.45);
            if (inner > 0) {
                // t runs from 0 at the top of the letters to 1 at the bottom, whatever the scale.
                const double t = (py - y) / (8 * scale);
                Blend(c, px, py, Gradient(fill, t), inner);
            }
        }
    }
}

// ---- Output ------------------------------------------------------------------------

std::vector<int> ArtIndices(const std::vector<FixedColour>& fixed) {
    // Index 0 and every fixed index are excluded, and the result is in ascending order; fixed
    // indices must lie in 0 to 255.
    std::array<bool, 256> taken{};
    taken[0] = true;
    for (const FixedColour& f : fixed) taken[static_cast<size_t>(f.index)] = true;
    std::vector<int> out;
    for (int i = 0; i < 256; ++i)
        if (!taken[static_cast<size_t>(i)]) out.push_back(i);
    return out;
}

namespace {

struct Rgb8 {
    int r, g, b;
};

// An 8-bit component that the display's 6-bit palette shows exactly: the
// level rounded to six bits, widened as the display widens it.
int SixBitExact(double v) {
    // For example, 0.5 rounds to level 32 of 63 before widening.
    return Expand6To8(static_cast<uint8_t>(std::lround(Clamp01(v) * 63)));
}

// Squared distance with green weighted most; no square root is needed, because the values are only
// compared.
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

// The entry of `colours` nearest to `s` (the first of equals).
size_t Nearest(const std::array<double, 3>& s, const std::vector<std::array<double, 3>>& colours) {
    size_t best = 0;
    double bestD = 1e18;
    for (size_t k = 0; k < colours.size(); ++k) {
        const double d = Distance(s, colours[k]);
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    return best;
}

// Median cut followed by a few rounds of k-means refinement: `count` colours
// that represent `samples` (components 0 to 255) well.
std::vector<std::array<double, 3>> ChooseColours(const std::vector<std::array<double, 3>>& samples,
                                                 size_t count) {
    std::vector<std::array<double, 3>> centres;
    if (samples.empty()) return centres;
    std::vector<std::vector<size_t>> boxes(1);
    for (size_t i = 0; i < samples.size(); ++i) boxes[0].push_back(i);
    // Splitting stops at `count` boxes, or earlier when no box of two or more samples spreads over
    // 0.5 on any axis, so fewer than `count` centres can come back.
    while (boxes.size() < count) {
        // Split the box with the largest spread (weighted by its population).
        size_t best = boxes.size();
        int bestAxis = 0;
        double bestScore = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].size() < 2) continue;
            for (int axis = 0; axis < 3; ++axis) {
                double lo = 1e9, hi = -1e9;
                for (size_t i : boxes[b]) {
                    lo = std::min(lo, samples[i][static_cast<size_t>(axis)]);
                    hi = std::max(hi, samples[i][static_cast<size_t>(axis)]);
                }
                // Spread times the square root of the population favours wide boxes that also hold
                // many samples.
                const double score = (hi - lo) * std::sqrt(static_cast<double>(boxes[b].size()));
                if (hi - lo > 0.5 && score > bestScore) {
                    bestScore = score;
                    best = b;
                    bestAxis = axis;
                }
            }
        }
        if (best == boxes.size()) break;
        std::vector<size_t>& box = boxes[best];
        const auto axis = static_cast<size_t>(bestAxis);
        // The lower half stays in place and the upper half becomes a new box; 5 samples leave 2
        // behind and move 3.
        std::stable_sort(box.begin(), box.end(),
                         [&](size_t a, size_t b) { return samples[a][axis] < samples[b][axis]; });
        std::vector<size_t> upper(box.begin() + static_cast<long>(box.size() / 2), box.end());
        box.resize(box.size() / 2);
        boxes.push_back(std::move(upper));
    }
    for (const auto& box : boxes) {
        std::array<double, 3> sum{};
        for (size_t i : box)
            for (size_t k = 0; k < 3; ++k) sum[k] += samples[i][k];
        for (size_t k = 0; k < 3; ++k) sum[k] /= static_cast<double>(box.size());
        centres.push_back(sum);
    }
    // Four k-means rounds move each centre to the mean of its nearest samples; a centre with no
    // samples keeps its position.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::array<double, 3>> sums(centres.size(), {0, 0, 0});
        std::vector<double> counts(centres.size(), 0);
        for (const auto& s : samples) {
            const size_t best = Nearest(s, centres);
            for (size_t k = 0; k < 3; ++k) sums[best][k] += s[k];
            counts[best] += 1;
        }
        for (size_t k = 0; k < centres.size(); ++k)
            if (counts[k] > 0)
                for (size_t j = 0; j < 3; ++j) centres[k][j] = sums[k][j] / counts[k];
    }
    return centres;
}

void Put16(std::string& out, int v) {
    // Little-endian, as the BMP header fields require.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

}  // namespace

bool WritePicture(const Canvas& c, const std::vector<FixedColour>& fixed, const std::string& path) {
    std::array<Rgb8, 256> palette{};
    // Index 0 takes the colour of the reserved cells (near-black); keep it
    // exact as drawn, so the printed text's background matches the picture.
    Col black{};
    // The first reserved pixel in row order sets index 0; with no reserved pixels, index 0 stays
    // black.
    for (size_t i = 0; i < c.zero.size(); ++i)
        if (c.zero[i]) {
            black = c.px[i];
            break;
        }
    palette[0] = Rgb8{SixBitExact(black.r), SixBitExact(black.g), SixBitExact(black.b)};
    for (const FixedColour& f : fixed)
        palette[static_cast<size_t>(f.index)] =
            Rgb8{SixBitExact(f.col.r), SixBitExact(f.col.g), SixBitExact(f.col.b)};

    const std::vector<int> art = ArtIndices(fixed);
    std::vector<std::array<double, 3>> samples;
    samples.reserve(c.px.size());
    for (size_t i = 0; i < c.px.size(); ++i) {
        if (c.zero[i]) continue;
        const Col p = c.px[i];
        samples.push_back({Clamp01(p.r) * 255, Clamp01(p.g) * 255, Clamp01(p.b) * 255});
    }
    std::vector<std::array<double, 3>> centres = ChooseColours(samples, art.size());
    std::vector<std::array<double, 3>> shown;  // what the display will show
    // Art entries beyond the centres found get the colour for 0 and are left out of `shown`, so no
    // pixel maps to them. Entries of `shown` follow `art` order, so a position in `shown` is a
    // position in `art`.
    for (size_t k = 0; k < art.size(); ++k) {
        const std::array<double, 3> v = k < centres.size() ? centres[k] : std::array<double, 3>{};
        const Rgb8 e{SixBitExact(v[0] / 255), SixBitExact(v[1] / 255), SixBitExact(v[2] / 255)};
        palette[static_cast<size_t>(art[k])] = e;
        if (k < centres.size())
            shown.push_back(
                {static_cast<double>(e.r), static_cast<double>(e.g), static_cast<double>(e.b)});
    }

    // Map the pixels with a light ordered dither, which breaks up the steps of
    // long gradients without speckling flat areas.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> index(c.px.size(), 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y * kWidth + x);
            // Reserved pixels keep index 0 from the initial fill; if there are no art colours,
            // every pixel does.
            if (c.zero[i] || shown.empty()) continue;
            // The threshold becomes an offset of about -1.41 to +1.40 levels, added equally to all
            // three channels.
            const double d = (kBayer[y & 3][x & 3] / 16.0 - 0.47) * 3.0;
            const Col p = c.px[i];
            const std::array<double, 3> s{Clamp01(p.r) * 255 + d, Clamp01(p.g) * 255 + d,
                                          Clamp01(p.b) * 255 + d};
            index[i] = static_cast<uint8_t>(art[Nearest(s, shown)]);
        }
    }

    // Each row is padded to a multiple of four bytes; 320 already is one.
    const int rowLength = ((kWidth + 3) / 4) * 4;
    // 14-byte file header, 40-byte info header and 256 four-byte palette entries: 1078 bytes.
    const int pixelOffset = 14 + 40 + 256 * 4;
    const int fileSize = pixelOffset + rowLength * kHeight;
    std::string out;
    out.reserve(static_cast<size_t>(fileSize));
    out += "BM";
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    // Info header: its own size, width, a positive height (bottom-up rows), one plane, 8 bits per
    // pixel, no compression, the image size, resolution, 256 colours used and 0 important.
    Put32(out, 40);
    Put32(out, kWidth);
    Put32(out, kHeight);
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, rowLength * kHeight);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 256);
    Put32(out, 0);
    // Palette entries are stored blue, green, red, then a zero byte.
    for (const Rgb8& e : palette) {
        out.push_back(static_cast<char>(e.b));
        out.push_back(static_cast<char>(e.g));
        out.push_back(static_cast<char>(e.r));
        out.push_back(0);
    }
    // A positive height means rows are stored from the bottom, so the last canvas row goes first.
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x)
            out.push_back(static_cast<char>(index[static_cast<size_t>(y * kWidth + x)]));
        for (int pad = kWidth; pad < rowLength; ++pad) out.push_back(0);
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::cerr << "make_pictures: cannot create " << path << "\n";
        return false;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // The stream is closed before the second check, so errors while flushing are caught as well.
    file.close();
    if (!file) {
        std::cerr << "make_pictures: cannot write " << path << "\n";
        return false;
    }
    return true;
}
