// The recording file: encoding and decoding, and the four read streams.
// The layout is described in docs/recording-file.md.
#include "machine/recording.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// ---- Bytes ------------------------------------------------------------------

void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void PutFixed(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t ZigZag(int64_t value) {
    return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
}

int64_t UnZigZag(uint64_t value) {
    return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1);
}

// Reads from one part of the bytes; every read is checked against its end.
class Cursor {
  public:
    Cursor(const std::string& bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}
    bool AtEnd() const { return at_ >= end_; }
    size_t At() const { return at_; }
    // Whether a read failed because the bytes ended before it did.
    bool RanOut() const { return ranOut_; }

    bool Varint(uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= end_) return Short();
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            // The tenth byte may carry only the top bit.
            if (shift == 63 && byte > 1) return false;
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    bool Fixed(uint64_t& value, int bytes) {
        if (at_ > end_ || end_ - at_ < static_cast<size_t>(bytes)) return Short();
        value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_++])) << (8 * i);
        return true;
    }
    bool Byte(uint8_t& value) {
        uint64_t v = 0;
        if (!Fixed(v, 1)) return false;
        value = static_cast<uint8_t>(v);
        return true;
    }
    bool Text(std::string& text, uint64_t length) {
        if (length > end_ - at_) return Short();
        text.assign(bytes_, at_, static_cast<size_t>(length));
        at_ += static_cast<size_t>(length);
        return true;
    }

  private:
    bool Short() {
        ranOut_ = true;
        return false;
    }
    const std::string& bytes_;
    size_t at_;
    size_t end_;
    bool ranOut_ = false;
};

// ---- Times --------------------------------------------------------------------
// A clock value is kept exactly.  Most lie on a grid of 1/65536 tick (the
// window host's clock does, and a virtual clock at whole ticks): those are
// written as the grid steps from the previous value, a few bytes.  Any other
// value is written whole, as its eight bytes.

constexpr double Grid = 65536.0;
// A clock value no session reaches (some 1,700 years): a larger one, or one
// below 0, is damage.
constexpr double LatestTime = 1e12;

bool OnGrid(double value, double last, uint64_t& step) {
    if (!(value >= last) || value > LatestTime) return false;
    const double scaled = value * Grid;
    if (scaled != std::floor(scaled)) return false;
    const double base = std::floor(last * Grid);
    step = static_cast<uint64_t>(scaled - base);
    return true;
}

// 0: (exact stream only) no value needed; 1: eight bytes follow; 4k + 2:
// k grid steps on from the previous value (rounded down to the grid);
// 4k + 3: k whole ticks on from the previous value rounded down to a whole
// tick (a virtual clock's usual value, one byte).
void PutTime(std::string& out, double value, double last) {
    uint64_t step = 0;
    if (value >= std::floor(last) && value == std::floor(value) && value <= LatestTime) {
        PutVarint(out, 3 + 4 * static_cast<uint64_t>(value - std::floor(last)));
    } else if (OnGrid(value, last, step)) {
        PutVarint(out, 2 + 4 * step);
    } else {
        PutVarint(out, 1);
        PutFixed(out, std::bit_cast<uint64_t>(value), 8);
    }
}

// Reads one time whose marker `x` has been read.
bool GetTime(Cursor& in, uint64_t x, double last, double& value) {
    if (x == 1) {
        uint64_t bits = 0;
        if (!in.Fixed(bits, 8)) return false;
        value = std::bit_cast<double>(bits);
    } else if (x > (uint64_t{1} << 60) || x % 4 < 2) {
        return false;
    } else {
        // The count of steps is the marker's upper bits, for grid steps and
        // whole ticks alike.
        const uint64_t steps = x / 4;
        if (x % 4 == 2)
            value = (std::floor(last * Grid) + static_cast<double>(steps)) / Grid;
        else
            value = std::floor(last) + static_cast<double>(steps);
    }
    return std::isfinite(value) && value >= 0 && value <= LatestTime;
}

// ---- Keys ---------------------------------------------------------------------
// An entry of the key list is one varint, twice the number of empty polls
// before the key plus 1 when the key is an extended one, then the key: the
// scan code of an extended key (character 0 and a code other than 0); the
// character of a one-character key other than 0; for any other text 0, its
// length and its bytes.  The list ends with twice the empty polls after the
// last key, alone.

bool Extended(const std::string& key) {
    return key.size() == 2 && key[0] == 0 && key[1] != 0;
}

void PutKey(std::string& out, uint64_t emptyPolls, const std::string& key) {
    PutVarint(out, 2 * emptyPolls + (Extended(key) ? 1 : 0));
    if (Extended(key)) {
        out += key[1];
    } else if (key.size() == 1 && key[0] != 0) {
        out += key[0];
    } else {
        out += '\0';
        PutVarint(out, key.size());
        out += key;
    }
}

// Reads the key of an entry whose varint `v` has been read.
bool GetKey(Cursor& in, uint64_t v, std::string& key) {
    uint8_t first = 0;
    if (!in.Byte(first)) return false;
    if (v % 2 == 1) {
        if (first == 0) return false;
        key = std::string(1, '\0') + static_cast<char>(first);
        return true;
    }
    if (first != 0) {
        key.assign(1, static_cast<char>(first));
        return true;
    }
    uint64_t length = 0;
    return in.Varint(length) && length > 0 && in.Text(key, length);
}

// Ticks never exceed this (some 1,700 years).
constexpr int64_t LatestTicks = int64_t{1} << 40;

// ---- Sections ------------------------------------------------------------------

enum Section : uint8_t {
    SessionSection = 'S',
    TableSection = 'T',
    KeysSection = 'K',
    TicksSection = 'C',
    ExactSection = 'X',
    ArrivalsSection = 'A',
};
constexpr Section SectionOrder[] = {SessionSection, TableSection, KeysSection,
                                    TicksSection,   ExactSection, ArrivalsSection};

const char* SectionName(Section section) {
    switch (section) {
        case SessionSection:
            return "the start section";
        case TableSection:
            return "the table section";
        case KeysSection:
            return "the key list";
        case TicksSection:
            return "the tick list";
        case ExactSection:
            return "the clock list";
        case ArrivalsSection:
            return "the arrival list";
    }
    return "a section";
}

// magic, version (2 bytes), total length (4 bytes) ... CRC-32 (4 bytes)
constexpr size_t HeaderBytes = sizeof RecordingMagic + 2 + 4;
constexpr size_t CheckBytes = 4;

std::string SessionPayload(const Recording& r) {
    std::string out;
    PutFixed(out, std::bit_cast<uint64_t>(r.startSecondsOfDay), 8);
    PutVarint(out, r.commandTail.size());
    out += r.commandTail;
    out += static_cast<char>(r.seedForced ? 1 : 0);
    if (r.seedForced) PutFixed(out, r.forcedSeed, 8);
    PutVarint(out, r.scriptedFractions.size());
    for (float f : r.scriptedFractions) PutFixed(out, std::bit_cast<uint32_t>(f), 4);
    out += static_cast<char>(r.pieceSetPresent ? 1 : 0);
    if (r.pieceSetPresent) {
        PutVarint(out, r.pieceSetLength);
        PutFixed(out, r.pieceSetCrc, 4);
    }
    out += static_cast<char>(r.endedByProgram ? 1 : 0);
    PutVarint(out, ZigZag(r.endStatus));
    return out;
}

bool ReadSession(Cursor& in, Recording& r) {
    uint64_t bits = 0, length = 0;
    uint8_t flag = 0;
    if (!in.Fixed(bits, 8)) return false;
    r.startSecondsOfDay = std::bit_cast<double>(bits);
    if (!(r.startSecondsOfDay >= 0 && r.startSecondsOfDay < 86400)) return false;
    if (!in.Varint(length) || !in.Text(r.commandTail, length)) return false;
    if (!in.Byte(flag) || flag > 1) return false;
    r.seedForced = flag == 1;
    if (r.seedForced && !in.Fixed(r.forcedSeed, 8)) return false;
    uint64_t count = 0;
    if (!in.Varint(count) || count > MaxRecordingBytes / 4) return false;
    r.scriptedFractions.clear();
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t word = 0;
        if (!in.Fixed(word, 4)) return false;
        const float f = std::bit_cast<float>(static_cast<uint32_t>(word));
        if (!(f >= 0.0f && f < 1.0f)) return false;
        r.scriptedFractions.push_back(f);
    }
    if (!in.Byte(flag) || flag > 1) return false;
    r.pieceSetPresent = flag == 1;
    if (r.pieceSetPresent) {
        uint64_t crc = 0;
        if (!in.Varint(r.pieceSetLength) || !in.Fixed(crc, 4)) return false;
        r.pieceSetCrc = static_cast<uint32_t>(crc);
    }
    if (!in.Byte(flag) || flag > 1) return false;
    r.endedByProgram = flag == 1;
    uint64_t status = 0;
    if (!in.Varint(status)) return false;
    const int64_t s = UnZigZag(status);
    if (s < INT32_MIN || s > INT32_MAX) return false;
    r.endStatus = static_cast<int32_t>(s);
    return in.AtEnd();
}

std::string TablePayload(const Recording& r) {
    std::string out(1, static_cast<char>(r.table));
    if (r.table == Recording::Table::Present) out += r.tableBytes;
    return out;
}

bool ReadTable(Cursor& in, Recording& r, size_t end) {
    uint8_t kind = 0;
    if (!in.Byte(kind) || kind > 2) return false;
    r.table = static_cast<Recording::Table>(kind);
    r.tableBytes.clear();
    if (r.table != Recording::Table::Present) return in.AtEnd();
    const size_t length = end - in.At();
    return length <= MaxRecordedTableBytes && in.Text(r.tableBytes, length);
}

}  // namespace

uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
    static const auto table = [] {
        struct Table {
            uint32_t entry[256];
        } t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t.entry[n] = c;
        }
        return t;
    }();
    const auto* bytes = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table.entry[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// ---- Writer -------------------------------------------------------------------------

void RecordingWriter::Key(const std::string& key) {
    if (key.empty()) {
        ++emptyPolls_;
        return;
    }
    PutKey(keys_, emptyPolls_, key);
    emptyPolls_ = 0;
}

void RecordingWriter::Ticks(int64_t elapsed) {
    const uint64_t step = ZigZag(elapsed - lastTicks_);
    lastTicks_ = elapsed;
    haveTicks_ = true;
    if (stepRun_ > 0 && step == step_) {
        ++stepRun_;
        return;
    }
    if (stepRun_ > 0) {
        PutVarint(ticks_, step_);
        PutVarint(ticks_, stepRun_);
    }
    step_ = step;
    stepRun_ = 1;
}

void RecordingWriter::Exact(double value, bool needed) {
    if (!needed) {
        PutVarint(exact_, 0);
        return;
    }
    PutTime(exact_, value, lastExact_);
    lastExact_ = value;
}

void RecordingWriter::Arrival(double now) {
    PutTime(arrivals_, now, lastArrival_);
    lastArrival_ = now;
}

void RecordingWriter::Finish(Recording& recording) const {
    recording.keys = keys_;
    // The empty polls after the last key end the list.
    PutVarint(recording.keys, 2 * emptyPolls_);
    recording.ticks = ticks_;
    if (stepRun_ > 0) {
        PutVarint(recording.ticks, step_);
        PutVarint(recording.ticks, stepRun_);
    }
    recording.exact = exact_;
    recording.arrivals = arrivals_;
}

// ---- Reader -------------------------------------------------------------------------

RecordingReader::RecordingReader(const Recording& recording) : recording_(recording) {}

bool RecordingReader::Broken(bool ranOut) {
    ranOut_ = ranOut;
    return false;
}

bool RecordingReader::NextKey(std::string& key) {
    for (;;) {
        if (emptyLeft_ > 0) {
            --emptyLeft_;
            key.clear();
            return true;
        }
        if (keyPending_) {
            keyPending_ = false;
            key = pendingKey_;
            return true;
        }
        Cursor in(recording_.keys, keyAt_, recording_.keys.size());
        if (in.AtEnd()) return false;
        uint64_t v = 0;
        if (!in.Varint(v)) return Broken(in.RanOut());
        // Only the last entry, with no extended key, stands without a key.
        if (!in.AtEnd() || v % 2 == 1) {
            if (!GetKey(in, v, pendingKey_)) return Broken(in.RanOut());
            keyPending_ = true;
        }
        emptyLeft_ = v / 2;
        keyAt_ = in.At();
        if (!keyPending_ && emptyLeft_ == 0) {
            keyAt_ = recording_.keys.size();
            return false;
        }
    }
}

bool RecordingReader::NextTicks(int64_t& elapsed) {
    if (runLeft_ == 0) {
        Cursor in(recording_.ticks, tickAt_, recording_.ticks.size());
        uint64_t count = 0;
        if (in.AtEnd()) return false;
        if (!in.Varint(step_) || !in.Varint(count) || count == 0) return Broken(in.RanOut());
        runLeft_ = count;
        tickAt_ = in.At();
    }
    const int64_t next = lastTicks_ + UnZigZag(step_);
    if (next < 0 || next > LatestTicks) return Broken(false);
    --runLeft_;
    lastTicks_ = next;
    haveTicks_ = true;
    elapsed = next;
    return true;
}

bool RecordingReader::NextExact(double& value, bool& needed) {
    Cursor in(recording_.exact, exactAt_, recording_.exact.size());
    uint64_t x = 0;
    if (in.AtEnd()) return false;
    if (!in.Varint(x)) return Broken(in.RanOut());
    needed = x != 0;
    if (needed) {
        if (!GetTime(in, x, lastExact_, value)) return Broken(in.RanOut());
        lastExact_ = value;
    }
    exactAt_ = in.At();
    return true;
}

bool RecordingReader::NextArrival(double& at) {
    Cursor in(recording_.arrivals, arrivalAt_, recording_.arrivals.size());
    uint64_t x = 0;
    if (in.AtEnd()) return false;
    if (!in.Varint(x) || x == 0 || !GetTime(in, x, lastArrival_, at)) return Broken(in.RanOut());
    lastArrival_ = at;
    arrivalAt_ = in.At();
    return true;
}

bool RecordingReader::ReadsFollowed() const {
    // The key list ends with the count of empty polls after the last key,
    // which is 0 when the last poll found a key.
    const bool keysFollowed =
        keyAt_ >= recording_.keys.size() ||
        (keyAt_ + 1 == recording_.keys.size() && recording_.keys[keyAt_] == '\0');
    return emptyLeft_ == 0 && !keyPending_ && keysFollowed && runLeft_ == 0 &&
           tickAt_ >= recording_.ticks.size() && exactAt_ >= recording_.exact.size();
}

bool RecordingReader::AllFollowed() const {
    return ReadsFollowed() && arrivalAt_ >= recording_.arrivals.size();
}

// ---- The file -----------------------------------------------------------------------

std::string EncodeRecording(const Recording& r) {
    std::string body;
    auto section = [&body](Section tag, const std::string& payload) {
        body += static_cast<char>(tag);
        PutVarint(body, payload.size());
        body += payload;
    };
    section(SessionSection, SessionPayload(r));
    section(TableSection, TablePayload(r));
    section(KeysSection, r.keys);
    section(TicksSection, r.ticks);
    section(ExactSection, r.exact);
    section(ArrivalsSection, r.arrivals);

    std::string out(RecordingMagic, sizeof RecordingMagic);
    PutFixed(out, RecordingVersion, 2);
    PutFixed(out, HeaderBytes + body.size() + CheckBytes, 4);
    out += body;
    PutFixed(out, Crc32(out.data(), out.size()), 4);
    return out;
}

namespace {

// Walks one stream entry by entry to its end (a run of equal tick steps or
// of empty polls at once, however long).  "": it is whole; otherwise what is
// wrong.
std::string StreamProblem(Section section, const Recording& r) {
    const std::string& bytes = section == KeysSection    ? r.keys
                               : section == TicksSection ? r.ticks
                               : section == ExactSection ? r.exact
                                                         : r.arrivals;
    Cursor in(bytes, 0, bytes.size());
    int64_t ticks = 0;
    double last = 0;
    while (!in.AtEnd()) {
        bool good = true;
        switch (section) {
            case KeysSection: {
                uint64_t v = 0;
                std::string key;
                // The last entry is the count alone.
                good = in.Varint(v) && ((in.AtEnd() && v % 2 == 0) || GetKey(in, v, key));
                break;
            }
            case TicksSection: {
                uint64_t step = 0, count = 0;
                good = in.Varint(step) && in.Varint(count) && count > 0;
                if (good) {
                    // The readings move by the same step, so the run's last
                    // one is its farthest: every one stays within 0 and
                    // LatestTicks when that one does.
                    // The whole run's move is kept within LatestTicks
                    // before it is multiplied out, so that it cannot
                    // overflow.
                    const int64_t s = UnZigZag(step);
                    const uint64_t size =
                        s < 0 ? 0 - static_cast<uint64_t>(s) : static_cast<uint64_t>(s);
                    const bool fits =
                        size <= static_cast<uint64_t>(LatestTicks) &&
                        (size == 0 || count <= static_cast<uint64_t>(LatestTicks) / size) &&
                        count <= static_cast<uint64_t>(LatestTicks);
                    const int64_t end = fits ? ticks + s * static_cast<int64_t>(count) : -1;
                    good = fits && end >= 0 && end <= LatestTicks;
                    ticks = end;
                }
                break;
            }
            case ExactSection:
            case ArrivalsSection: {
                uint64_t x = 0;
                double value = 0;
                good = in.Varint(x) &&
                       (x == 0 ? section == ExactSection : GetTime(in, x, last, value));
                if (good && x != 0) last = value;
                break;
            }
            default:
                return "";
        }
        if (!good)
            return in.RanOut() ? " runs past the end of its section" : " holds an impossible entry";
    }
    return "";
}

}  // namespace

RecordingProblem DecodeRecording(const std::string& bytes, Recording& r, std::string& detail) {
    if (bytes.size() < sizeof RecordingMagic ||
        std::memcmp(bytes.data(), RecordingMagic, sizeof RecordingMagic) != 0) {
        detail = "is not a Zymolt recording";
        return RecordingProblem::Foreign;
    }
    Cursor header(bytes, sizeof RecordingMagic, bytes.size());
    uint64_t version = 0, total = 0;
    if (!header.Fixed(version, 2) || !header.Fixed(total, 4)) {
        detail = "is cut short: " + std::to_string(bytes.size()) + " bytes, not even its header";
        return RecordingProblem::Cut;
    }
    if (version > RecordingVersion) {
        detail = "was made by a newer version of Zymolt (recording version " +
                 std::to_string(version) + "; this version reads up to " +
                 std::to_string(RecordingVersion) + ")";
        return RecordingProblem::Newer;
    }
    if (version == 0) {
        detail = "is damaged: its version is 0";
        return RecordingProblem::Damaged;
    }
    if (total < HeaderBytes + CheckBytes) {
        detail = "is damaged: its header gives a length of " + std::to_string(total) + " bytes";
        return RecordingProblem::Damaged;
    }
    if (bytes.size() < total) {
        detail = "is cut short: " + std::to_string(bytes.size()) + " of its " +
                 std::to_string(total) + " bytes";
        return RecordingProblem::Cut;
    }
    if (bytes.size() > total) {
        detail = "is damaged: " + std::to_string(bytes.size() - total) + " bytes follow its end";
        return RecordingProblem::Damaged;
    }
    // The whole file is in memory and is exactly `total` bytes long, so its
    // size is the length in the size type (32 bits in the browser build).
    const size_t bodyEnd = bytes.size() - CheckBytes;
    Cursor check(bytes, bodyEnd, bytes.size());
    uint64_t crc = 0;
    check.Fixed(crc, 4);
    if (Crc32(bytes.data(), bodyEnd) != crc) {
        detail = "is damaged: its check does not match its contents";
        return RecordingProblem::Damaged;
    }

    size_t at = HeaderBytes;
    for (Section expected : SectionOrder) {
        Cursor in(bytes, at, bodyEnd);
        uint8_t tag = 0;
        uint64_t length = 0;
        if (!in.Byte(tag) || tag != expected || !in.Varint(length) || length > bodyEnd - in.At()) {
            detail = std::string("is damaged: ") + SectionName(expected) + " is missing";
            return RecordingProblem::Damaged;
        }
        const size_t start = in.At();
        const size_t end = start + static_cast<size_t>(length);
        Cursor part(bytes, start, end);
        bool good = true;
        switch (expected) {
            case SessionSection:
                good = ReadSession(part, r);
                break;
            case TableSection:
                good = ReadTable(part, r, end);
                break;
            case KeysSection:
                r.keys.assign(bytes, start, end - start);
                break;
            case TicksSection:
                r.ticks.assign(bytes, start, end - start);
                break;
            case ExactSection:
                r.exact.assign(bytes, start, end - start);
                break;
            case ArrivalsSection:
                r.arrivals.assign(bytes, start, end - start);
                break;
        }
        if (!good) {
            detail = std::string("is damaged: ") + SectionName(expected) + " makes no sense";
            return RecordingProblem::Damaged;
        }
        if (const std::string problem = StreamProblem(expected, r); !problem.empty()) {
            detail = std::string("is damaged: ") + SectionName(expected) + problem;
            return RecordingProblem::Damaged;
        }
        at = end;
    }
    if (at != bodyEnd) {
        detail = "is damaged: something follows its last section";
        return RecordingProblem::Damaged;
    }
    detail.clear();
    return RecordingProblem::None;
}
