// libFuzzer target: the picture reader on arbitrary file contents, at a
// position and with the shrink-to-fit placement.
#include <cstdint>
#include <string>

#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "pictures/showbmp.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (fuzz::ScratchFolder() / "PIC.BMP").string();
    fuzz::WriteFile(path, data, size);
    VirtualHost host;
    MachineStart(host, 0.0, "");
    try {
        SetScreenMode(13);
        int16_t error = 0;
        ShowPicture(path, 0, 0, error);
        ShowPicture(path, 17, 3, error);
        ShowPicture(path, -1, -1, error);
    } catch (const ProgramEnded&) {
    }
    return 0;
}
