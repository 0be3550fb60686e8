/*
 * Draws the ten scenery backdrops used behind the level pictures and holds the per-level Theme
 * table. DrawScene picks a scene by level number, and LevelTheme returns the matching Theme entry.
 * Each scene first fills the whole canvas through PaintAll, then layers shapes on top with the
 * shared helpers (beams, stars, ridges, fish, branches, crystals), so later calls cover earlier
 * ones. Every scene seeds its own Random with a fixed constant, so its picture is the same on
 * every run. Because every placement comes from that one sequence, adding, removing or reordering
 * a call that draws from `rnd` moves everything drawn after it. Most scenery sits to the right of
 * about x 130, where the level picture leaves the scene visible beside the well frame.
 */
#include "tools/make_pictures/scenes.h"

#include <cmath>
#include <vector>

namespace {

// Angles are in radians. Branch and Crystal negate the sine for y, so kPi / 2 points straight up
// the screen and -kPi / 2 points down.
constexpr double kPi = 3.14159265358979323846;

const Col kWhite = Rgb(255, 255, 255);

// Paints every pixel with the colour the function gives for it.
template <typename F>
void PaintAll(Canvas& c, F colourAt) {
    // Runs at full weight over every pixel, so it must come first in a scene; anything drawn
    // before it would be painted over.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) Blend(c, x, y, colourAt(x, y), 1);
}

// A soft beam of light falling from the top, leaning by `slope` pixels per row.
void LightBeam(Canvas& c, double x0, double slope, double width, Col col, double amount,
               double reach) {
    // `fade` falls from 1 on row 0 to 0 on row `reach`, and the break stops the loop there. With
    // reach 170, row 85 gets half strength and rows from 170 down are untouched.
    for (int y = 0; y < kHeight; ++y) {
        const double fade = Clamp01(1 - y / reach);
        if (fade <= 0) break;
        // The beam widens as it falls: at row 120 the half-width is twice `width`. With the
        // negative slopes the scenes pass, the centre drifts left, e.g. slope -0.5 moves it 50
        // pixels left over 100 rows.
        const double cx = x0 + slope * y, w = width * (1 + y / 120.0);
        // One extra column on each side catches pixels the beam only partly covers. `d` is
        // measured from each pixel's centre, hence the 0.5, and the squared falloff softens the
        // edges.
        for (int x = static_cast<int>(cx - w) - 1; x <= static_cast<int>(cx + w) + 1; ++x) {
            const double d = std::fabs(x + 0.5 - cx) / w;
            if (d < 1) AddLight(c, x, y, col, amount * fade * (1 - d) * (1 - d));
        }
    }
}

// Each star draws four values from `rnd` (x, y, brightness, tint amount), so `count` decides how
// far the shared sequence advances before the caller's next draws.
void Stars(Canvas& c, Random& rnd, int count, int yMax, Col tint) {
    for (int i = 0; i < count; ++i) {
        const double x = NextRange(rnd, 0, kWidth), y = NextRange(rnd, 0, yMax);
        const double b = NextUnit(rnd);
        const Col col = Mix(kWhite, tint, NextUnit(rnd) * 0.6);
        // About one star in thirty-three (brightness above 0.97) becomes a bright star with a glow
        // and a cross. The rest are single pixels at weights from 0.25 to 0.85.
        if (b > 0.97) {
            Glow(c, x, y, 6, col, 0.6);
            Line(c, x - 4, y, x + 4, y, 0.6, col, 0.5);
            Line(c, x, y - 4, x, y + 4, 0.6, col, 0.5);
            Blend(c, static_cast<int>(x), static_cast<int>(y), kWhite, 1);
        } else {
            Blend(c, static_cast<int>(x), static_cast<int>(y), col, 0.25 + 0.6 * b);
        }
    }
}

// A silhouette line: the ground height at each column, from layered noise.
double Ridge(double x, double base, double height, double scale, uint32_t seed) {
    // The noise is subtracted because y grows downwards, so a larger noise value lifts the ground.
    // The fixed 0.5 second coordinate turns the 2-D noise into a 1-D profile, and `scale`
    // stretches it sideways.
    return base - height * Fbm(x / scale, 0.5, 4, seed);
}

// Fills each column from its ridge height to the bottom, shading from `top` to `bottom`, then lays
// a half-strength `rim` over the crest pixel. Callers draw far layers first so that nearer ridges
// cover them.
void FillBelow(Canvas& c, double base, double height, double scale, uint32_t seed, Col top,
               Col bottom, Col rim) {
    for (int x = 0; x < kWidth; ++x) {
        const double h = Ridge(x, base, height, scale, seed);
        for (int y = static_cast<int>(h); y < kHeight; ++y) {
            // The denominator is one larger than the span, so t stays below 1 and the bottom row
            // never quite reaches `bottom`.
            const double t = Clamp01((y - h) / (kHeight - h + 1));
            double cover = 1;
            // The crest pixel is only partly covered: a ridge at h = 150.3 gives row 150 a
            // coverage of 0.7, which smooths the silhouette.
            if (y == static_cast<int>(h)) cover = 1 - (h - std::floor(h));
            Blend(c, x, y, Mix(top, bottom, t), cover);
        }
        Blend(c, x, static_cast<int>(h), rim, 0.5);
    }
}

void Fish(Canvas& c, double x, double y, double size, bool left, Col body, Col fin, double alpha) {
    // `dir` is -1 for a fish facing left. The tail triangle goes on the side opposite the facing
    // direction, and the eye goes towards the facing side.
    const double dir = left ? -1 : 1;
    Polygon(c,
            {{x - dir * size * 0.9, y},
             {x - dir * size * 1.6, y - size * 0.55},
             {x - dir * size * 1.5, y + size * 0.55}},
            fin, alpha);
    Ellipse(c, x, y, size, size * 0.45, body, alpha);
    // The eye never gets smaller than 0.6 pixels, so even the tiny shoal fish keep a visible eye.
    Disc(c, x + dir * size * 0.55, y - size * 0.1, std::max(0.6, size * 0.1), Rgb(10, 10, 20),
         alpha);
}

void Seaweed(Canvas& c, double x, double length, double phase, double width, Col col) {
    // Starts two rows below the bottom edge so the root is hidden. It then climbs `length` pixels
    // in 40 segments, tapering to 30 % of `width`.
    double px = x, py = kHeight + 2;
    for (int k = 1; k <= 40; ++k) {
        const double t = k / 40.0;
        const double ny = kHeight + 2 - length * t;
        // The sway grows with height (6 * t pixels at most), so the base stays put while the tip
        // waves. `phase` keeps neighbouring weeds out of step.
        const double nx = x + std::sin(t * 5 + phase) * 6 * t;
        Line(c, px, py, nx, ny, width * (1 - 0.7 * t), col, 0.95);
        px = nx;
        py = ny;
    }
}

void Bubble(Canvas& c, double x, double y, double r) {
    // The highlight sits up and to the left of the centre, and its radius never drops below 0.7 so
    // small bubbles still show it.
    Ring(c, x, y, r, 1, Rgb(190, 235, 255), 0.55);
    Disc(c, x - r * 0.35, y - r * 0.35, std::max(0.7, r * 0.25), kWhite, 0.7);
}

// Draws a recursive coral or tree branch. Each call draws one segment, then either ends in a
// lighter tip disc (depth 0) or spawns 2 or 3 shorter, thinner arms. Depth 3 therefore gives at
// most 1 + 3 + 9 + 27 = 40 segments.
void Branch(Canvas& c, Random& rnd, double x, double y, double angle, double length, double width,
            Col col, int depth) {
    const double x1 = x + std::cos(angle) * length, y1 = y - std::sin(angle) * length;
    Line(c, x, y, x1, y1, width, col);
    if (depth == 0) {
        Disc(c, x1, y1, width * 0.8, Mix(col, kWhite, 0.35));
        return;
    }
    // Draws come depth-first, in the order arm count, then each arm's angle and length, then that
    // arm's whole subtree. The shape of one arm therefore changes every arm after it.
    const int arms = NextInt(rnd, 2, 3);
    for (int i = 0; i < arms; ++i) {
        const double a = angle + NextRange(rnd, -0.6, 0.6);
        Branch(c, rnd, x1, y1, a, length * NextRange(rnd, 0.6, 0.85), width * 0.75, col, depth - 1);
    }
}

void Crystal(Canvas& c, double x, double y, double angle, double length, double width, Col col) {
    // An elongated six-sided prism seen from the side: two lit faces and a tip.
    const double ux = std::cos(angle), uy = -std::sin(angle);
    // `u` runs along the crystal's axis and `v` across it. The two faces share the edge from base0
    // through mid to tip, which gives the prism its ridge.
    const double vx = -uy, vy = ux;
    const double tipLen = width * 1.3;
    const Pt base1{x + vx * width, y + vy * width}, base2{x - vx * width, y - vy * width};
    const Pt top1{base1.x + ux * length, base1.y + uy * length};
    const Pt top2{base2.x + ux * length, base2.y + uy * length};
    const Pt mid{x + ux * length, y + uy * length};
    const Pt tip{x + ux * (length + tipLen), y + uy * (length + tipLen)};
    const Pt base0{x, y};
    // The glow is drawn before the faces so the faces sit on top of it. The lit face is whitened
    // and the shadowed one is darkened to 62 %.
    Glow(c, tip.x, tip.y, width * 5, col, 0.35);
    Polygon(c, {base1, top1, tip, mid, base0}, Mix(col, kWhite, 0.35), 0.92);
    Polygon(c, {base0, mid, tip, top2, base2}, col * 0.62, 0.92);
    Line(c, base0.x, base0.y, mid.x, mid.y, 0.8, Mix(col, kWhite, 0.7), 0.7);
    Line(c, mid.x, mid.y, tip.x, tip.y, 0.8, Mix(col, kWhite, 0.8), 0.8);
}

void Sparkle(Canvas& c, double x, double y, double r, Col col) {
    Glow(c, x, y, r * 1.6, col, 0.5);
    Line(c, x - r, y, x + r, y, 0.7, kWhite, 0.8);
    Line(c, x, y - r, x, y + r, 0.7, kWhite, 0.8);
}

void PineTree(Canvas& c, double x, double ground, double height, Col col) {
    // The trunk covers the lowest fifth of `height`. The first tier's base sits exactly at the
    // trunk's top (ground - 0.2 h), and the four tiers rise and narrow so the tip reaches 1.1 h
    // above the ground.
    Line(c, x, ground, x, ground - height * 0.2, height * 0.08, col * 0.7);
    for (int k = 0; k < 4; ++k) {
        const double top = ground - height * (0.35 + 0.2 * k) - height * 0.15;
        const double w = height * (0.32 - 0.06 * k);
        Polygon(c, {{x, top}, {x - w, top + height * 0.3}, {x + w, top + height * 0.3}}, col);
    }
}

// ---- The ten scenes -----------------------------------------------------------

void DeepSea(Canvas& c) {
    // Each scene's Random is seeded with its own constant, so it produces the same picture on
    // every run.
    Random rnd{0x5EA5EAu};
    PaintAll(c, [](int x, int y) {
        // Dividing by 199 makes t reach 1 on row 199.
        const double t = y / 199.0;
        Col base =
            Gradient({{0, Rgb(26, 110, 150)}, {0.45, Rgb(10, 52, 100)}, {1, Rgb(3, 14, 40)}}, t);
        const double caustic = Fbm(x / 18.0, y / 9.0, 3, 11);
        // Cubing the noise keeps only its peaks as bright caustic patches, and the (1 - t) factor
        // fades them out towards the sea floor.
        return base + Rgb(40, 90, 100) * (std::pow(caustic, 3) * (1 - t) * 0.6);
    });
    // Six beams fall from random points and lean left.
    for (int i = 0; i < 6; ++i)
        LightBeam(c, NextRange(rnd, 40, 330), NextRange(rnd, -0.5, -0.15), NextRange(rnd, 6, 14),
                  Rgb(150, 220, 255), 0.16, 170);
    // Distant shoal.
    for (int i = 0; i < 26; ++i)
        Fish(c, NextRange(rnd, 150, 320), 60 + 25 * std::sin(i * 0.7) + NextRange(rnd, -6, 6),
             NextRange(rnd, 2.2, 3.4), true, Rgb(30, 80, 120), Rgb(25, 70, 110), 0.8);
    // A jellyfish drifting up past the panel.
    const double jx = 298, jy = 52;
    // Five tentacles of fifteen segments each wave by a sine and fade towards their ends. They are
    // drawn before the bell so the bell covers their roots.
    Glow(c, jx, jy, 34, Rgb(200, 120, 255), 0.35);
    for (int k = 0; k < 5; ++k) {
        double px = jx - 8 + k * 4, py = jy + 2;
        for (int s = 1; s < 16; ++s) {
            const double nx = jx - 8 + k * 4 + std::sin(s * 0.5 + k) * 2.5, ny = jy + 2 + s * 2.6;
            Line(c, px, py, nx, ny, 1, Rgb(230, 160, 255), 0.55 * (1 - s / 16.0));
            px = nx;
            py = ny;
        }
    }
    Ellipse(c, jx, jy, 13, 9, Rgb(220, 150, 250), 0.75);
    Ellipse(c, jx - 4, jy - 4, 5, 3, kWhite, 0.35);
    // Sand and rocks on the floor.
    FillBelow(c, 190, 16, 50, 21, Rgb(96, 92, 70), Rgb(40, 40, 40), Rgb(160, 150, 110));
    // The seaweed comes after the sand so it stands in front of it, and the bubbles come last so
    // they float over everything.
    for (int i = 0; i < 14; ++i)
        Seaweed(c, NextRange(rnd, 140, 320), NextRange(rnd, 30, 80), NextRange(rnd, 0, 6),
                NextRange(rnd, 2, 4), Mix(Rgb(20, 120, 80), Rgb(60, 150, 60), NextUnit(rnd)));
    for (int i = 0; i < 30; ++i) {
        const double r = NextRange(rnd, 1.2, 4.5);
        Bubble(c, NextRange(rnd, 136, 320), NextRange(rnd, 10, 195), r);
    }
}

void CoralReef(Canvas& c) {
    Random rnd{0xC02A1u};
    PaintAll(c, [](int x, int y) {
        const double t = y / 199.0;
        const Col base =
            Gradient({{0, Rgb(70, 200, 215)}, {0.5, Rgb(25, 130, 170)}, {1, Rgb(10, 60, 110)}}, t);
        const double ripple = Fbm(x / 14.0, y / 6.0, 3, 7);
        return base + Rgb(60, 80, 60) * (std::pow(ripple, 4) * (1 - t));
    });
    for (int i = 0; i < 5; ++i)
        LightBeam(c, NextRange(rnd, 120, 340), NextRange(rnd, -0.4, -0.1), NextRange(rnd, 8, 16),
                  Rgb(255, 255, 220), 0.18, 200);
    FillBelow(c, 186, 12, 40, 5, Rgb(230, 205, 150), Rgb(150, 120, 80), Rgb(255, 240, 200));
    const Col corals[] = {Rgb(250, 95, 130), Rgb(255, 150, 70), Rgb(190, 90, 230),
                          Rgb(255, 210, 90)};
    // Nine corals are spaced about 21 pixels apart from x 140, with the colours cycling through
    // the four in `corals`. Each grows upwards from row 196 as a depth-3 Branch.
    for (int i = 0; i < 9; ++i) {
        const Col col = corals[i % 4];
        const double x = 140 + i * 21 + NextRange(rnd, -6, 6);
        Branch(c, rnd, x, 196, kPi / 2 + NextRange(rnd, -0.2, 0.2), NextRange(rnd, 12, 20), 5, col,
               3);
    }
    // Brain corals.
    for (int i = 0; i < 4; ++i) {
        const double x = NextRange(rnd, 150, 310), r = NextRange(rnd, 9, 15);
        Ellipse(c, x, 196, r * 1.3, r, Rgb(120, 200, 110));
        // Three rings at a quarter, half and three quarters of the radius give the brain-coral
        // grooves.
        for (int k = 1; k < 4; ++k) Ring(c, x, 196, r * k / 4.0, 1, Rgb(70, 140, 70), 0.7);
    }
    // Clownfish and friends.
    for (int i = 0; i < 9; ++i) {
        const double x = NextRange(rnd, 150, 310), y = NextRange(rnd, 36, 76);
        const double s = NextRange(rnd, 3.5, 6);
        const bool left = NextUnit(rnd) < 0.5;
        // `i % 3` picks the species in turn. Only the orange ones get the white stripe across the
        // body.
        if (i % 3 == 0) {
            Fish(c, x, y, s, left, Rgb(255, 130, 30), Rgb(255, 110, 20), 1);
            Line(c, x, y - s * 0.4, x, y + s * 0.4, 1.2, kWhite, 0.9);
        } else if (i % 3 == 1) {
            Fish(c, x, y, s, left, Rgb(250, 220, 40), Rgb(60, 90, 220), 1);
        } else {
            Fish(c, x, y, s, left, Rgb(70, 120, 255), Rgb(255, 220, 60), 1);
        }
    }
    for (int i = 0; i < 18; ++i)
        Bubble(c, NextRange(rnd, 136, 320), NextRange(rnd, 5, 190), NextRange(rnd, 1, 3));
}

void CrystalCave(Canvas& c) {
    Random rnd{0xC4157Au};
    PaintAll(c, [](int x, int y) {
        const double n = Fbm(x / 30.0, y / 22.0, 5, 3);
        // Cracks are the thin bands where this second noise lies within 0.02 of 0.5. Those pixels
        // are darkened to 55 %.
        const double cracks = std::fabs(Fbm(x / 16.0, y / 16.0, 3, 9) - 0.5);
        Col rock = Mix(Rgb(18, 12, 30), Rgb(70, 52, 96), n);
        if (cracks < 0.02) rock = rock * 0.55;
        return rock;
    });
    Glow(c, 235, 120, 110, Rgb(80, 40, 140), 0.5);
    const Col hues[] = {Rgb(80, 230, 255), Rgb(255, 90, 220), Rgb(160, 110, 255),
                        Rgb(90, 255, 190)};
    // Stalactites from the ceiling and clusters on the floor.
    for (int i = 0; i < 12; ++i) {
        const double x = NextRange(rnd, 140, 320);
        // Starts just above the top edge and points down (-kPi / 2), so these crystals hang from
        // the ceiling.
        Crystal(c, x, -2, -kPi / 2 + NextRange(rnd, -0.25, 0.25), NextRange(rnd, 10, 34),
                NextRange(rnd, 2.5, 4.5), hues[NextInt(rnd, 0, 3)]);
    }
    // Four floor clusters are spaced about 48 pixels apart. Each has five crystals of one hue and
    // fans up to 0.6 radians either side of vertical.
    for (int cluster = 0; cluster < 4; ++cluster) {
        const double x = 150 + cluster * 48 + NextRange(rnd, -8, 8);
        const Col col = hues[cluster % 4];
        for (int i = 0; i < 5; ++i)
            Crystal(c, x + NextRange(rnd, -10, 10), 202, kPi / 2 + NextRange(rnd, -0.6, 0.6),
                    NextRange(rnd, 14, 40), NextRange(rnd, 3, 6), col);
    }
    for (int i = 0; i < 24; ++i)
        Sparkle(c, NextRange(rnd, 136, 320), NextRange(rnd, 0, 200), NextRange(rnd, 1.5, 3.5),
                hues[NextInt(rnd, 0, 3)]);
}

void ForestCanopy(Canvas& c) {
    Random rnd{0xF0235u};
    PaintAll(c, [](int, int y) {
        return Gradient({{0, Rgb(170, 220, 120)}, {0.5, Rgb(60, 120, 60)}, {1, Rgb(12, 40, 22)}},
                        y / 199.0);
    });
    for (int i = 0; i < 5; ++i)
        LightBeam(c, NextRange(rnd, 150, 360), NextRange(rnd, -0.45, -0.2), NextRange(rnd, 5, 10),
                  Rgb(255, 250, 190), 0.25, 200);
    // Trunks, far ones paler.
    for (int i = 0; i < 7; ++i) {
        const double x = NextRange(rnd, 140, 320), w = NextRange(rnd, 4, 11);
        // `far` pales the bark towards the hazy green, so some trunks read as further away.
        const double far = NextUnit(rnd);
        const Col bark = Mix(Rgb(50, 34, 22), Rgb(110, 140, 100), far * 0.6);
        for (int y = 0; y < kHeight; ++y) {
            const double wob = std::sin(y / 23.0 + i) * 2;
            for (int dx = static_cast<int>(-w); dx <= static_cast<int>(w); ++dx) {
                // Shading falls across the trunk: about 0.97 on its left edge and 0.43 on its
                // right, plus some noise, so the light appears to come from the left.
                const double shade = 0.7 + 0.45 * (dx / w) * -0.6 + 0.15 * Noise(dx, y / 4.0, 3);
                Blend(c, static_cast<int>(x + wob) + dx, y, bark * shade, 0.95);
            }
        }
    }
    // Leaf masses along the top.
    for (int i = 0; i < 260; ++i) {
        const double x = NextRange(rnd, 130, 325);
        // Squaring the random value pushes most leaf masses towards the top. The y values run from
        // -5 to 65.
        const double y = std::pow(NextUnit(rnd), 2) * 70 - 5;
        const Col leaf = Mix(Rgb(30, 90, 30), Rgb(130, 200, 70), NextUnit(rnd));
        Ellipse(c, x, y, NextRange(rnd, 3, 7), NextRange(rnd, 2, 4), leaf, 0.9);
    }
    // Ferns on the forest floor.
    for (int i = 0; i < 9; ++i) {
        const double x = NextRange(rnd, 140, 320);
        // Seven fronds are spread 0.3 radians apart around vertical, each 26 pixels long, fanning
        // up from the bottom row.
        for (int k = -3; k <= 3; ++k) {
            const double a = kPi / 2 + k * 0.3;
            Line(c, x, 200, x + std::cos(a) * 26, 200 - std::sin(a) * 26, 2.2,
                 Mix(Rgb(20, 70, 25), Rgb(60, 130, 40), NextUnit(rnd)));
        }
    }
    // Fireflies.
    for (int i = 0; i < 22; ++i) {
        const double x = NextRange(rnd, 138, 318), y = NextRange(rnd, 40, 195);
        Glow(c, x, y, 7, Rgb(255, 240, 110), 0.7);
        Blend(c, static_cast<int>(x), static_cast<int>(y), Rgb(255, 255, 200), 1);
    }
}

void Sunset(Canvas& c) {
    Random rnd{0x5095E7u};
    // The horizon splits the sky gradient, which runs over rows 0 to 76, from the sea below it.
    const double horizon = 76;
    PaintAll(c, [&](int x, int y) {
        if (y < horizon) {
            return Gradient({{0, Rgb(44, 24, 84)},
                             {0.45, Rgb(170, 60, 120)},
                             {0.8, Rgb(250, 120, 90)},
                             {1, Rgb(255, 190, 100)}},
                            y / horizon);
        }
        const double t = (y - horizon) / (kHeight - horizon);
        Col sea = Gradient({{0, Rgb(120, 50, 90)}, {1, Rgb(30, 14, 46)}}, t);
        const double wave = Noise(x / 9.0, y * 1.3, 5);
        return sea + Rgb(80, 40, 40) * (wave * 0.25);
    });
    // Long thin clouds.
    for (int i = 0; i < 9; ++i) {
        const double y = NextRange(rnd, 8, 60), x = NextRange(rnd, 120, 320);
        const double len = NextRange(rnd, 30, 90);
        Line(c, x - len / 2, y, x + len / 2, y, NextRange(rnd, 2, 4), Rgb(255, 150, 150),
             0.35 + 0.25 * NextUnit(rnd));
    }
    // The sun, cut by bands towards the horizon.
    const double sx = 262, sy = horizon - 3, sr = 26;
    Glow(c, sx, sy, 110, Rgb(255, 150, 60), 0.55);
    // Drawing stops at the horizon row, so the lower part of the sun is never drawn.
    for (int y = static_cast<int>(sy - sr) - 1; y <= static_cast<int>(horizon); ++y) {
        // `band` is negative in the upper sun and grows from 0 at 0.2 radii above the centre. As
        // it grows, the period of the stripes shrinks from 9 to 6 rows and each gap widens from 1
        // to 4. For example, on row 73 band is about 0.25, giving a period of 8.25 and gaps 1.75
        // rows thick.
        const double band = (y - (sy - sr * 0.2)) / (sr * 0.8);
        bool gap = false;
        if (band > 0) {
            const double period = 9 - band * 3;
            gap = std::fmod(y - (sy - sr * 0.2), period) < 1 + band * 3;
        }
        if (gap) continue;
        for (int x = static_cast<int>(sx - sr) - 1; x <= static_cast<int>(sx + sr) + 1; ++x) {
            const double dx = x + 0.5 - sx, dy = y + 0.5 - sy;
            const double d = std::sqrt(dx * dx + dy * dy);
            const Col col = Gradient({{0, Rgb(255, 245, 150)}, {1, Rgb(255, 100, 80)}},
                                     Clamp01((y - (sy - sr)) / (2 * sr)));
            // Coverage ramps over the last pixel of the radius to smooth the sun's edge.
            Blend(c, x, y, col, Clamp01(sr - d + 0.5));
        }
    }
    // Mountains in front of the sun, two layers.
    FillBelow(c, horizon + 2, 16, 60, 41, Rgb(110, 50, 110), Rgb(110, 50, 110), Rgb(200, 90, 120));
    // The far layer goes first so the darker near ridge covers it.
    FillBelow(c, horizon + 2, 9, 35, 43, Rgb(60, 24, 70), Rgb(60, 24, 70), Rgb(140, 60, 100));
    // The sea below the horizon, with the sun's broken reflection.
    for (int y = static_cast<int>(horizon) + 1; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double t = (y - horizon) / (kHeight - horizon);
            Blend(c, x, y,
                  Gradient({{0, Rgb(110, 46, 90)}, {1, Rgb(26, 12, 40)}}, t) +
                      Rgb(30, 20, 30) * Noise(x / 7.0, y * 1.5, 9),
                  1);
        }
    for (int i = 0; i < 60; ++i) {
        const double y = NextRange(rnd, horizon + 3, 198);
        // The reflection widens with depth (10 pixels at the horizon plus 0.55 per row). Streaks
        // shorten the further they lie from the sun's column, so the glitter narrows to a path.
        const double spread = 10 + (y - horizon) * 0.55;
        const double x = sx + NextRange(rnd, -spread, spread);
        const double len = NextRange(rnd, 3, 12) * (1 - std::fabs(x - sx) / (spread + 1));
        Line(c, x - len, y, x + len, y, 1, Rgb(255, 200, 120), 0.8);
    }
    // Birds.
    for (int i = 0; i < 7; ++i) {
        const double x = NextRange(rnd, 150, 310), y = NextRange(rnd, 36, 62);
        const double s = NextRange(rnd, 2.5, 4.5);
        Line(c, x - s, y - s * 0.5, x, y, 1, Rgb(40, 16, 50));
        Line(c, x, y, x + s, y - s * 0.5, 1, Rgb(40, 16, 50));
    }
}

void DesertNight(Canvas& c) {
    Random rnd{0xDE5E27u};
    PaintAll(c, [](int x, int y) {
        const Col sky = Gradient(
            {{0, Rgb(6, 8, 30)}, {0.6, Rgb(24, 32, 84)}, {1, Rgb(70, 60, 120)}}, y / 199.0);
        const double haze = Fbm(x / 60.0, y / 25.0, 4, 17);
        return sky + Rgb(40, 30, 70) * (haze * haze * 0.5);
    });
    // Stars are kept to rows above 150 so they stay out of the dunes.
    Stars(c, rnd, 240, 150, Rgb(180, 200, 255));
    // The moon with its seas.
    const double mx = 298, my = 54;
    Glow(c, mx, my, 60, Rgb(180, 190, 255), 0.35);
    Disc(c, mx, my, 14, Rgb(240, 236, 210));
    for (int i = 0; i < 7; ++i)
        Disc(c, mx + NextRange(rnd, -8, 8), my + NextRange(rnd, -8, 8), NextRange(rnd, 1.5, 3.5),
             Rgb(200, 195, 175), 0.8);
    // Dunes, far to near.
    FillBelow(c, 150, 26, 70, 51, Rgb(90, 70, 120), Rgb(60, 50, 96), Rgb(150, 130, 190));
    FillBelow(c, 172, 22, 50, 52, Rgb(70, 50, 90), Rgb(40, 30, 66), Rgb(140, 110, 170));
    FillBelow(c, 192, 16, 40, 53, Rgb(46, 32, 62), Rgb(26, 18, 40), Rgb(120, 90, 140));
    // Cacti.
    const Col cactus = Rgb(22, 30, 44);
    const double cx[] = {176, 300, 232};
    const double ch[] = {44, 56, 28};
    // Each cactus is a trunk with one arm on each side. The left arm starts higher (0.45 to 0.75
    // of the height) than the right (0.35 to 0.6). Each arm is an upright stroke plus a horizontal
    // stroke joining it to the trunk.
    for (int i = 0; i < 3; ++i) {
        const double x = cx[i], base = 196, h = ch[i];
        Line(c, x, base, x, base - h, 7, cactus);
        Line(c, x - 9, base - h * 0.45, x - 9, base - h * 0.75, 5, cactus);
        Line(c, x - 9, base - h * 0.45, x, base - h * 0.45, 5, cactus);
        Line(c, x + 9, base - h * 0.35, x + 9, base - h * 0.6, 5, cactus);
        Line(c, x + 9, base - h * 0.35, x, base - h * 0.35, 5, cactus);
    }
    // A shooting star.
    GlowLine(c, 180, 20, 220, 36, 3, Rgb(200, 220, 255), 0.8);
    Line(c, 196, 26, 220, 36, 1, kWhite, 0.9);
}

void Aurora(Canvas& c) {
    Random rnd{0xA020CAu};
    PaintAll(c, [](int, int y) {
        return Gradient({{0, Rgb(2, 6, 22)}, {0.7, Rgb(8, 30, 50)}, {1, Rgb(20, 50, 70)}},
                        y / 199.0);
    });
    Stars(c, rnd, 220, 160, Rgb(200, 255, 230));
    // Curtains of light: each column glows above a wavy lower edge.
    for (int curtain = 0; curtain < 3; ++curtain) {
        const double base = 42 + curtain * 18;
        const uint32_t seed = 60u + static_cast<uint32_t>(curtain);
        for (int x = 0; x < kWidth; ++x) {
            // The curtain's lower edge is a sine roll plus a little noise. Each curtain sits 18
            // rows lower and rolls more slowly than the one before.
            const double edge = base + 18 * std::sin(x / (38.0 + curtain * 9) + curtain) +
                                10 * Fbm(x / 25.0, 0, 3, seed);
            // Squaring the fine noise makes thin vertical rays of uneven brightness within the
            // curtain.
            const double streak = 0.35 + 0.65 * std::pow(Fbm(x / 3.5, curtain, 2, seed + 9), 2);
            for (int y = 0; y < kHeight; ++y) {
                // `above` is positive above the edge. Pixels more than three rows below the edge
                // are skipped, and `lower` ramps in over those three rows.
                const double above = edge - y;
                if (above < -3) continue;
                const double lower = Clamp01(1 + above / 3);
                // Light decays exponentially above the edge, with scales of 26, 34 and 42 rows.
                // For example, curtain 0 at 26 rows above its edge gets e^-1, about 0.37.
                const double fall = std::exp(-std::max(0.0, above) / (26 + curtain * 8));
                const Col col = Gradient(
                    {{0, Rgb(120, 255, 150)}, {0.5, Rgb(40, 200, 160)}, {1, Rgb(170, 70, 220)}},
                    Clamp01(above / 70));
                // The light is added rather than blended, so overlapping curtains brighten each
                // other.
                AddLight(c, x, y, col, 0.42 * lower * fall * streak);
            }
        }
    }
    // Snowy mountains, pines, snowfield.
    FillBelow(c, 160, 44, 55, 71, Rgb(170, 190, 220), Rgb(60, 80, 110), Rgb(240, 250, 255));
    FillBelow(c, 186, 16, 30, 72, Rgb(210, 225, 240), Rgb(150, 170, 200), kWhite);
    for (int i = 0; i < 11; ++i) {
        const double x = 140 + i * 17 + NextRange(rnd, -5, 5);
        PineTree(c, x, 192 + NextRange(rnd, -3, 3), NextRange(rnd, 26, 44), Rgb(10, 30, 36));
    }
}

void Volcano(Canvas& c) {
    Random rnd{0xB01CA2u};
    PaintAll(c, [](int x, int y) {
        const Col sky = Gradient(
            {{0, Rgb(26, 6, 10)}, {0.55, Rgb(90, 22, 16)}, {1, Rgb(200, 70, 20)}}, y / 199.0);
        const double smoke = Fbm(x / 40.0, y / 20.0, 5, 23);
        return Mix(sky, Rgb(30, 22, 24), SmoothStep(0.45, 0.75, smoke) * 0.8);
    });
    // The mountain.
    const double peakX = 250, peakY = 48;
    Glow(c, peakX, peakY, 70, Rgb(255, 110, 30), 0.6);
    std::vector<Pt> cone{{120, 200}, {peakX - 14, peakY}, {peakX + 14, peakY}, {330, 200}};
    Polygon(c, cone, Rgb(34, 20, 22));
    for (int y = static_cast<int>(peakY); y < kHeight; ++y)
        for (int x = 120; x < kWidth; ++x) {
            const double n = Fbm(x / 12.0, y / 12.0, 3, 31);
            // Texture patches appear only where the noise exceeds 0.62; everywhere else the weight
            // is 0 and leaves the pixel as it was.
            Blend(c, x, y, Rgb(60, 40, 40), n > 0.62 ? 0.35 : 0);
        }
    // Lava rivers winding down from the crater.
    for (int river = 0; river < 4; ++river) {
        // The four rivers start 10.5 and 3.5 pixels either side of the peak. They spread outwards
        // by up to 0.825 pixels per 2-row step, with a sine wiggle, until they reach row 200.
        double x = peakX + (river - 1.5) * 7, y = peakY + 1;
        const double drift = (river - 1.5) * 0.55;
        while (y < 200) {
            const double nx = x + drift + std::sin(y / 9.0 + river * 2) * 1.2;
            const double ny = y + 2;
            // Each step is drawn three times, wide glow, then body, then a thin bright core, so
            // the core ends up on top.
            GlowLine(c, x, y, nx, ny, 6, Rgb(255, 90, 20), 0.35);
            Line(c, x, y, nx, ny, 2.2, Rgb(255, 170, 50));
            Line(c, x, y, nx, ny, 0.8, Rgb(255, 240, 150), 0.8);
            x = nx;
            y = ny;
        }
    }
    // The crater rim is drawn after the rivers so it covers where they begin.
    Ellipse(c, peakX, peakY + 1, 15, 3, Rgb(255, 200, 80));
    // Lava lake at the foot.
    for (int y = 184; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double n = Fbm(x / 10.0, y / 5.0, 4, 37);
            const double crack = std::fabs(n - 0.5);
            // Dark crust, glowing where it cracks.
            const double heat = 1 - SmoothStep(0.01, 0.06, crack);
            Blend(c, x, y, Mix(Rgb(40, 16, 14), Rgb(255, 140, 40), heat), 1);
        }
    // Embers rising.
    for (int i = 0; i < 50; ++i) {
        const double x = NextRange(rnd, 140, 320), y = NextRange(rnd, 0, 180);
        Glow(c, x, y, NextRange(rnd, 2, 5), Rgb(255, 140, 40), 0.9);
        Blend(c, static_cast<int>(x), static_cast<int>(y), Rgb(255, 230, 150), 0.9);
    }
}

void Lightning(Canvas& c, Random& rnd, double x, double y, double length, int depth) {
    double px = x, py = y;
    // Steps 5 to 11 rows down and up to 7 pixels sideways until the bolt has dropped `length` rows
    // or reached the bottom edge.
    while (py < y + length && py < kHeight) {
        const double nx = px + NextRange(rnd, -7, 7), ny = py + NextRange(rnd, 5, 11);
        GlowLine(c, px, py, nx, ny, depth == 0 ? 9 : 5, Rgb(150, 170, 255), 0.35);
        Line(c, px, py, nx, ny, depth == 0 ? 1.6 : 1, Rgb(235, 240, 255));
        // Each segment has a 16 % chance to fork a branch 35 % as long, and no branch forks past
        // depth 2. A 150-row main bolt thus gives branches of about 52 rows and then 18 rows.
        if (depth < 2 && NextUnit(rnd) < 0.16) Lightning(c, rnd, nx, ny, length * 0.35, depth + 1);
        px = nx;
        py = ny;
    }
}

void Storm(Canvas& c) {
    Random rnd{0x5702Au};
    PaintAll(c, [](int x, int y) {
        const double n = Fbm(x / 45.0, y / 18.0, 6, 41);
        const Col sky = Gradient({{0, Rgb(18, 20, 30)}, {1, Rgb(52, 60, 78)}}, y / 199.0);
        return Mix(sky, Rgb(110, 118, 136), SmoothStep(0.4, 0.85, n));
    });
    Lightning(c, rnd, 205, 0, 150, 0);
    // This bolt starts at depth 1, so it is drawn thinner and can fork only one level further.
    Lightning(c, rnd, 295, 10, 110, 1);
    // The sea.
    for (int y = 160; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Noise bends the sine so the wave crests wander. Only the tops of the crests (above
            // 0.9) get foam.
            const double crest = std::sin(x / 9.0 + y * 0.9 + Noise(x / 20.0, y / 3.0, 3) * 4);
            Col sea = Gradient({{0, Rgb(30, 44, 58)}, {1, Rgb(10, 16, 24)}}, (y - 160) / 40.0);
            if (crest > 0.9) sea = Mix(sea, Rgb(200, 215, 225), 0.6);
            Blend(c, x, y, sea, 1);
        }
    // A lighthouse on its rock, its beam cutting the rain.
    const double lx = 276, top = 62;
    Polygon(c, {{240, 200}, {250, 170}, {300, 168}, {314, 200}}, Rgb(20, 22, 28));
    Polygon(c, {{lx - 8, 170}, {lx - 5, top + 8}, {lx + 5, top + 8}, {lx + 8, 170}},
            Rgb(220, 220, 215));
    // Five red bands, 10 rows tall and 20 apart, are each inset by half a pixel more than the one
    // below to follow the tower's taper.
    for (int band = 0; band < 5; ++band)
        Polygon(c,
                {{lx - 7.8 + band * 0.5, 164 - band * 20.0},
                 {lx - 7.5 + band * 0.5, 154 - band * 20.0},
                 {lx + 7.5 - band * 0.5, 154 - band * 20.0},
                 {lx + 7.8 - band * 0.5, 164 - band * 20.0}},
                Rgb(200, 40, 40));
    FillRect(c, static_cast<int>(lx - 6), static_cast<int>(top), static_cast<int>(lx + 6),
             static_cast<int>(top + 7), Rgb(255, 240, 170));
    Polygon(c, {{lx - 8, top}, {lx, top - 8}, {lx + 8, top}}, Rgb(40, 40, 46));
    // The beam is a faint triangle from the lamp to x 136, widening to the left.
    Polygon(c, {{lx, top + 4}, {136, top - 30}, {136, top + 22}}, Rgb(255, 240, 180), 0.22);
    Glow(c, lx, top + 4, 26, Rgb(255, 240, 170), 0.7);
    // Rain.
    for (int i = 0; i < 420; ++i) {
        const double x = NextRange(rnd, 130, 330), y = NextRange(rnd, -10, 200);
        Line(c, x, y, x - 3, y + 9, 0.7, Rgb(170, 185, 210), 0.35);
    }
}

void Space(Canvas& c) {
    Random rnd{0x59ACEu};
    PaintAll(c, [](int x, int y) {
        const double n = Fbm(x / 50.0, y / 40.0, 6, 51);
        const double m = Fbm(x / 35.0 + 7, y / 30.0, 5, 53);
        Col col = Rgb(4, 4, 14);
        // Two independent noise fields add violet and blue nebulae on top of the near-black base.
        col = col + Rgb(120, 30, 110) * std::pow(SmoothStep(0.45, 0.8, n), 1.5);
        col = col + Rgb(30, 70, 150) * std::pow(SmoothStep(0.5, 0.85, m), 1.5);
        return col;
    });
    Stars(c, rnd, 320, 200, Rgb(255, 220, 200));
    // A ringed planet lit from the left.
    const double px = 284, py = 56, pr = 19;
    // Draws one half of the tilted ring. The back half (`front` false) comes before the planet and
    // the front half after it, so the planet hides the back and the front crosses its face.
    auto ring = [&](bool front) {
        for (int y = static_cast<int>(py - 14); y <= static_cast<int>(py + 14); ++y)
            for (int x = static_cast<int>(px - 50); x <= static_cast<int>(px + 50); ++x) {
                // The ring plane, tilted: an ellipse band.
                const double dx = (x + 0.5 - px), dy = (y + 0.5 - py) + dx * 0.18;
                const double d = std::sqrt(dx * dx / (38.0 * 38.0) + dy * dy / (7.5 * 7.5));
                if (d < 0.62 || d > 1) continue;
                if ((dy > 0) != front) continue;
                const double band = 0.6 + 0.4 * std::sin(d * 40);
                Blend(c, x, y, Mix(Rgb(200, 170, 120), Rgb(240, 220, 180), band), 0.85);
            }
    };
    ring(false);
    for (int y = static_cast<int>(py - pr) - 1; y <= static_cast<int>(py + pr) + 1; ++y)
        for (int x = static_cast<int>(px - pr) - 1; x <= static_cast<int>(px + pr) + 1; ++x) {
            const double dx = (x + 0.5 - px) / pr, dy = (y + 0.5 - py) / pr;
            const double d2 = dx * dx + dy * dy;
            // The small margin past 1 lets the edge pixels through for the antialiasing weight
            // below.
            if (d2 > 1.05) continue;
            const double nz = std::sqrt(std::max(0.0, 1 - d2));
            // `nz` treats the disc as a sphere. The light comes from the upper left, from the
            // negative dx and dy, with the 0.12 floor keeping the night side faintly visible.
            const double light = Clamp01(-0.6 * dx - 0.5 * dy + 0.6 * nz);
            const double bands = 0.5 + 0.5 * std::sin(dy * 9 + Noise(dx * 3, dy * 6, 5) * 2);
            const Col surface = Mix(Rgb(190, 110, 70), Rgb(240, 200, 140), bands);
            const double edge = Clamp01((1 - std::sqrt(d2)) * pr + 0.5);
            Blend(c, x, y, surface * (0.12 + 0.95 * light), edge);
        }
    ring(true);
    // A little moon and a comet.
    Disc(c, 180, 150, 7, Rgb(150, 160, 180));
    // An offset dark disc over the moon leaves a crescent.
    Disc(c, 183, 148, 6.5, Rgb(20, 20, 40), 0.7);
    GlowLine(c, 300, 120, 250, 170, 6, Rgb(120, 200, 255), 0.35);
    Line(c, 296, 124, 250, 170, 1, Rgb(200, 240, 255), 0.5);
    Glow(c, 300, 120, 8, Rgb(200, 240, 255), 0.9);
    // A distant galaxy.
    for (int i = 0; i < 220; ++i) {
        // The radius grows about 2.2 pixels per radian over two turns. A random half of the points
        // is rotated by kPi to make the second arm, and the spiral is squashed to a flat oval.
        const double a = NextRange(rnd, 0, 4 * kPi), r = a * 2.2 + NextRange(rnd, -2, 2);
        const double arm = NextUnit(rnd) < 0.5 ? 0 : kPi;
        const double gx = 170 + std::cos(a + arm) * r * 1.3, gy = 60 + std::sin(a + arm) * r * 0.6;
        Blend(c, static_cast<int>(gx), static_cast<int>(gy), Rgb(220, 200, 255), 0.5);
    }
    Glow(c, 170, 60, 12, Rgb(255, 230, 200), 0.8);
}

// One entry for each level, looked up as level - 1 and in the same order as the scenes in
// DrawScene.
const Theme kThemes[kLevels] = {
    {"DEEP SEA", "DEEP SEA", Rgb(0, 4, 12), Rgb(40, 96, 130), Rgb(110, 230, 255),
     Rgb(170, 230, 255), Rgb(4, 18, 36), Rgb(60, 160, 255), 0.10, Rgb(180, 250, 255)},
    {"CORAL REEF", "CORAL REEF", Rgb(0, 8, 14), Rgb(224, 120, 110), Rgb(255, 210, 120),
     Rgb(255, 230, 200), Rgb(8, 36, 56), Rgb(255, 150, 120), 0.08, Rgb(255, 240, 170)},
    {"CRYSTAL CAVE", "CRYSTALS", Rgb(6, 2, 12), Rgb(110, 80, 150), Rgb(120, 240, 255),
     Rgb(220, 190, 255), Rgb(14, 8, 26), Rgb(190, 120, 255), 0.10, Rgb(200, 255, 255)},
    {"FOREST", "FOREST", Rgb(2, 8, 2), Rgb(110, 80, 50), Rgb(230, 255, 120), Rgb(230, 255, 190),
     Rgb(10, 28, 12), Rgb(160, 220, 90), 0.08, Rgb(250, 255, 170)},
    {"SUNSET", "SUNSET", Rgb(10, 2, 10), Rgb(190, 80, 110), Rgb(255, 200, 110), Rgb(255, 220, 190),
     Rgb(36, 12, 40), Rgb(255, 140, 90), 0.10, Rgb(255, 245, 180)},
    {"DESERT NIGHT", "DESERT", Rgb(2, 2, 12), Rgb(130, 110, 160), Rgb(255, 230, 160),
     Rgb(230, 220, 255), Rgb(10, 10, 30), Rgb(150, 150, 255), 0.08, Rgb(255, 250, 210)},
    {"AURORA", "AURORA", Rgb(0, 6, 10), Rgb(140, 170, 200), Rgb(140, 255, 190), Rgb(210, 255, 235),
     Rgb(4, 18, 28), Rgb(120, 255, 200), 0.08, Rgb(210, 255, 230)},
    {"VOLCANO", "VOLCANO", Rgb(8, 0, 0), Rgb(120, 50, 40), Rgb(255, 160, 50), Rgb(255, 210, 170),
     Rgb(30, 8, 6), Rgb(255, 120, 40), 0.10, Rgb(255, 250, 170)},
    {"STORM", "STORM", Rgb(2, 4, 8), Rgb(110, 120, 140), Rgb(200, 220, 255), Rgb(220, 230, 245),
     Rgb(12, 16, 24), Rgb(170, 190, 255), 0.06, Rgb(230, 240, 255)},
    {"DEEP SPACE", "SPACE", Rgb(0, 0, 6), Rgb(120, 100, 170), Rgb(255, 170, 255),
     Rgb(235, 215, 255), Rgb(10, 6, 26), Rgb(220, 140, 255), 0.08, Rgb(255, 230, 255)},
};

}  // namespace

const Theme& LevelTheme(int level) {
    // Out-of-range levels are clamped: 0 or below gives the first theme, and anything above
    // kLevels gives the last.
    if (level < 1) level = 1;
    if (level > kLevels) level = kLevels;
    return kThemes[level - 1];
}

void DrawScene(Canvas& c, int level) {
    // Level 10, and any level outside 1 to 9, falls through to Space.
    switch (level) {
        case 1:
            DeepSea(c);
            break;
        case 2:
            CoralReef(c);
            break;
        case 3:
            CrystalCave(c);
            break;
        case 4:
            ForestCanopy(c);
            break;
        case 5:
            Sunset(c);
            break;
        case 6:
            DesertNight(c);
            break;
        case 7:
            Aurora(c);
            break;
        case 8:
            Volcano(c);
            break;
        case 9:
            Storm(c);
            break;
        default:
            Space(c);
            break;
    }
}
