// libFuzzer target: the recording reader.  Whatever the bytes, reading them
// either names what is wrong or gives a recording whose every list can be
// followed entry by entry without running past its end, and which writes
// back to bytes that read again to the same recording.
#include <cstdint>
#include <string>

#include "machine/recording.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Follows every list for at most `limit` reads each (a run may hold far
// more): each read that comes must come without a damaged entry.
void Follow(const Recording& r, int limit) {
    RecordingReader reader(r);
    std::string key;
    int64_t ticks = 0;
    double value = 0;
    bool needed = false;
    for (int i = 0; i < limit && reader.NextKey(key); ++i) FUZZ_CHECK(key.size() <= r.keys.size());
    for (int i = 0; i < limit && reader.NextTicks(ticks); ++i) FUZZ_CHECK(ticks >= 0);
    for (int i = 0; i < limit && reader.NextExact(value, needed); ++i)
        FUZZ_CHECK(!needed || (value >= 0 && value <= 1e12));
    for (int i = 0; i < limit && reader.NextArrival(value); ++i)
        FUZZ_CHECK(value >= 0 && value <= 1e12);
    FUZZ_CHECK(!reader.RanOut());
}

// The bytes with the length and the check the header and the end must
// have, so that the sections behind them are reached too.
std::string Repaired(std::string bytes) {
    if (bytes.size() < 18) return bytes;
    const auto total = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<char>(total >> (8 * i));
    const uint32_t crc = Crc32(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

void Check(const std::string& bytes) {
    Recording recording;
    std::string detail;
    if (DecodeRecording(bytes, recording, detail) != RecordingProblem::None) {
        FUZZ_CHECK(!detail.empty());
        return;
    }
    FUZZ_CHECK(detail.empty());
    Follow(recording, 100000);

    const std::string again = EncodeRecording(recording);
    Recording second;
    FUZZ_CHECK(DecodeRecording(again, second, detail) == RecordingProblem::None);
    FUZZ_CHECK(EncodeRecording(second) == again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    Check(Repaired(bytes));
    return 0;
}
