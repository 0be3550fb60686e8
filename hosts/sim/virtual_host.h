// A host without hardware: a virtual clock that moves only while the program
// waits, and a timetable of input and actions.  zymolt-sim drives whole runs
// with it; the tests use it in-process to run procedures on the machine.
#pragma once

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

class VirtualHost : public Host {
public:
    // A run that has not ended by this many ticks stops: Wait throws
    // ProgramEnded{124} after a message on standard error.
    double maxTicks = 200000;

    // Every tone the program played, in order.
    std::vector<ToneRecord> tones;

    // A key press (as PollKey returns it) that is waiting for the first poll
    // at or after `tick`.
    void ScheduleKey(double tick, const std::string& keyText);
    // Typed text: one key press per character, all at `tick`.
    void ScheduleText(double tick, const std::string& text);
    // Something to do at the first wait at or after `tick` (a screenshot, a
    // break key, a check in a test).
    void ScheduleAction(double tick, std::function<void()> action);

    double Now() override { return now_; }
    void Wait(double until) override;
    void Pump() override;
    void Tone(double start, int frequency, double duration) override;

    // Ticks of the first pending event, or a huge value when none is left.
    double NextEventTick() const;

private:
    struct Event {
        bool isKey;
        std::string key;
        std::function<void()> action;
    };
    void DeliverKeys();
    void RunDue();

    double now_ = 0;
    std::multimap<double, Event> events_;
};
