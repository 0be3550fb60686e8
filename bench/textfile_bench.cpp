// Reading text files line by line through text file number 1:
//   - BM_ReadDeliveredTable: the 40 lines of the delivered high-score table,
//     open to close, as every load of the table does;
//   - BM_ReadLinesToTheEnd: a file of short lines (the argument in MiB) read
//     to its end, in bytes per second; the file is read as a stream, so the
//     figure holds for any size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "machine/host.h"

namespace fs = std::filesystem;

static void BM_ReadDeliveredTable(benchmark::State& state) {
    const fs::path table = fs::path(ZYMOLT_GAME_DIR) / "ZYMOLT.DA4";
    if (!fs::exists(table)) {
        state.SkipWithError("the staged game folder is missing: build the game_folder target");
        return;
    }
    VirtualHost host;
    MachineStart(host, 12 * 3600.0, "");
    const std::string name = table.string();
    for (auto _ : state) {
        OpenTextFile(name, TextFileMode::Read);
        for (int line = 1; line <= 40; ++line) benchmark::DoNotOptimize(ReadTextLine());
        CloseTextFile();
    }
}
BENCHMARK(BM_ReadDeliveredTable)->Unit(benchmark::kMicrosecond);

static void BM_ReadLinesToTheEnd(benchmark::State& state) {
    const fs::path file = fs::temp_directory_path() / "zymolt-bench-lines.txt";
    const auto bytes = static_cast<size_t>(state.range(0)) << 20;
    {
        std::ofstream out(file, std::ios::binary);
        const std::string line = " 1250 \r\n";
        for (size_t written = 0; written < bytes; written += line.size()) out << line;
    }
    VirtualHost host;
    MachineStart(host, 12 * 3600.0, "");
    const std::string name = file.string();
    for (auto _ : state) {
        OpenTextFile(name, TextFileMode::Read);
        while (EndOfTextFile() == 0) benchmark::DoNotOptimize(ReadTextLine());
        CloseTextFile();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file)));
    std::error_code ec;
    fs::remove(file, ec);
}
BENCHMARK(BM_ReadLinesToTheEnd)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);
