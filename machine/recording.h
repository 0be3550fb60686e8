// The recording of a session: what decided its course, and the file it is
// kept in (docs/recording-file.md).  Pure code, no system calls: the hosts
// read and write the bytes, the machine fills and follows the recording.
//
// The program's reads are kept as four streams, each in the order the
// program made its reads of that kind.  The program is deterministic given
// what it reads, so a replay asks for the same reads in the same order and
// each stream is simply followed from its start:
//   keys      every poll of the key queue: how many empty polls, then the key
//   ticks     every reading of the tick count, as elapsed whole ticks
//   exact     the clock read to the fraction: the time of day that seeds the
//             random generator, and where a tone starts when none is queued
//   arrivals  when the host handed a key press to the machine (queued,
//             dropped on a full queue, or a break key the guard held); used
//             only to pace a replay, never by the program
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The version this program writes, and the newest it reads.
constexpr uint16_t RecordingVersion = 1;
// The first bytes of every recording.
constexpr char RecordingMagic[8] = {'Z', 'Y', 'M', 'O', 'L', 'T', 'R', 'C'};
// A recording larger than this is refused before it is read.
constexpr size_t MaxRecordingBytes = 64u << 20;
// The most of the high-score table a recording keeps.
constexpr size_t MaxRecordedTableBytes = 1u << 20;

struct Recording {
    // The time of day when the program started, and its command tail.
    double startSecondsOfDay = 0;
    std::string commandTail;

    // The random controls of the headless host, when it used them.
    bool seedForced = false;
    uint64_t forcedSeed = 0;
    std::vector<float> scriptedFractions;

    // ZYMOLT.DA4 as it stood at the start (the part the program can read).
    enum class Table : uint8_t { Absent = 0, Present = 1, TooLarge = 2 };
    Table table = Table::Absent;
    std::string tableBytes;

    // A check of PIECE.DAT: present, its length and its CRC-32.
    bool pieceSetPresent = false;
    uint64_t pieceSetLength = 0;
    uint32_t pieceSetCrc = 0;

    // How the session ended: by the program itself (quitting, a missing file,
    // a failure), or stopped from outside (the window closed, a break key
    // without the guard, a host limit) where the recording simply stops.
    bool endedByProgram = false;
    int32_t endStatus = 0;

    // The encoded streams (see above and the file's description).
    std::string keys;
    std::string ticks;
    std::string exact;
    std::string arrivals;
};

// What is wrong with bytes that should be a recording.
enum class RecordingProblem {
    None,
    Foreign,  // no recording's magic: some other file
    Newer,    // made by a newer version of the game
    Cut,      // shorter than its header says
    Damaged,  // the check does not match, or the contents make no sense
};

// The file's bytes.
std::string EncodeRecording(const Recording& recording);
// Reads and checks every part, streams included.  On a problem `recording`
// is left unspecified and `detail` says what is wrong, in words for the
// player (without the file's name).
RecordingProblem DecodeRecording(const std::string& bytes, Recording& recording,
                                 std::string& detail);

// CRC-32 (the one of zip and PNG) of `size` bytes, continuing from `crc`.
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

// ---- Streams ------------------------------------------------------------------

// Appends to the four streams as the program reads; the recording's streams
// are always complete up to the last read (a run of equal tick steps is
// written out only when it ends, so Finish writes the last one).
class RecordingWriter {
  public:
    void Key(const std::string& key);  // "" for an empty poll
    void Ticks(int64_t elapsed);
    // `value` is not needed when the read only showed that a tone is still
    // queued (`needed` false).
    void Exact(double value, bool needed);
    void Arrival(double now);
    // Writes what is pending into `recording`'s streams (the writer can go on
    // afterwards).
    void Finish(Recording& recording) const;

  private:
    std::string keys_, ticks_, exact_, arrivals_;
    uint64_t emptyPolls_ = 0;
    bool haveTicks_ = false;
    int64_t lastTicks_ = 0;
    uint64_t stepRun_ = 0;  // reads in the open run
    uint64_t step_ = 0;     // their step
    double lastExact_ = 0;
    double lastArrival_ = 0;
};

// Follows the streams of a decoded recording.  Each Next... returns false
// when its stream has no more reads.
class RecordingReader {
  public:
    explicit RecordingReader(const Recording& recording);
    bool NextKey(std::string& key);
    bool NextTicks(int64_t& elapsed);
    // `needed` false: the recorded read found a tone still queued.
    bool NextExact(double& value, bool& needed);
    bool NextArrival(double& at);
    // Whether the program's reads (keys, ticks, exact) have all been followed.
    bool ReadsFollowed() const;
    // Whether every stream has been followed to its end, arrivals too.
    bool AllFollowed() const;
    // Whether a stream stopped because its last entry ran past its end.
    bool RanOut() const { return ranOut_; }

  private:
    bool Broken(bool ranOut);
    const Recording& recording_;
    size_t keyAt_ = 0, tickAt_ = 0, exactAt_ = 0, arrivalAt_ = 0;
    uint64_t emptyLeft_ = 0;
    bool keyPending_ = false;  // a key follows the empty polls counted in emptyLeft_
    std::string pendingKey_;
    uint64_t runLeft_ = 0;
    uint64_t step_ = 0;
    bool haveTicks_ = false;
    int64_t lastTicks_ = 0;
    double lastExact_ = 0;
    double lastArrival_ = 0;
    bool ranOut_ = false;
};
