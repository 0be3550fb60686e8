// Cost of the display services on their hot paths: a full-screen picture
// drawn pixel by pixel (with and without the logical window), one character
// cell of a piece, and the host's conversion of the display to RGB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/vga.h"

namespace {

void StartGraphics(VirtualHost& host) {
    MachineStart(host, 12 * 3600.0, "");
    SetScreenMode(13);
}

void BM_SetPixelFullPicture(benchmark::State& state) {
    VirtualHost host;
    StartGraphics(host);
    const bool window = state.range(0) != 0;
    if (window) SetLogicalWindow(639, 399);
    const int width = window ? 640 : 320;
    const int height = window ? 400 : 200;
    for (auto _ : state) {
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) SetPixel(x, y, static_cast<int16_t>(x ^ y));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_SetPixelFullPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PrintLinePieceCell(benchmark::State& state) {
    VirtualHost host;
    StartGraphics(host);
    const std::string block(1, '\xDB');
    for (auto _ : state) {
        MoveCursor(10, 8);
        PrintLine(block);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintLinePieceCell);

void BM_RenderVga(benchmark::State& state) {
    VirtualHost host;
    MachineStart(host, 12 * 3600.0, "");
    SetScreenMode(static_cast<int16_t>(state.range(0)));
    std::vector<uint32_t> out(MaxRenderPixels);
    int width = 0, height = 0;
    for (auto _ : state) {
        RenderVga(vga, out.data(), width, height);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RenderVga)->Arg(0)->Arg(13)->Unit(benchmark::kMicrosecond);

}  // namespace
