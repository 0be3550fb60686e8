// What the benchmarks share: the staged game folder, a scratch copy of it, and
// a game readied in process the way the level choice leaves it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "game/game.h"
#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/sim_controls.h"
#include "tables/tables.h"

namespace bench {

namespace fs = std::filesystem;

constexpr const char* NoGameFolder =
    "the staged game folder is missing: build the game_folder target";

inline bool GameFolderReady() {
    return fs::exists(fs::path(ZYMOLT_GAME_DIR) / "PIECE.DAT") &&
           fs::exists(fs::path(ZYMOLT_GAME_DIR) / "LEVEL10.PIC");
}

// Makes the staged game folder the current directory for the life of the
// object (for runs that only read from it).
class InGameFolder {
  public:
    InGameFolder() : previous_(fs::current_path()) { fs::current_path(ZYMOLT_GAME_DIR); }
    ~InGameFolder() {
        std::error_code ec;
        fs::current_path(previous_, ec);
    }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;

  private:
    fs::path previous_;
};

// A scratch copy of the staged game folder, removed with the object, for runs
// that may write into it.
class ScratchGameFolder {
  public:
    explicit ScratchGameFolder(const std::string& prefix) {
        path_ = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
        for (const auto& entry : fs::directory_iterator(ZYMOLT_GAME_DIR))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), path_ / entry.path().filename());
        // The program only looks for its own file; the window host may not
        // have been built.
        if (!fs::exists(path_ / "ZYMOLT.EXE")) std::ofstream(path_ / "ZYMOLT.EXE") << "MZ";
    }
    ~ScratchGameFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchGameFolder(const ScratchGameFolder&) = delete;
    ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Starts the machine on `host` and readies a game at `level` as the level
// choice leaves it: the tables made, the piece set loaded, the screen in mode
// 13 and the sound on.  The pieces come from a fixed seed, so every run deals
// the same game.
inline void StartGameInProcess(VirtualHost& host, int16_t level) {
    MachineStart(host, 12 * 3600.0, "");
    CreateGlobalTables();
    ClearRandomControls();
    ForceRandomSeed(20240601);
    LoadPieceSet();
    SetScreenMode(13);
    SoundOn = -1;
    Level = level;
    RiseDelay = RiseDelayOfLevel(level);
}

}  // namespace bench
