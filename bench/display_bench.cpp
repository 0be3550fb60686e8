// Cost of the display services on their hot paths: a full-screen picture
// drawn pixel by pixel (with and without the logical window), one character
// cell of a piece, the host's conversion of the display to RGB, and the
// scaling of that into the window.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/common/layout.h"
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

// A rendered frame scaled into the window: the text screen (640 x 400) and
// mode 13 (320 x 200) into the 960 x 720 window and into full screen
// 1920 x 1080 (a 1440 x 1080 area).  Arguments: screen width, window width,
// window height.
void BM_ScaleEven(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 5 / 8;
    std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = i % 7 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    const int windowWidth = static_cast<int>(state.range(1));
    const int windowHeight = static_cast<int>(state.range(2));
    std::vector<uint32_t> window(static_cast<size_t>(windowWidth) *
                                 static_cast<size_t>(windowHeight));
    const DisplayArea area = FitDisplayArea(windowWidth, windowHeight);
    for (auto _ : state) {
        ScaleEven(frame.data(), width, height, window.data(), windowWidth, area);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_ScaleEven)
    ->Args({640, 960, 720})
    ->Args({320, 960, 720})
    ->Args({640, 1920, 1080})
    ->Args({320, 1920, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
