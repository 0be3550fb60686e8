// The window host's sessions: every session is recorded and kept in the
// folder `replays` beside the high-score table (the game folder), or a
// recorded session is replayed at its real speed (ZYMOLT.EXE --replay FILE).
#pragma once

#include <string>
#include <vector>

// The host's own options come first on the command line and never reach the
// program: --replay FILE; `--` ends them.  Everything else is the program's
// command tail.
struct HostOptions {
    std::string replayFile;  // empty: play, and record the session
    std::string tail;
};
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error);

// Before the program starts.  Playing: the session will be recorded.
// Replaying: reads and checks the recording and moves into a folder of its
// own for it; false with `message` and the exit status when it cannot be
// replayed.  `secondsOfDay` and `tail` become the recording's.
void StartRecording();
bool StartReplay(const std::string& file, double& secondsOfDay, std::string& tail,
                 std::string& message, int& status);
bool Replaying();

// After the program has ended or been stopped with `status`: keeps the
// recording of the session (once; a replay keeps none) or, after a replay,
// checks that it followed its recording (false with `message`), and lets go
// of the replay's folder.  Safe from the window's thread while the program
// runs.
void KeepSessionRecording(int status);
bool ReplayFollowed(int status, std::string& message);
void EndReplay();
