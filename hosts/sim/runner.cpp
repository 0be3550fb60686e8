#include "hosts/sim/runner.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "hosts/common/run.h"
#include "hosts/sim/script.h"
#include "hosts/sim/snapshot.h"
#include "hosts/sim/virtual_host.h"
#include "machine/cp437.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

static const char* const SimUsage =
    "usage: zymolt-sim [--dir DIR] [--script FILE] [--random LIST] [--seed N]\n"
    "                  [--start-time HH:MM:SS] [--max-ticks N] [--max-seconds S]\n"
    "                  [--tones FILE]\n"
    "                  [--] [command tail words...]\n"
    "\n"
    "Runs the program headless on a virtual clock, with input from a script.\n"
    "\n"
    "  --dir DIR             the program's current directory (default: this one)\n"
    "  --script FILE         input script, one `TICK ACTION [ARG]` a line:\n"
    "                          key K, type TEXT, shot FILE.png, cells FILE.json\n"
    "  --random LIST         comma-separated values in [0, 1) that the random\n"
    "                        generator hands out first\n"
    "  --seed N              seed of the random generator after them\n"
    "  --start-time HH:MM:SS time of day at the start (default 12:00:00)\n"
    "  --max-ticks N         stop with status 124 after N ticks (default 200000)\n"
    "  --max-seconds S       stop with status 125 after S seconds of real time\n"
    "                        (default: no limit)\n"
    "  --tones FILE          write every tone: start tick, frequency, duration\n"
    "  --help                this text\n"
    "\n"
    "Words that are not options, and everything after --, form the program's\n"
    "command tail.  When the program ends in text mode its screen is written to\n"
    "standard output; the exit status is the program's.\n";

namespace {

bool ParseWholeNumber(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && ptr == end;
}

// An output path relative to the directory zymolt-sim started in.
std::string FromStartDirectory(const fs::path& start, const std::string& name) {
    fs::path p(name);
    return (p.is_absolute() ? p : start / p).string();
}

// The longest --max-seconds: a day.
constexpr double MaxRealSeconds = 86400;

// The real-time limit is a timer signal whose handler says why and ends the
// process at once, so it also stops a program that never waits (and so never
// moves the virtual clock) or that is stuck in a system call.
char timeLimitMessage[128];
size_t timeLimitMessageLength = 0;

void StopAtTimeLimit(int) {
    // Only calls that are safe in a signal handler.
    [[maybe_unused]] const ssize_t written =
        ::write(STDERR_FILENO, timeLimitMessage, timeLimitMessageLength);
    ::_exit(SimTimeLimitStatus);
}

void StartTimeLimit(double seconds) {
    const int n = std::snprintf(timeLimitMessage, sizeof timeLimitMessage,
                                "zymolt-sim: the program did not end within %g seconds of real "
                                "time\n",
                                seconds);
    timeLimitMessageLength =
        std::min(static_cast<size_t>(std::max(n, 0)), sizeof timeLimitMessage - 1);
    struct sigaction action {};
    action.sa_handler = StopAtTimeLimit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    const auto micros = static_cast<long long>(seconds * 1e6);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(micros / 1000000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    if (micros <= 0) timer.it_value.tv_usec = 1;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void StopTimeLimit() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

// A failure of the runner itself during the run (an output file that cannot
// be written); it ends the run.
struct RunnerFailure {
    std::string message;
};

}  // namespace

bool ParseStartTime(const std::string& text, double& secondsOfDay) {
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return false;
    const std::string hh = text.substr(0, first);
    const std::string mm = text.substr(first + 1, second - first - 1);
    const std::string ss = text.substr(second + 1);
    uint64_t h = 0, m = 0;
    double s = 0;
    const size_t secondDigits = std::min(ss.find('.'), ss.size());
    if (hh.size() > 2 || mm.size() > 2 || secondDigits == 0 || secondDigits > 2 ||
        !ParseWholeNumber(hh, h) || !ParseWholeNumber(mm, m) || !ParseDecimal(ss, s))
        return false;
    if (h > 23 || m > 59 || s >= 60) return false;
    secondsOfDay = static_cast<double>(h * 3600 + m * 60) + s;
    return true;
}

static bool ParseRandomList(const std::string& text, std::vector<float>& fractions) {
    std::vector<float> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0;
        if (!ParseDecimal(item, value)) return false;
        // The generator hands out singles: the value must stay below 1 as one.
        const auto single = static_cast<float>(value);
        if (!(single >= 0.0f && single < 1.0f)) return false;
        values.push_back(single);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    fractions = std::move(values);
    return true;
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                     std::string& error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            options.tail.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            options.help = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string name = arg, value;
        bool haveValue = false;
        if (const size_t equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            haveValue = true;
        }
        static const char* const valued[] = {"--dir",         "--script",     "--random",
                                             "--seed",        "--start-time", "--max-ticks",
                                             "--max-seconds", "--tones"};
        bool known = false;
        for (const char* v : valued) known = known || name == v;
        if (!known) {
            error = "unknown option " + name;
            return false;
        }
        if (!haveValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }

        if (name == "--dir") {
            options.dir = value;
        } else if (name == "--script") {
            options.script = value;
        } else if (name == "--tones") {
            options.tonesFile = value;
        } else if (name == "--random") {
            if (!ParseRandomList(value, options.randomFractions)) {
                error = "--random needs comma-separated numbers from 0 up to (not including) 1: " +
                        value;
                return false;
            }
        } else if (name == "--seed") {
            if (!ParseWholeNumber(value, options.seed)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615: " + value;
                return false;
            }
            options.seedGiven = true;
        } else if (name == "--start-time") {
            if (!ParseStartTime(value, options.startSecondsOfDay)) {
                error = "--start-time needs a time of day HH:MM:SS: " + value;
                return false;
            }
        } else if (name == "--max-ticks") {
            if (!ParseDecimal(value, options.maxTicks) || options.maxTicks <= 0) {
                error = "--max-ticks needs a number of ticks above 0: " + value;
                return false;
            }
        } else if (name == "--max-seconds") {
            if (!ParseDecimal(value, options.maxSeconds) || options.maxSeconds <= 0 ||
                options.maxSeconds > MaxRealSeconds) {
                error = "--max-seconds needs a number of seconds above 0 (at most a day): " + value;
                return false;
            }
        }
        if ((name == "--dir" || name == "--script" || name == "--tones") && value.empty()) {
            error = name + " needs a name";
            return false;
        }
    }
    return true;
}

int SimMain(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(args, options, error)) {
        std::fprintf(stderr, "zymolt-sim: %s\n%s", error.c_str(), SimUsage);
        return SimUsageStatus;
    }
    if (options.help) {
        std::fputs(SimUsage, stdout);
        return 0;
    }

    // Everything named on the command line or in the script is found from
    // the directory zymolt-sim started in, whatever --dir says.
    std::error_code ec;
    const fs::path startDir = fs::current_path(ec);
    if (ec) {
        std::fprintf(stderr, "zymolt-sim: cannot tell the current directory: %s\n",
                     ec.message().c_str());
        return SimUsageStatus;
    }

    std::vector<ScriptEvent> events;
    if (!options.script.empty()) {
        std::ifstream in(FromStartDirectory(startDir, options.script), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zymolt-sim: cannot read the script %s: %s\n",
                         options.script.c_str(), std::strerror(errno));
            return SimUsageStatus;
        }
        if (!ParseScript(in, events, error)) {
            std::fprintf(stderr, "zymolt-sim: script %s, %s\n", options.script.c_str(),
                         error.c_str());
            return SimUsageStatus;
        }
    }

    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) {
        std::fprintf(stderr, "zymolt-sim: cannot change to the directory %s: %s\n",
                     options.dir.c_str(), std::strerror(errno));
        return SimUsageStatus;
    }

    VirtualHost host;
    host.maxTicks = options.maxTicks;
    for (const ScriptEvent& event : events) {
        switch (event.action) {
            case ScriptAction::Key:
                host.ScheduleKey(event.tick, event.text);
                break;
            case ScriptAction::Type:
                host.ScheduleText(event.tick, event.text);
                break;
            case ScriptAction::CtrlC:
                host.ScheduleBreak(event.tick, BreakKey::CtrlC);
                break;
            case ScriptAction::CtrlBreak:
                host.ScheduleBreak(event.tick, BreakKey::CtrlBreak);
                break;
            case ScriptAction::Shot:
            case ScriptAction::Cells: {
                const std::string path = FromStartDirectory(startDir, event.text);
                const bool shot = event.action == ScriptAction::Shot;
                host.ScheduleAction(event.tick, [path, shot] {
                    std::string problem;
                    const bool written = shot ? WriteShotPng(vga, path, problem)
                                              : WriteTextFile(path, CellsJson(vga), problem);
                    if (!written) throw RunnerFailure{problem};
                });
                break;
            }
        }
    }

    ClearRandomControls();
    if (!options.randomFractions.empty()) ScriptRandomFractions(options.randomFractions);
    if (options.seedGiven) ForceRandomSeed(options.seed);

    std::string tail;
    for (const std::string& word : options.tail) tail += (tail.empty() ? "" : " ") + word;

    int status = 0;
    if (options.maxSeconds > 0) StartTimeLimit(options.maxSeconds);
    try {
        status = RunToEnd(host, options.startSecondsOfDay, tail);
    } catch (const RunnerFailure& failure) {
        std::fprintf(stderr, "zymolt-sim: %s\n", failure.message.c_str());
        status = SimUsageStatus;
    }
    StopTimeLimit();

    if (!options.tonesFile.empty() &&
        !WriteTextFile(FromStartDirectory(startDir, options.tonesFile), ToneLines(host.tones),
                       error)) {
        std::fprintf(stderr, "zymolt-sim: %s\n", error.c_str());
        status = SimUsageStatus;
    }
    PrintFinalText();
    return status;
}
