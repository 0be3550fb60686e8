// libFuzzer target: the picture reader on arbitrary file contents, at a
// position and with the shrink-to-fit placement.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "pictures/showbmp.h"

namespace {
std::string ScratchFile() {
    static const std::string path = [] {
        const auto dir =
            std::filesystem::temp_directory_path() / ("zymolt-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return (dir / "PIC.BMP").string();
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFile();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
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
