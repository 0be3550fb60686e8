// The narrow interface between the machine layer and the thing that runs it.
//
// Three hosts implement it: the SDL2 window that players use, the browser page
// (WebAssembly) and the headless scripted machine (zymolt-sim) that the
// end-to-end tests drive.  The game's
// procedures never see a host; only the machine layer calls these.
#pragma once

#include <cstdint>
#include <string>

// Clock ticks per second of the PC timer (1,193,182 / 65,536).
constexpr double TicksPerSecond = 1193182.0 / 65536.0;

class Host {
  public:
    virtual ~Host() = default;

    // Ticks elapsed since the program started, with fractions; never goes back.
    virtual double Now() = 0;

    // The program has nothing to do before `until` (elapsed ticks) unless a key
    // arrives.  Returns when Now() >= until, or earlier when input came in;
    // callers loop.  A virtual host advances its clock here.
    virtual void Wait(double until) = 0;

    // The program waits for a key and for nothing else: since its last empty
    // poll it has asked the machine for nothing but key polls, so nothing it
    // can see changes before a key comes.  Does on entry what Wait does, then
    // returns when input came in (a key queued, a break key acted on), or
    // earlier whenever the host has something of its own to do; callers poll
    // again and come back.  `keyDue` is infinite, unless the machine knows
    // itself when the next key comes (a replay takes its keys from the
    // recording): then the wait ends there at the latest, as Wait(keyDue)
    // would.  A virtual host moves its clock straight to its next input.
    virtual void WaitForKey(double keyDue) = 0;

    // Move any pending input into the key queue (MachinePushKey).  Called by
    // PollKey before it looks at the queue.
    virtual void Pump() = 0;

    // A tone has been placed on the sound timeline: it starts at `start`
    // (elapsed ticks) and lasts `duration` ticks.
    virtual void Tone(double start, int frequency, double duration) = 0;
};

// Thrown by EndProgram (and so by every way the program ends: quitting, the
// missing-file screen, a service failure, the restart).  Hosts catch it around
// the program and end the process with `status`.  Program code never catches.
struct ProgramEnded {
    int status;
};

// Connects the machine to a host and resets every machine state (screen in
// text mode 0 blank, empty key queue, no tones, generator unseeded, no open
// file).  `startSecondsOfDay` is the time of day when the program starts;
// `commandTail` is the program's arguments joined by single spaces.
void MachineStart(Host& host, double startSecondsOfDay, const std::string& commandTail);

// Queues one key press as PollKey will return it (one character, or character
// 0 followed by a scan code).  Returns false when the 15-key queue is full and
// the press was dropped.  Safe to call from a host thread.
bool MachinePushKey(const std::string& keyText);

// Number of key presses waiting.
int MachineQueuedKeys();
