// libFuzzer target: the keyboard.  A fuzzed stream of key presses, at fuzzed
// moments, goes to what the player meets after a game and before the next:
// the name field of a new high score, the level selection and a game.  Enter,
// a level digit and Esc follow the stream, each once the key queue has room
// for it, so every step must end; the field never holds more than its room,
// and the game leaves its globals and the well in their ranges.
#include <cstdint>
#include <iterator>
#include <string>

#include "game/game.h"
#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "machine/host.h"
#include "scores/layout.h"
#include "scores/scores.h"
#include "tables/tables.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The extended keys a keyboard can send (scan codes after character 0).
constexpr uint8_t ExtendedKeys[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 59, 68, 133, 134};

const std::string& DeliveredPieceSet() {
    static const std::string bytes = fuzz::ReadFile(ZYMOLT_SOURCE_DIR "/data/PIECE.DAT");
    return bytes;
}

// Offers the closing keys to the key queue from `tick` on, one a tick.  A
// burst of fuzzed keys while the program is not reading (a tone, a picture)
// fills the 15-key queue and loses presses, as on the PC; a closing key that
// finds the queue full is offered again a tick later instead, so that it
// always arrives and the steps can end.
void OfferClosingKeys(VirtualHost& host, double tick, size_t next) {
    static const char* const closing[] = {"\r", "5", "\x1b"};
    if (next == std::size(closing)) return;
    host.ScheduleAction(tick, [&host, next] {
        const bool taken = MachinePushKey(closing[next]);
        OfferClosingKeys(host, host.Now() + 1, taken ? next + 1 : next);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::InScratchFolder here;
    const std::string& pieces = DeliveredPieceSet();
    FUZZ_CHECK(!pieces.empty());
    fuzz::WriteFile("PIECE.DAT", reinterpret_cast<const uint8_t*>(pieces.data()), pieces.size());

    VirtualHost host;
    MachineStart(host, 0.0, "");
    CreateGlobalTables();
    SoundOn = (data[0] & 1) != 0 ? int16_t{-1} : int16_t{0};
    SeedRandom(static_cast<double>(data[1]));

    // Pairs of bytes: a delay of 0 to 8 ticks, then a key.  Key byte 0 takes
    // its scan code from the next byte.
    double at = 1;
    size_t keys = 0;
    for (size_t i = 2; i + 1 < size && keys < 1500; i += 2, ++keys) {
        at += data[i] / 32.0;
        const uint8_t key = data[i + 1];
        if (key == 0 && i + 2 < size) {
            // Mostly keys the program knows, sometimes any scan code.
            const uint8_t byte = data[i + 2];
            const uint8_t scan = byte % 4 == 0 ? byte : ExtendedKeys[byte % sizeof ExtendedKeys];
            host.ScheduleKey(at, std::string(1, '\0') + static_cast<char>(scan));
            ++i;
        } else {
            host.ScheduleKey(at, std::string(1, static_cast<char>(key)));
        }
    }
    OfferClosingKeys(host, at + 1, 0);
    host.maxTicks = at + 2000;

    int status = -1;
    std::string name;
    try {
        LoadPieceSet();
        SetScreenMode(13);
        MoveCursor(NameFieldRow, NameFieldColumn);
        name = InputField(">", NamePromptColour, NameLength, NameFieldColour);
        SelectLevel();
        PlayGame();
    } catch (const ProgramEnded& e) {
        status = e.status;
    }
    FUZZ_CHECK(status == -1);
    FUZZ_CHECK(name.size() <= NameLength);
    FUZZ_CHECK(Level >= 1 && Level <= 10);
    FUZZ_CHECK(RiseDelay == 22 - 2 * Level);
    FUZZ_CHECK(Score >= 0 && Lines >= 0);
    for (const auto& row : Well)
        for (const int16_t cell : row) FUZZ_CHECK(cell == 0 || cell == -1);
    return 0;
}
