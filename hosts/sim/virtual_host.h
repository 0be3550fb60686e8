// A host without hardware: a virtual clock that moves only while the program
// waits, and a timetable of input and actions.  zymolt-sim drives whole runs
// with it; the tests use it in-process to run procedures on the machine.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "machine/host.h"

struct ToneRecord {
    double start;     // elapsed ticks
    int frequency;    // Hz
    double duration;  // ticks
};

// The two break keys of the keyboard.
enum class BreakKey { CtrlC, CtrlBreak };

class VirtualHost : public Host {
  public:
    // A run that has not ended by this many ticks stops: Wait throws
    // ProgramEnded{124} after a message on standard error.
    double maxTicks = 200000;

    // Every tone the program played, in order.
    std::vector<ToneRecord> tones;

    // A key press (as PollKey returns it), handed to the key queue at the
    // first poll or wait at or after `tick`, in timetable order.  As on the
    // PC, a press that finds the 15-key queue full is lost: spread a long text
    // over the ticks at which the program reads.
    void ScheduleKey(double tick, const std::string& keyText);
    // Typed text: one key press per character, all at `tick`.
    void ScheduleText(double tick, const std::string& text);
    // A break key pressed at `tick`, acted on at the first poll or wait at or
    // after it.  While the program's break guard is installed both break keys
    // do nothing (no key reaches the queue); without the guard either one
    // interrupts the program: a message on standard error and ProgramEnded{130}.
    void ScheduleBreak(double tick, BreakKey key);
    // Something to do at the first wait at or after `tick` (a screenshot, a
    // check in a test).  An action may end the run by throwing.
    void ScheduleAction(double tick, std::function<void()> action);

    // Waits that moved the clock: each is a rest and a wake-up of the program
    // on a real host.  Counted for the tests and the benchmarks.
    long long wakes = 0;

    double Now() override { return now_; }
    void Wait(double until) override;
    // Nothing the program sees changes before the next scheduled input (or
    // the key due), so the clock passes the ticks up to it in one step: to the last tick boundary
    // before it, where a wait tick by tick would have polled last, and from
    // there to the input itself.  With nothing left to come it moves one tick,
    // as a wait tick by tick does, so a run without an end still stops at
    // maxTicks (or zymolt-sim's real-time limit) as before.
    void WaitForKey(double keyDue) override;
    void Pump() override;
    void Tone(double start, int frequency, double duration) override;

    // Ticks of the first pending event, or a huge value when none is left.
    double NextEventTick() const;

  private:
    enum class Kind { Key, Break, Action };
    struct Event {
        Kind kind;
        std::string key;
        BreakKey breakKey;
        std::function<void()> action;
    };
    // Hands one due key or break key to the keyboard.
    void Press(Event& event);
    void DeliverKeys();
    void RunDue();
    // Moves the clock to `target` (when later), the end of the run beyond
    // maxTicks, then runs what is due.
    void MoveTo(double target);

    double now_ = 0;
    std::multimap<double, Event> events_;
};
