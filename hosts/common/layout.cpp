#include "hosts/common/layout.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

DisplayArea FitDisplayArea(int windowWidth, int windowHeight) {
    DisplayArea a;
    if (windowWidth <= 0 || windowHeight <= 0) return a;
    const int64_t w = windowWidth, h = windowHeight;
    if (w * 3 >= h * 4) {  // wider than 4:3: bars left and right
        a.height = windowHeight;
        a.width = static_cast<int>((h * 4 + 1) / 3);
        if (a.width > windowWidth) a.width = windowWidth;
    } else {  // taller: bars above and below
        a.width = windowWidth;
        a.height = static_cast<int>((w * 3 + 2) / 4);
        if (a.height > windowHeight) a.height = windowHeight;
    }
    a.x = (windowWidth - a.width) / 2;
    a.y = (windowHeight - a.height) / 2;
    return a;
}

namespace {

// A weight of 1 in fixed point; a destination pixel's weights add up to it.
constexpr uint32_t WeightOne = 256;

// One axis of the scaling: destination pixel d is made of the source pixels
// first[d], first[d] + 1, ... with the weights weights[start[d]] up to
// weights[start[d + 1] - 1].
struct Axis {
    std::vector<int> first;
    std::vector<std::size_t> start;
    std::vector<uint32_t> weights;
    int maxCount = 1;

    int Count(int d) const { return static_cast<int>(start[d + 1] - start[d]); }
    const uint32_t* Weights(int d) const { return &weights[start[d]]; }
};

Axis MakeAxis(int sourceSize, int destSize) {
    // On a common grid of sourceSize x destSize steps, source pixel s spans
    // [s * destSize, (s + 1) * destSize) and destination pixel d spans
    // [d * sourceSize, (d + 1) * sourceSize).
    const int64_t n = sourceSize, m = destSize;
    Axis a;
    a.first.resize(static_cast<std::size_t>(destSize));
    a.start.resize(static_cast<std::size_t>(destSize) + 1);
    std::vector<uint32_t> w;
    for (int d = 0; d < destSize; ++d) {
        const int64_t low = d * n, high = low + n;
        int s = static_cast<int>(low / m);
        const int last = static_cast<int>((high - 1) / m);
        // Rounding the running total keeps the sum of the weights exact.
        int64_t covered = 0;
        uint32_t given = 0;
        w.clear();
        for (int i = s; i <= last; ++i) {
            covered += std::min(high, (i + 1) * m) - std::max(low, i * m);
            const auto upTo = static_cast<uint32_t>((covered * WeightOne + n / 2) / n);
            w.push_back(upTo - given);
            given = upTo;
        }
        // A sliver too thin to weigh anything is left out, so that a pixel
        // inside one source pixel stays a plain copy of it.
        std::size_t begin = 0, end = w.size();
        while (end - begin > 1 && w[begin] == 0) ++begin, ++s;
        while (end - begin > 1 && w[end - 1] == 0) --end;
        a.first[static_cast<std::size_t>(d)] = s;
        a.start[static_cast<std::size_t>(d)] = a.weights.size();
        a.weights.insert(a.weights.end(), w.begin() + static_cast<std::ptrdiff_t>(begin),
                         w.begin() + static_cast<std::ptrdiff_t>(end));
        a.maxCount = std::max(a.maxCount, static_cast<int>(end - begin));
    }
    a.start[static_cast<std::size_t>(destSize)] = a.weights.size();
    return a;
}

// Weighted sum of pixels, all four channels at once: red with blue and alpha
// with green share a 32-bit word, each channel in 16 bits, which the weights
// (adding up to 256) never overflow.
struct Mix {
    uint32_t rb = WeightOne / 2 * 0x00010001u;
    uint32_t ag = WeightOne / 2 * 0x00010001u;

    void Add(uint32_t pixel, uint32_t weight) {
        rb += (pixel & 0x00FF00FFu) * weight;
        ag += ((pixel >> 8) & 0x00FF00FFu) * weight;
    }
    uint32_t Pixel() const { return ((rb >> 8) & 0x00FF00FFu) | (ag & 0xFF00FF00u); }
};

// One source row scaled across.
void ScaleRow(const uint32_t* source, const Axis& across, uint32_t* out, int width) {
    for (int x = 0; x < width; ++x) {
        const uint32_t* from = source + across.first[static_cast<std::size_t>(x)];
        const int count = across.Count(x);
        if (count == 1) {
            out[x] = *from;
            continue;
        }
        const uint32_t* w = across.Weights(x);
        Mix mix;
        for (int t = 0; t < count; ++t) mix.Add(from[t], w[t]);
        out[x] = mix.Pixel();
    }
}

}  // namespace

void ScaleEven(const uint32_t* source, int width, int height, uint32_t* dest, int destPitch,
               const DisplayArea& area) {
    if (area.width <= 0 || area.height <= 0 || width <= 0 || height <= 0) return;
    const Axis across = MakeAxis(width, area.width);
    const Axis down = MakeAxis(height, area.height);
    // The source rows scaled across, as many as one destination row needs.
    // A destination row needs consecutive source rows, from a first one that
    // never goes back, so row r can always live in slot r % slots.
    const auto rowLength = static_cast<std::size_t>(area.width);
    const int slots = down.maxCount;
    std::vector<uint32_t> rows(rowLength * static_cast<std::size_t>(slots));
    std::vector<int> rowInSlot(static_cast<std::size_t>(slots), -1);
    auto scaledRow = [&](int r) {
        const auto slot = static_cast<std::size_t>(r % slots);
        uint32_t* row = &rows[slot * rowLength];
        if (rowInSlot[slot] != r) {
            ScaleRow(source + static_cast<int64_t>(r) * width, across, row, area.width);
            rowInSlot[slot] = r;
        }
        return row;
    };

    std::vector<const uint32_t*> taps(static_cast<std::size_t>(slots));
    for (int y = 0; y < area.height; ++y) {
        uint32_t* line = dest + static_cast<int64_t>(area.y + y) * destPitch + area.x;
        const int first = down.first[static_cast<std::size_t>(y)];
        const int count = down.Count(y);
        if (count == 1) {
            std::memcpy(line, scaledRow(first), rowLength * sizeof(uint32_t));
            continue;
        }
        for (int t = 0; t < count; ++t) taps[static_cast<std::size_t>(t)] = scaledRow(first + t);
        const uint32_t* w = down.Weights(y);
        for (int x = 0; x < area.width; ++x) {
            Mix mix;
            for (int t = 0; t < count; ++t) mix.Add(taps[static_cast<std::size_t>(t)][x], w[t]);
            line[x] = mix.Pixel();
        }
    }
}
