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
#include <limits>

#include "hosts/common/replay_files.h"
#include "hosts/common/run.h"
#include "hosts/sim/game_report.h"
#include "hosts/sim/script.h"
#include "hosts/sim/snapshot.h"
#include "hosts/sim/virtual_host.h"
#include "machine/cp437.h"
#include "machine/replay.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

// An output path relative to the directory zymolt-sim started in.
std::string FromStartDirectory(const fs::path& start, const std::string& name) {
    fs::path p(name);
    return (p.is_absolute() ? p : start / p).string();
}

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

// The script's events, read from the file named on the command line; false,
// with the reason on standard error, when it cannot be read or is malformed.
bool ReadScriptFile(const fs::path& startDir, const std::string& name,
                    std::vector<ScriptEvent>& events) {
    std::ifstream in(FromStartDirectory(startDir, name), std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zymolt-sim: cannot read the script %s: %s\n", name.c_str(),
                     std::strerror(errno));
        return false;
    }
    std::string error;
    if (!ParseScript(in, events, error)) {
        std::fprintf(stderr, "zymolt-sim: script %s, %s\n", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Puts every event of the script on the host's timetable.  A shot or cells
// file that cannot be written ends the run as a runner failure.
void ScheduleScript(VirtualHost& host, const std::vector<ScriptEvent>& events,
                    const fs::path& startDir, bool keys) {
    for (const ScriptEvent& event : events) {
        // A replay's keys come from its recording: only shots and cells count.
        if (!keys && event.action != ScriptAction::Shot && event.action != ScriptAction::Cells)
            continue;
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
}

// The generator's controls from --random and --seed (none without them).
void SetRandomControls(const SimOptions& options) {
    ClearRandomControls();
    if (!options.randomFractions.empty()) ScriptRandomFractions(options.randomFractions);
    if (options.seedGiven) ForceRandomSeed(options.seed);
}

// The command tail: the words joined by single spaces.
std::string JoinedTail(const std::vector<std::string>& words) {
    std::string tail;
    for (const std::string& word : words) tail += (tail.empty() ? "" : " ") + word;
    return tail;
}

// Runs the program under the real-time limit and returns the exit status: the
// program's own, or the runner's when a shot or cells file failed.
int RunUnderTimeLimit(VirtualHost& host, const SimOptions& options, double startSecondsOfDay,
                      const std::string& tail) {
    int status = 0;
    if (options.maxSeconds > 0) StartTimeLimit(options.maxSeconds);
    try {
        status = RunToEnd(host, startSecondsOfDay, tail);
    } catch (const RunnerFailure& failure) {
        std::fprintf(stderr, "zymolt-sim: %s\n", failure.message.c_str());
        status = SimUsageStatus;
    }
    StopTimeLimit();
    return status;
}

// Writes the text to the file named (relative to the start directory), or
// to standard output for "-".
bool WriteResults(const fs::path& startDir, const std::string& name, const std::string& text,
                  std::string& error) {
    if (name == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    return WriteTextFile(FromStartDirectory(startDir, name), text, error);
}

// Copies the high-score table of the current folder (found by name in any
// case, as the program finds it) to `path`; without a table, `path` is
// removed so that no old copy is taken for it.
bool CopyFinalTable(const std::string& path, std::string& error) {
    std::error_code ec;
    fs::path table;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (name == "ZYMOLT.DA4" && (table.empty() || it->path() < table)) table = it->path();
    }
    if (fs::exists("ZYMOLT.DA4", ec)) table = "ZYMOLT.DA4";
    if (table.empty()) {
        fs::remove(path, ec);
        return true;
    }
    fs::copy_file(table, path, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

// A replay runs in a folder of its own, made from the game folder (the
// current directory) with the recorded high-score table; it is removed
// afterwards, so the replay writes nothing of the game folder's.
class ReplayFolder {
  public:
    ~ReplayFolder() {
        if (!folder_.empty()) {
            std::error_code ec;
            fs::current_path(back_, ec);
            RemoveReplayFolder(folder_);
        }
    }
    bool Enter(const Recording& recording, std::string& error) {
        std::error_code ec;
        back_ = fs::current_path(ec);
        if (!MakeReplayFolder(".", recording, folder_, error)) return false;
        if (::chdir(folder_.c_str()) != 0) {
            error = "cannot change to the replay's folder " + folder_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

  private:
    fs::path back_;
    std::string folder_;
};

}  // namespace

int SimMain(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    SimOptions options;
    std::string error;
    if (!ParseSimOptions(args, options, error)) {
        std::fprintf(stderr, "zymolt-sim: %s\n%s", error.c_str(), SimUsage().c_str());
        return SimUsageStatus;
    }
    if (options.help) {
        std::fputs(SimUsage().c_str(), stdout);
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
    // A recording that cannot be replayed stops everything before anything
    // is written.
    const bool replay = !options.replayFile.empty();
    Recording recording;
    if (replay) {
        int status = 0;
        if (!LoadRecording(FromStartDirectory(startDir, options.replayFile), recording, error,
                           status)) {
            std::fprintf(stderr, "zymolt-sim: cannot replay: %s\n", error.c_str());
            return status;
        }
    }

    std::vector<ScriptEvent> events;
    if (!options.script.empty() && !ReadScriptFile(startDir, options.script, events))
        return SimUsageStatus;
    if (!options.dir.empty() && ::chdir(options.dir.c_str()) != 0) {
        std::fprintf(stderr, "zymolt-sim: cannot change to the directory %s: %s\n",
                     options.dir.c_str(), std::strerror(errno));
        return SimUsageStatus;
    }

    VirtualHost host;
    host.maxTicks = options.maxTicks;
    ScheduleScript(host, events, startDir, !replay);
    double startSecondsOfDay = options.startSecondsOfDay;
    std::string tail = JoinedTail(options.tail);
    ReplayFolder replayFolder;
    if (replay) {
        if (!RecordingFitsFolder(recording, error)) {
            std::fprintf(stderr, "zymolt-sim: cannot replay: %s %s\n",
                         FromStartDirectory(startDir, options.replayFile).c_str(), error.c_str());
            return RecordingMismatchStatus;
        }
        if (!replayFolder.Enter(recording, error)) {
            std::fprintf(stderr, "zymolt-sim: %s\n", error.c_str());
            return SimUsageStatus;
        }
        // A replay lasts as long as its recording unless told otherwise.
        if (!options.maxTicksGiven) host.maxTicks = std::numeric_limits<double>::infinity();
        startSecondsOfDay = recording.startSecondsOfDay;
        tail = recording.commandTail;
        MachineReplay(recording);
    } else {
        SetRandomControls(options);
        MachineRecordSessions(!options.recordFile.empty());
    }
    if (!options.resultsFile.empty()) StartGameReport();

    int status = RunUnderTimeLimit(host, options, startSecondsOfDay, tail);
    const std::string results = options.resultsFile.empty() ? "" : FinishGameReport();

    if (replay) {
        MachineStopReplaying();
        if (!MachineReplayFollowed(status, error)) {
            std::fprintf(stderr, "zymolt-sim: the replay of %s departed from the recording: %s\n",
                         options.replayFile.c_str(), error.c_str());
            status = RecordingMismatchStatus;
        }
    } else if (!options.recordFile.empty()) {
        MachineRecordSessions(false);
        if (!SaveRecording(FromStartDirectory(startDir, options.recordFile),
                           MachineRecording(status), error)) {
            std::fprintf(stderr, "zymolt-sim: %s\n", error.c_str());
            status = SimUsageStatus;
        }
    }
    if (!options.finalTableFile.empty() &&
        !CopyFinalTable(FromStartDirectory(startDir, options.finalTableFile), error)) {
        std::fprintf(stderr, "zymolt-sim: %s\n", error.c_str());
        status = SimUsageStatus;
    }
    if (!options.resultsFile.empty() && options.resultsFile != "-" &&
        !WriteResults(startDir, options.resultsFile, results, error)) {
        std::fprintf(stderr, "zymolt-sim: %s\n", error.c_str());
        status = SimUsageStatus;
    }

    if (!options.tonesFile.empty() &&
        !WriteTextFile(FromStartDirectory(startDir, options.tonesFile), ToneLines(host.tones),
                       error)) {
        std::fprintf(stderr, "zymolt-sim: %s\n", error.c_str());
        status = SimUsageStatus;
    }
    PrintFinalText();
    if (options.resultsFile == "-") WriteResults(startDir, options.resultsFile, results, error);
    return status;
}
