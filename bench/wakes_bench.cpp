// How often the host wakes the program, per second of program time, on the
// screens that wait for a key and in a game.  The whole program runs in
// process on the virtual host, which counts every wait that moved its clock:
// on a real host each of those is a sleep and a wake-up.  A waiting screen is
// watched for 10,000 seconds with no key; a game (PlayGame in process, sound
// on, no one playing) for 100 ticks from its start.
//
//   zymolt_bench --benchmark_filter=HostWakes
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "game/game.h"
#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/sim_controls.h"
#include "shell/shell.h"
#include "tables/tables.h"

namespace fs = std::filesystem;

namespace {

using namespace bench;

struct WakesCase {
    // Keys from the start: the start-up pauses cut short, then the way to
    // the screen.
    std::vector<std::pair<double, std::string>> keys;
    double watchFrom;  // ticks; the screen is up and waiting by then
    double span;       // ticks watched
};

// Status of a run stopped by the benchmark's own action.
constexpr int Watched = 77;

void BM_HostWakes(benchmark::State& state, const WakesCase& c) {
    if (!GameFolderReady()) {
        state.SkipWithError(NoGameFolder);
        return;
    }
    ScratchGameFolder folder("zymolt-wakes-");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    long long wakes = 0;
    for (auto _ : state) {
        VirtualHost host;
        for (const auto& [tick, key] : c.keys) host.ScheduleKey(tick, key);
        long long atStart = 0;
        host.ScheduleAction(c.watchFrom, [&] { atStart = host.wakes; });
        host.ScheduleAction(c.watchFrom + c.span, [&] {
            wakes = host.wakes - atStart;
            throw ProgramEnded{Watched};
        });
        ClearRandomControls();
        if (RunZymolt(host, 12 * 3600.0, "") != Watched) {
            state.SkipWithError("the run ended before the watch did");
            break;
        }
    }
    fs::current_path(previous);
    const double seconds = c.span / TicksPerSecond;
    // The wakes within the span, the one that ends it included.
    state.counters["wakes/s"] = static_cast<double>(wakes) / seconds;
    state.counters["ticks/s"] = TicksPerSecond;
}

const std::vector<std::pair<double, std::string>> ToTitle = {{5, "x"}, {6, "y"}};

std::vector<std::pair<double, std::string>> Then(std::vector<std::pair<double, std::string>> more) {
    std::vector<std::pair<double, std::string>> keys = ToTitle;
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

constexpr double TenThousandSeconds = 10000 * TicksPerSecond;

// A game from its first piece at the level given (10 is reached only by
// playing, so the game is started in process).
void BM_HostWakesInGame(benchmark::State& state) {
    if (!GameFolderReady()) {
        state.SkipWithError(NoGameFolder);
        return;
    }
    ScratchGameFolder folder("zymolt-wakes-");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    constexpr double Span = 100;
    long long wakes = 0;
    for (auto _ : state) {
        VirtualHost host;
        StartGameInProcess(host, static_cast<int16_t>(state.range(0)));
        const double start = host.Now();
        long long atStart = 0;
        host.ScheduleAction(start + 5, [&] { atStart = host.wakes; });
        host.ScheduleAction(start + 5 + Span, [&] {
            wakes = host.wakes - atStart;
            throw ProgramEnded{Watched};
        });
        try {
            PlayGame();
            state.SkipWithError("the game ended before the watch did");
            break;
        } catch (const ProgramEnded& ended) {
            if (ended.status != Watched) {
                state.SkipWithError("the game ended the program");
                break;
            }
        }
    }
    ClearRandomControls();
    fs::current_path(previous);
    state.counters["wakes/s"] = static_cast<double>(wakes) / (Span / TicksPerSecond);
    state.counters["ticks/s"] = TicksPerSecond;
}

}  // namespace

BENCHMARK_CAPTURE(BM_HostWakes, TitleMenu, WakesCase{ToTitle, 300, TenThousandSeconds})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostWakes, HighScoreScreen,
                  WakesCase{Then({{100, "2"}}), 300, TenThousandSeconds})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostWakes, LevelChoice, WakesCase{Then({{100, "1"}}), 300, TenThousandSeconds})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostWakesInGame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
