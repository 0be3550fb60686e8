// Recording and replaying sessions: the hosts' controls.
//
// While a session is recorded, the machine keeps what the program reads from
// the world: the clock as the program read it, every key as the program took
// it, and when the host handed it keys; at the start, the time of day, the
// command tail, the high-score table and a check of the piece set
// (machine/recording.h).  How long the machine waited between reads is not
// kept: it changes nothing the program sees.
//
// While a session is replayed, the program's reads come from the recording
// instead of the host, and the host's clock is only used to pace the replay:
// a read waits until the host's clock has reached the time it was made at
// (a virtual clock gets there at once, a real one at the recorded speed).
#pragma once

#include <string>

#include "machine/recording.h"

// From the next MachineStart on, sessions are recorded (or no longer).
void MachineRecordSessions(bool on);

// The session recorded since MachineStart, up to now, ending with `status`.
// Whether the program ended by itself is the machine's own knowledge.  Safe to
// call from another thread while the program runs (the window host keeps the
// recording of a window that is closed).
Recording MachineRecording(int status);

// The next MachineStart follows `recording`, the random generator's
// controls included.  The host runs the program with the recording's time
// of day and command tail, in a folder that holds the recorded high-score
// table.  MachineStopReplaying goes back to the host.
void MachineReplay(const Recording& recording);
void MachineStopReplaying();

// Asks a running replay to end at the program's next read, with status 0.
// Safe from another thread; a host that sleeps should wake the program.
void MachineStopReplay();

// After a replay: whether the program followed the recording to its end and
// ended as the recorded session did.  False with `detail` when it departed
// (another piece set or pictures, another version of the game).
bool MachineReplayFollowed(int status, std::string& detail);

// A host that has nothing to queue for a press (a break key the guard held)
// still tells the machine that input arrived, for the arrival times.
void MachineNoteInput();

// Whether the game folder (the current directory) fits the recording: the
// same piece set.  False with `detail`, in words for the player.
bool RecordingFitsFolder(const Recording& recording, std::string& detail);

// Called with the name of every file the program opens through the file
// access layer (pictures), before it is opened; nullptr to stop.  For a host
// that reports what the program did (the games of a replay).
void MachineWatchFileOpens(void (*watcher)(const std::string& name));
