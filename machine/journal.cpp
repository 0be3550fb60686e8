// Recording and replaying a session (machine/replay.h, machine/journal.h).
#include "machine/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "machine/console.h"
#include "machine/internal.h"
#include "machine/recording.h"
#include "machine/replay.h"
#include "machine/services_state.h"
#include "machine/sim_controls.h"

namespace {

enum class Mode { Off, Recording, Replaying };

// Asked for by the host, for the next MachineStart.
bool recordAsked = false;
std::unique_ptr<Recording> replayAsked;

std::atomic<Mode> mode{Mode::Off};

// Recording.  Arrivals come from the host's thread, so the writer is shared
// under a lock.
std::mutex writerMutex;
RecordingWriter writer;
Recording started;  // the session's settings at the start
std::atomic<bool> programEnded{false};

// Replaying.
std::unique_ptr<Recording> replaying;
std::unique_ptr<RecordingReader> reader;
double nextArrival = std::numeric_limits<double>::infinity();
bool reachedEnd = false;  // the recording of a stopped session ran out
std::string departure;    // what went differently, if anything
std::atomic<bool> stopAsked{false};

void (*fileWatcher)(const std::string&) = nullptr;

// ---- Files at the start -----------------------------------------------------------

// Opens a plain file of the game folder found by name in any case; -1 when it
// is missing or not a plain file (a pipe or a device is never read here).
int OpenPlainFile(const char* name) {
    const int fd = open(FindFileName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads up to `limit` bytes; false on a read error.
bool ReadUpTo(int fd, std::string& bytes, size_t limit) {
    char buffer[64u << 10];
    while (bytes.size() < limit) {
        const ssize_t r = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        bytes.append(buffer, static_cast<size_t>(r));
    }
    return true;
}

// The high-score table as far as the program can read it: the whole file
// when it is small, else up to the end of its fortieth line (the program
// reads no further) or a byte 26.
void KeepTable(Recording& r) {
    r.table = Recording::Table::Absent;
    r.tableBytes.clear();
    const int fd = OpenPlainFile("ZYMOLT.DA4");
    if (fd < 0) return;
    std::string bytes;
    const bool read = ReadUpTo(fd, bytes, MaxRecordedTableBytes + 1);
    close(fd);
    if (!read) return;
    if (bytes.size() > MaxRecordedTableBytes) {
        int lines = 0;
        size_t end = std::string::npos;
        for (size_t i = 0; i < MaxRecordedTableBytes; ++i) {
            if (bytes[i] == EndOfFileByte) {
                end = i + 1;
                break;
            }
            if (bytes[i] == '\r' && ++lines == 40) {
                end = i + 1 < bytes.size() && bytes[i + 1] == '\n' ? i + 2 : i + 1;
                break;
            }
        }
        if (end == std::string::npos) {
            r.table = Recording::Table::TooLarge;
            return;
        }
        bytes.resize(end);
    }
    r.table = Recording::Table::Present;
    r.tableBytes = std::move(bytes);
}

// The piece set's length and CRC-32.
void CheckPieceSet(bool& present, uint64_t& length, uint32_t& crc) {
    present = false;
    length = 0;
    crc = 0;
    const int fd = OpenPlainFile("PIECE.DAT");
    if (fd < 0) return;
    char buffer[64u << 10];
    for (;;) {
        const ssize_t r = read(fd, buffer, sizeof buffer);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            close(fd);
            return;
        }
        if (r == 0) break;
        crc = Crc32(buffer, static_cast<size_t>(r), crc);
        length += static_cast<uint64_t>(r);
    }
    close(fd);
    present = true;
}

// ---- Replaying ----------------------------------------------------------------------

void NextArrival() {
    double at = 0;
    nextArrival = reader->NextArrival(at) ? at : std::numeric_limits<double>::infinity();
}

// Arrivals the host's clock has passed.
void PassArrivals() {
    const double now = CurrentHost().Now();
    while (nextArrival <= now) NextArrival();
}

// The replay ends here: the program stops as the recorded session was
// stopped, or, when the recorded program went on by itself, the replay has
// departed from it.
[[noreturn]] void EndOfRecording() {
    if (replaying->endedByProgram) {
        departure = "the program asked for more than was recorded";
    } else {
        reachedEnd = true;
    }
    AbandonTextFile();
    throw ProgramEnded{replaying->endStatus};
}

[[noreturn]] void StopReplay() {
    reachedEnd = true;
    AbandonTextFile();
    throw ProgramEnded{0};
}

// A replayed read waits until the host's clock has reached the time it was
// made at.
void PaceTo(double at) {
    Host& host = CurrentHost();
    while (host.Now() < at) {
        if (stopAsked.load()) StopReplay();
        HostWait(at);
    }
}

void CheckStop() {
    if (stopAsked.load()) StopReplay();
}

}  // namespace

// ---- Host controls ----------------------------------------------------------------------

void MachineRecordSessions(bool on) {
    recordAsked = on;
}

void MachineReplay(const Recording& recording) {
    replayAsked = std::make_unique<Recording>(recording);
}

void MachineStopReplaying() {
    replayAsked.reset();
}

void MachineStopReplay() {
    stopAsked.store(true);
}

Recording MachineRecording(int status) {
    std::lock_guard<std::mutex> lock(writerMutex);
    Recording r = started;
    writer.Finish(r);
    r.endedByProgram = programEnded.load();
    r.endStatus = status;
    return r;
}

bool MachineReplayFollowed(int status, std::string& detail) {
    if (!replaying) {
        detail = "nothing was replayed";
        return false;
    }
    if (departure.empty() && !reachedEnd) {
        // The replay ended where the recording ends: every read followed and
        // the same status (the program's own end, or the host stopping it at
        // the same place, as a virtual host with nothing left to do does).
        if (!reader->ReadsFollowed()) {
            departure = "the program ended before the recorded session did";
        } else if (status != replaying->endStatus) {
            departure = "the program ended with status " + std::to_string(status) +
                        ", the recorded session with " + std::to_string(replaying->endStatus);
        }
    }
    detail = departure;
    return departure.empty();
}

void MachineNoteInput() {
    JournalArrival();
}

bool RecordingFitsFolder(const Recording& recording, std::string& detail) {
    if (recording.table == Recording::Table::TooLarge) {
        detail = "cannot be replayed: its high-score table was too large to keep";
        return false;
    }
    bool present = false;
    uint64_t length = 0;
    uint32_t crc = 0;
    CheckPieceSet(present, length, crc);
    if (present != recording.pieceSetPresent ||
        (present && (length != recording.pieceSetLength || crc != recording.pieceSetCrc))) {
        detail = "was recorded with another piece set (PIECE.DAT) than this game's";
        return false;
    }
    detail.clear();
    return true;
}

void MachineWatchFileOpens(void (*watcher)(const std::string& name)) {
    fileWatcher = watcher;
}

// ---- The machine's side --------------------------------------------------------------------

void JournalStart(double startSecondsOfDay, const std::string& commandTail) {
    stopAsked.store(false);
    departure.clear();
    reachedEnd = false;
    programEnded.store(false);
    replaying.reset();
    reader.reset();
    if (replayAsked) {
        mode = Mode::Replaying;
        replaying = std::make_unique<Recording>(*replayAsked);
        reader = std::make_unique<RecordingReader>(*replaying);
        NextArrival();
        // The random generator's controls as the recorded session had them
        // (a test's scripted fractions or forced seed; none for a player),
        // whatever this host was started with.
        ClearRandomControls();
        if (!replaying->scriptedFractions.empty())
            ScriptRandomFractions(replaying->scriptedFractions);
        if (replaying->seedForced) ForceRandomSeed(replaying->forcedSeed);
        ResetRandom();
        return;
    }
    if (!recordAsked) {
        mode = Mode::Off;
        return;
    }
    std::lock_guard<std::mutex> lock(writerMutex);
    mode = Mode::Recording;
    writer = RecordingWriter();
    started = Recording();
    started.startSecondsOfDay = startSecondsOfDay;
    started.commandTail = commandTail;
    CurrentRandomControls(started.scriptedFractions, started.seedForced, started.forcedSeed);
    KeepTable(started);
    CheckPieceSet(started.pieceSetPresent, started.pieceSetLength, started.pieceSetCrc);
}

std::string JournalTakeKey() {
    CurrentHost().Pump();
    if (mode == Mode::Replaying) {
        CheckStop();
        PassArrivals();
        std::string key;
        if (!reader->NextKey(key)) EndOfRecording();
        return key;
    }
    std::string key = TakeQueuedKey();
    if (mode == Mode::Recording) {
        std::lock_guard<std::mutex> lock(writerMutex);
        writer.Key(key);
    }
    return key;
}

int64_t JournalElapsedTicks() {
    if (mode == Mode::Replaying) {
        CheckStop();
        int64_t elapsed = 0;
        if (!reader->NextTicks(elapsed)) EndOfRecording();
        PaceTo(static_cast<double>(elapsed));
        return elapsed;
    }
    const auto elapsed = static_cast<int64_t>(std::floor(CurrentHost().Now()));
    if (mode == Mode::Recording) {
        std::lock_guard<std::mutex> lock(writerMutex);
        writer.Ticks(elapsed);
    }
    return elapsed;
}

double JournalExactClock() {
    if (mode == Mode::Replaying) {
        CheckStop();
        double value = 0;
        bool needed = false;
        if (!reader->NextExact(value, needed)) EndOfRecording();
        if (!needed) departure = "a clock reading was not recorded";
        PaceTo(value);
        return value;
    }
    const double now = CurrentHost().Now();
    if (mode == Mode::Recording) {
        std::lock_guard<std::mutex> lock(writerMutex);
        writer.Exact(now, true);
    }
    return now;
}

double JournalToneClock(double toneEnd) {
    if (mode == Mode::Replaying) {
        CheckStop();
        double value = 0;
        bool needed = false;
        if (!reader->NextExact(value, needed)) EndOfRecording();
        // A tone that waited for the earlier ones: any time before their end.
        if (!needed) return -1;
        PaceTo(value);
        return value;
    }
    const double now = CurrentHost().Now();
    if (mode == Mode::Recording) {
        std::lock_guard<std::mutex> lock(writerMutex);
        writer.Exact(now, !(now < toneEnd));
    }
    return now;
}

void JournalArrival() {
    if (mode != Mode::Recording) return;
    const double now = CurrentHost().Now();
    std::lock_guard<std::mutex> lock(writerMutex);
    writer.Arrival(now);
}

void JournalProgramEnds() {
    programEnded.store(true);
}

void JournalFileOpen(const std::string& name) {
    if (fileWatcher) fileWatcher(name);
}

void HostWait(double until) {
    Host& host = CurrentHost();
    if (mode != Mode::Replaying) {
        host.Wait(until);
        return;
    }
    // A replay rests no longer than until the next recorded key arrival, as
    // the recorded session woke there.
    host.Wait(std::min(until, nextArrival));
    PassArrivals();
}

void HostWaitForKey() {
    Host& host = CurrentHost();
    if (mode != Mode::Replaying) {
        host.WaitForKey(std::numeric_limits<double>::infinity());
        return;
    }
    // The recorded session waited for the key that came at the next arrival.
    host.WaitForKey(nextArrival);
    PassArrivals();
}
