// How much faster than real time a scripted run goes: the virtual host waits
// through a long WaitTicks, tick by tick, through the machine's clock.
#include <benchmark/benchmark.h>

#include "hosts/sim/virtual_host.h"
#include "machine/host.h"
#include "machine/lowlevel.h"

static void BM_VirtualHostWaitTicks(benchmark::State& state) {
    const auto ticks = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        VirtualHost host;
        host.maxTicks = static_cast<double>(ticks) + 10;
        MachineStart(host, 12 * 3600.0, "");
        WaitTicks(ticks);
        benchmark::DoNotOptimize(host.Now());
    }
    const double simulated = static_cast<double>(ticks) * static_cast<double>(state.iterations());
    state.counters["ticks/s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // Simulated seconds per second of real time.
    state.counters["x_realtime"] =
        benchmark::Counter(simulated / TicksPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VirtualHostWaitTicks)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same wait with a pending script event far ahead, so every wait also
// looks at the timetable.
static void BM_VirtualHostWaitTicksWithTimetable(benchmark::State& state) {
    const auto ticks = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        VirtualHost host;
        host.maxTicks = static_cast<double>(ticks) + 10;
        for (int i = 0; i < 100; ++i) host.ScheduleKey(static_cast<double>(ticks) + 5, "a");
        MachineStart(host, 12 * 3600.0, "");
        WaitTicks(ticks);
        benchmark::DoNotOptimize(host.Now());
    }
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(ticks) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VirtualHostWaitTicksWithTimetable)->Arg(100000)->Unit(benchmark::kMillisecond);
