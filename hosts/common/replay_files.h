// Recording files and the folders replays run in, for every host that keeps
// or replays sessions.  Standard C++ only (files through the standard
// library), no platform library.
#pragma once

#include <string>

#include "machine/recording.h"

// Exit statuses of a replay that cannot go ahead, distinct from the
// program's own: the file is no readable recording (foreign, cut, damaged),
// it was made by a newer version of the game, or it does not fit this game
// (another piece set) or the replay departed from it.
constexpr int RecordingUnreadableStatus = 65;
constexpr int RecordingNewerStatus = 66;
constexpr int RecordingMismatchStatus = 67;

// Reads and checks the recording at `path`.  False with `message` (which
// names the file) and `status` when it cannot be replayed.
bool LoadRecording(const std::string& path, Recording& recording, std::string& message,
                   int& status);

// Writes the recording at `path`, through a temporary file beside it that
// replaces it once complete.  False with `error` naming the file.
bool SaveRecording(const std::string& path, const Recording& recording, std::string& error);

// A folder of its own for a replay: the files of `gameDir` (linked, never
// written) and the recorded high-score table as ZYMOLT.DA4, so that a
// replay never writes the player's files.  False with `error`.
bool MakeReplayFolder(const std::string& gameDir, const Recording& recording, std::string& folder,
                      std::string& error);
// Removes it and everything in it.
void RemoveReplayFolder(const std::string& folder);
