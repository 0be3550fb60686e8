// Showing a full-screen picture from its file, and how fast whole games run
// on the headless machine, in simulated clock ticks per second of real time:
//   - BM_WholeGame: one game (PlayGame) in-process, from the first piece to
//     the full well, played by a small scripted player that places every
//     piece where it fills rows best; rows are removed, the level rises and
//     new level pictures are read, the sound is on;
//   - BM_SimSession: the zymolt-sim executable running a scripted session in
//     a copy of the game folder: start-up, menu, a game at level 5 with a key
//     every three ticks, the high scores and quitting.  This one includes
//     starting the process and reading the files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "game/game.h"
#include "hosts/sim/script.h"
#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/keynames.h"
#include "machine/recording.h"
#include "machine/replay.h"
#include "machine/sim_controls.h"
#include "pictures/showbmp.h"
#include "shell/shell.h"
#include "tables/tables.h"

namespace fs = std::filesystem;

namespace {

using namespace bench;

const std::string Up = NamedKeyText(NamedKey::Up);
const std::string Down = NamedKeyText(NamedKey::Down);
const std::string Left = NamedKeyText(NamedKey::Left);
const std::string Right = NamedKeyText(NamedKey::Right);

// ---- Pictures -------------------------------------------------------------------

// A full-screen picture from its file: read, palette, 64,000 pixels.
void BM_ShowPictureFullScreen(benchmark::State& state) {
    if (!GameFolderReady()) {
        state.SkipWithError(NoGameFolder);
        return;
    }
    InGameFolder folder;
    VirtualHost host;
    MachineStart(host, 12 * 3600.0, "");
    SetScreenMode(13);
    int16_t error = 0;
    for (auto _ : state) {
        ShowPicture("ZYMOLT.DA1", 0, 0, error);
        benchmark::DoNotOptimize(error);
    }
    if (error != 0) state.SkipWithError("the title picture could not be shown");
}
BENCHMARK(BM_ShowPictureFullScreen)->Unit(benchmark::kMicrosecond);

// ---- The scripted player ----------------------------------------------------

using Board = std::array<std::array<bool, 19>, 26>;  // [row][column], as Well

bool Filled(int piece, int i, int j, int rotation) {
    return PieceShape[piece][i][j][rotation] != 0;
}

// Whether the piece in `rotation` with its box at (row, column) covers a
// settled block or leaves the well's columns.
bool Collides(const Board& b, int piece, int rotation, int row, int column) {
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) {
            if (!Filled(piece, i, j, rotation)) continue;
            const int r = row + i - 1, c = column + j - 1;
            if (c < 2 || c > 15 || r > 25 || b[static_cast<size_t>(r)][static_cast<size_t>(c)])
                return true;
        }
    }
    return false;
}

// Rates a well after a lock: rows removed are good; cells cut off below a
// block (holes, where no rising piece can reach) and stacks that reach far
// down are bad.
int Rate(const Board& b, int removed) {
    int holes = 0, reach = 0, bumps = 0, previous = -1;
    for (int c = 2; c <= 15; ++c) {
        int lowest = 2;
        for (int r = 3; r <= 24; ++r)
            if (b[static_cast<size_t>(r)][static_cast<size_t>(c)]) lowest = r;
        for (int r = 3; r < lowest; ++r)
            if (!b[static_cast<size_t>(r)][static_cast<size_t>(c)]) ++holes;
        reach += lowest - 2;
        if (previous >= 0) bumps += std::abs(lowest - previous);
        previous = lowest;
    }
    return 100 * removed - 40 * holes - 3 * reach - 2 * bumps;
}

struct Plan {
    int rotation = 1;
    int column = 6;
    bool found = false;
};

// The best rotation and column for the current piece: turned at column 6,
// moved along its start row, risen until it stops.
Plan ChoosePlacement() {
    Board board{};
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 18; ++c)
            board[static_cast<size_t>(r)][static_cast<size_t>(c)] = Well[r][c] != 0;
    const int piece = CurrentPiece;
    const int startRow = BoxRow;
    Plan best;
    int bestRating = 0;
    for (int rotation = 1; rotation <= 4; ++rotation) {
        if (Collides(board, piece, rotation, startRow, 6)) continue;
        for (int column = 2; column <= 15; ++column) {
            // Every column on the way along the start row must be free.
            const int step = column > 6 ? 1 : -1;
            bool open = true;
            for (int c = 6; c != column && open; c += step)
                open = !Collides(board, piece, rotation, startRow, c + step);
            if (!open) continue;
            int row = startRow;
            while (row > 3 && !Collides(board, piece, rotation, row - 1, column)) --row;
            if (row >= 20) continue;  // it would end the game
            Board after = board;
            for (int i = 1; i <= 4; ++i)
                for (int j = 1; j <= 4; ++j)
                    if (Filled(piece, i, j, rotation))
                        after[static_cast<size_t>(row + i - 1)]
                             [static_cast<size_t>(column + j - 1)] = true;
            int removed = 0;
            for (int r = 1; r <= 20; ++r) {
                bool full = true;
                for (int c = 2; c <= 15; ++c)
                    full = full && after[static_cast<size_t>(r)][static_cast<size_t>(c)];
                if (!full) continue;
                ++removed;
                for (int h = r; h <= 20; ++h)
                    after[static_cast<size_t>(h)] = after[static_cast<size_t>(h + 1)];
                --r;  // look at the row that moved up into r
            }
            const int rating = Rate(after, removed);
            if (!best.found || rating > bestRating) {
                best = Plan{rotation, column, true};
                bestRating = rating;
            }
        }
    }
    return best;
}

// Looks at the game once a tick; when a new piece has come in, types the
// turns and moves that take it to its place and pushes it up.  After
// `pieces` pieces it stops playing and the well fills.
struct Player {
    VirtualHost* host = nullptr;
    int pieces = 0;
    int placed = 0;
    bool planned = false;
    int pushes = 18;  // Up presses for each piece

    void Look(double tick) {
        if (CurrentPiece != 0 && BoxRow >= 20 && !planned) {
            planned = true;
            const Plan plan = ChoosePlacement();
            if (plan.found) {
                const int turns = (plan.rotation - CurrentRotation + 4) % 4;
                for (int t = 0; t < turns; ++t) host->ScheduleKey(tick, Down);
                for (int c = 6; c < plan.column; ++c) host->ScheduleKey(tick, Right);
                for (int c = 6; c > plan.column; --c) host->ScheduleKey(tick, Left);
                // The key queue holds 15 presses: the pushes follow in two
                // groups.
                for (int u = 0; u < pushes; ++u) {
                    const int later = 1 + u / 9;  // nine pushes a tick
                    host->ScheduleKey(tick + later, Up);
                }
            }
            ++placed;
        } else if (BoxRow < 20) {
            planned = false;
        }
        if (placed < pieces) host->ScheduleAction(tick + 1, [this, tick] { Look(tick + 1); });
    }
};

void BM_WholeGame(benchmark::State& state) {
    if (!GameFolderReady()) {
        state.SkipWithError(NoGameFolder);
        return;
    }
    InGameFolder folder;
    const auto startLevel = static_cast<int16_t>(state.range(0));
    double ticks = 0;
    double rows = 0;
    for (auto _ : state) {
        VirtualHost host;
        host.maxTicks = 1e7;
        StartGameInProcess(host, startLevel);
        Player player{&host, 400};
        host.ScheduleAction(1, [&player] { player.Look(1); });
        const double start = host.Now();
        try {
            PlayGame();
        } catch (const ProgramEnded& ended) {
            state.SkipWithError(
                ("the game ended the program, status " + std::to_string(ended.status)).c_str());
            break;
        }
        ticks += host.Now() - start;
        rows += Lines;
    }
    ClearRandomControls();
    state.counters["ticks/s"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(ticks / TicksPerSecond, benchmark::Counter::kIsRate);
    state.counters["ticks/game"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
    state.counters["rows/game"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeGame)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The size of the recording of ten minutes of play (10,920 ticks): the same
// player at level 5 with the sound on, one game after another, pushing each
// piece up with the argument's number of Up presses after its turns and
// moves: 3 (some 4 keys a second, a quick person) or 18 (some 23 keys a
// second, far more than anyone types).  The time is that of recording the
// games and writing the file.
void BM_RecordingSize(benchmark::State& state) {
    if (!GameFolderReady()) {
        state.SkipWithError(NoGameFolder);
        return;
    }
    InGameFolder folder;
    constexpr double TenMinutes = 600 * TicksPerSecond;
    double bytes = 0, keys = 0;
    for (auto _ : state) {
        VirtualHost host;
        host.maxTicks = TenMinutes;
        MachineRecordSessions(true);
        StartGameInProcess(host, 5);
        Player player{&host, 100000, 0, false, static_cast<int>(state.range(0))};
        host.ScheduleAction(1, [&player] { player.Look(1); });
        int status = 0;
        try {
            for (;;) PlayGame();
        } catch (const ProgramEnded& ended) {
            status = ended.status;
        }
        MachineRecordSessions(false);
        const Recording recording = MachineRecording(status);
        bytes += static_cast<double>(EncodeRecording(recording).size());

        RecordingReader reader(recording);
        std::string key;
        while (reader.NextKey(key)) keys += key.empty() ? 0 : 1;
    }
    ClearRandomControls();
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    state.counters["keys"] = benchmark::Counter(keys, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecordingSize)->Arg(3)->Arg(9)->Arg(18)->Unit(benchmark::kMillisecond);

// ---- zymolt-sim ---------------------------------------------------------------

// The session: the menu's "1" once the title has played, level 5, then a key
// every three ticks (moves, turns and pushes from a fixed sequence) until Esc
// ends the game; a key leaves the high-score screen and "3" quits.
constexpr double SessionEsc = 2200;

std::string SessionScript() {
    std::ostringstream s;
    s << "200 key 1\n201 key 5\n";
    const char* const keys[] = {"Left", "Right", "Down", "Up", "Left", "Up"};
    uint32_t state = 12345;
    for (int tick = 210; tick < SessionEsc; tick += 3) {
        state = state * 1103515245u + 12345u;
        s << tick << " key " << keys[(state >> 16) % 6] << "\n";
    }
    s << SessionEsc << " key Esc\n"
      << SessionEsc + 40 << " key x\n"
      << SessionEsc + 80 << " key 3\n";
    return s.str();
}

// The same session in-process, to learn how many ticks it simulates.
double SessionTicks(const fs::path& folder, int& status) {
    // The session holds key presses only, read as zymolt-sim reads them.
    std::istringstream script(SessionScript());
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScript(script, events, error)) {
        status = -1;
        return 0;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    VirtualHost host;
    for (const ScriptEvent& event : events) host.ScheduleKey(event.tick, event.text);
    ClearRandomControls();
    status = RunZymolt(host, 12 * 3600.0, "");
    fs::current_path(previous);
    return host.Now();
}

void BM_SimSession(benchmark::State& state) {
    if (!GameFolderReady()) {
        state.SkipWithError(NoGameFolder);
        return;
    }
    ScratchGameFolder folder("zymolt-bench-");
    std::ofstream(folder.path() / "session.txt") << SessionScript();
    int status = -1;
    const double ticks = SessionTicks(folder.path(), status);
    if (status != 0) {
        state.SkipWithError("the session did not end by quitting");
        return;
    }
    const std::string command = std::string("'") + ZYMOLT_SIM_PATH + "' --dir '" +
                                folder.path().string() + "' --script '" +
                                (folder.path() / "session.txt").string() + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("zymolt-sim did not end the session with status 0");
            break;
        }
    }
    const double simulated = ticks * static_cast<double>(state.iterations());
    state.counters["ticks/s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(simulated / TicksPerSecond, benchmark::Counter::kIsRate);
    state.counters["ticks/run"] = ticks;
}
BENCHMARK(BM_SimSession)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
