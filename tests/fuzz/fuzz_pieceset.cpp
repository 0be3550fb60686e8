// libFuzzer target: the piece-set file.  Whatever PIECE.DAT holds, the
// integrity check either passes or ends in the restart, and the loader either
// fills the shape table with filled and empty cells only or refuses the file
// with a message; neither hangs or touches memory outside its tables.
#include <cstdint>
#include <string>

#include "game/game.h"
#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "tables/tables.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Runs `body` on a fresh machine; returns the exit status when the program
// ended inside it, or -1 when it returned.
template <typename Body>
int RunOnFreshMachine(Body body) {
    VirtualHost host;
    // The only wait is the 50 ticks of the failure message.
    host.maxTicks = 2000;
    MachineStart(host, 0.0, "");
    CreateGlobalTables();
    try {
        body();
    } catch (const ProgramEnded& e) {
        return e.status;
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InScratchFolder here;
    fuzz::WriteFile("PIECE.DAT", data, size);

    // Passes, or shows the message and restarts (status 3).
    const int checked = RunOnFreshMachine(CheckPieceSet);
    FUZZ_CHECK(checked == -1 || checked == 3);

    // The loader runs whether or not the sum matched, to reach every line
    // shape it may meet.  It loads, or refuses the file (status 1).
    const int loaded = RunOnFreshMachine(LoadPieceSet);
    FUZZ_CHECK(loaded == -1 || loaded == 1);
    if (loaded == -1) {
        for (const auto& piece : PieceShape)
            for (const auto& row : piece)
                for (const auto& column : row)
                    for (const int16_t cell : column) FUZZ_CHECK(cell == 0 || cell == -1);
    }
    return 0;
}
