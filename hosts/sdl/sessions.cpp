/*
 * Records every played session and keeps it in a replays folder beside the high-score table, or
 * replays a recorded session from a folder made for it. StartRecording or StartReplay runs first
 * and fills the file-scope state here. KeepSessionRecording, ReplayFollowed and EndReplay read
 * that state after the program ends. A recording's name tells whether the high-score table changed
 * during the session.
 */
#include "hosts/sdl/sessions.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "hosts/common/replay_files.h"
#include "machine/replay.h"

namespace fs = std::filesystem;

namespace {

// Where the recordings are kept, beside the high-score table.
constexpr const char* ReplaysFolder = "replays";

// Set only when StartReplay has passed every step; it makes KeepSessionRecording do nothing and
// makes ReplayFollowed check the run.
bool replaying = false;
// Filled by MakeReplayFolder and cleared by EndReplay, so a second EndReplay does nothing.
std::string replayFolder;
// The working folder at StartRecording. The kept recordings and the high-score table are both
// found from it.
fs::path gameFolder;
std::string startedAt;  // local date and time of the start, YYYYMMDD-HHMMSS
// Exchanged under keepMutex, so only the first KeepSessionRecording call writes a recording and
// later calls return at once.
std::atomic<bool> kept{false};
std::mutex keepMutex;

// Upper-cases ASCII letters only and leaves other bytes as they are: "zymolt.da4" becomes
// "ZYMOLT.DA4".
std::string Capitals(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// The high-score table as it stands now (found by name in any case).
std::string TableNow() {
    std::error_code ec;
    fs::path table = gameFolder / "ZYMOLT.DA4";
    // If the exact name is missing, the folder is scanned without regard to case, and the last
    // match wins. If nothing matches or the scan fails, the file cannot be opened and an empty
    // string comes back.
    if (!fs::exists(table, ec)) {
        for (fs::directory_iterator it(gameFolder, ec), end; !ec && it != end; it.increment(ec)) {
            if (Capitals(it->path().filename().string()) == "ZYMOLT.DA4") table = it->path();
        }
    }
    std::ifstream in(table, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Host options are read only up to the first argument that is not one of them; "--" is consumed.
// For {"--replay", "a", "-x", "y"} the result is replayFile "a" and tail "-x y".
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error) {
    size_t i = 0;
    for (; i < args.size(); ++i) {
        if (args[i] == "--") {
            ++i;
            break;
        }
        if (args[i] == "--replay") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--replay needs the name of a recording";
                return false;
            }
            options.replayFile = args[++i];
            continue;
        }
        if (args[i].rfind("--replay=", 0) == 0) {
            // 9 is the length of "--replay=".
            options.replayFile = args[i].substr(9);
            if (options.replayFile.empty()) {
                error = "--replay needs the name of a recording";
                return false;
            }
            continue;
        }
        break;
    }
    // The rest is joined with single spaces, with no quoting.
    for (; i < args.size(); ++i) options.tail += (options.tail.empty() ? "" : " ") + args[i];
    return true;
}

void StartRecording() {
    std::error_code ec;
    // On failure this leaves an empty path, and the error is not reported.
    gameFolder = fs::current_path(ec);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    startedAt = stamp;
    MachineRecordSessions(true);
}

bool StartReplay(const std::string& file, double& secondsOfDay, std::string& tail,
                 std::string& message, int& status) {
    Recording recording;
    if (!LoadRecording(file, recording, message, status)) {
        message = "cannot replay: " + message;
        return false;
    }
    // A recording that loads but does not fit this folder gets its own exit status.
    if (!RecordingFitsFolder(recording, message)) {
        message = "cannot replay: " + file + " " + message;
        status = RecordingMismatchStatus;
        return false;
    }
    // MakeReplayFolder fills message itself, so it is passed on without the "cannot replay"
    // prefix.
    if (!MakeReplayFolder(".", recording, replayFolder, message)) {
        status = 1;
        return false;
    }
    // Changing into the copy makes the program's file access land there, not in the game folder.
    if (::chdir(replayFolder.c_str()) != 0) {
        message =
            "cannot change to the replay's folder " + replayFolder + ": " + std::strerror(errno);
        RemoveReplayFolder(replayFolder);
        status = 1;
        return false;
    }
    // Set only after every step above has succeeded, so a failed start leaves the host in play
    // mode.
    replaying = true;
    secondsOfDay = recording.startSecondsOfDay;
    tail = recording.commandTail;
    MachineReplay(recording);
    return true;
}

bool Replaying() {
    return replaying;
}

void KeepSessionRecording(int status) {
    // Does nothing during a replay, or when StartRecording never ran.
    if (replaying || startedAt.empty()) return;
    std::lock_guard<std::mutex> lock(keepMutex);
    if (kept.exchange(true)) return;
    const Recording recording = MachineRecording(status);
    // True only if the table existed when recording began and its bytes differ now. A table that
    // was missing at the start counts as not entered.
    const bool entered =
        recording.table == Recording::Table::Present && TableNow() != recording.tableBytes;
    std::string error;
    // A failure to keep the recording is only reported; the exit status is not changed.
    if (!KeepSession((gameFolder / ReplaysFolder).string(), RecordingName(startedAt, entered),
                     recording, error))
        std::fprintf(stderr, "zymolt: %s\n", error.c_str());
}

bool ReplayFollowed(int status, std::string& message) {
    if (!replaying) return true;
    if (MachineReplayFollowed(status, message)) return true;
    message = "the replay departed from the recording: " + message;
    return false;
}

void EndReplay() {
    if (!replaying || replayFolder.empty()) return;
    std::error_code ec;
    // Moves out of the replay folder first, so that it can be removed; failures are ignored.
    fs::current_path(fs::temp_directory_path(ec), ec);
    RemoveReplayFolder(replayFolder);
    replayFolder.clear();
}
