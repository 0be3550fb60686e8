// Recording files and the folders replays run in, for every host that keeps
// or replays sessions.  Standard C++ only (files through the standard
// library), no platform library.
#pragma once

#include <cstddef>
#include <cstdint>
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

// ---- Keeping every session ---------------------------------------------------

// How many recordings a folder keeps of sessions that did not enter the
// high-score table, the most all of them together may take, and the free
// room a save leaves on the disk.
constexpr size_t KeptSessions = 50;
constexpr uintmax_t KeptBytes = 64u << 20;
constexpr uintmax_t FreeRoomLeft = 256u << 20;

// The name of a session's recording: the local date and time it started
// (YYYYMMDD-HHMMSS), "-table" when it entered the high-score table, ".zrc".
std::string RecordingName(const std::string& startedAt, bool enteredTable);

// Saves the recording of a session in `folder` (made if missing) and lets
// go of older ones: of the sessions that did not enter the table only the
// newest KeptSessions stay; then, while all take more than KeptBytes, the
// oldest go, those that did not enter the table first.  Nothing is saved
// when the disk would keep less than FreeRoomLeft free, or when the
// recording alone is larger than KeptBytes.  False with `error`.
// `freeRoom` is the disk's free room (-1: ask the system), for the tests.
bool KeepSession(const std::string& folder, const std::string& name, const Recording& recording,
                 std::string& error, intmax_t freeRoom = -1);
