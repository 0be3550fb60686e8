#include "hosts/sim/virtual_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "machine/lowlevel.h"
#include "machine/replay.h"

void VirtualHost::ScheduleKey(double tick, const std::string& keyText) {
    events_.emplace(tick, Event{Kind::Key, keyText, BreakKey::CtrlC, {}});
}

void VirtualHost::ScheduleText(double tick, const std::string& text) {
    for (char c : text) ScheduleKey(tick, std::string(1, c));
}

void VirtualHost::ScheduleBreak(double tick, BreakKey key) {
    events_.emplace(tick, Event{Kind::Break, {}, key, {}});
}

void VirtualHost::ScheduleAction(double tick, std::function<void()> action) {
    events_.emplace(tick, Event{Kind::Action, {}, BreakKey::CtrlC, std::move(action)});
}

double VirtualHost::NextEventTick() const {
    return events_.empty() ? std::numeric_limits<double>::infinity() : events_.begin()->first;
}

void VirtualHost::Press(Event& event) {
    if (event.kind == Kind::Key) {
        // As with the PC's keyboard buffer, a press that finds the 15-key
        // queue full is lost.
        MachinePushKey(event.key);
        return;
    }
    // The guard swallows both break keys: the program goes on as if they had
    // not been pressed.
    if (BreakGuardInstalled()) {
        MachineNoteInput();
        return;
    }
    std::fprintf(stderr, "zymolt-sim: %s interrupted the program\n",
                 event.breakKey == BreakKey::CtrlC ? "Ctrl-C" : "Ctrl-Break");
    throw ProgramEnded{130};
}

void VirtualHost::DeliverKeys() {
    // Keys go to the queue in timetable order; an action due before a key
    // stops the delivery so that it still runs first, at the next wait.
    while (!events_.empty() && events_.begin()->first <= now_ &&
           events_.begin()->second.kind != Kind::Action) {
        Event event = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        Press(event);
    }
}

void VirtualHost::RunDue() {
    while (!events_.empty() && events_.begin()->first <= now_) {
        Event event = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        if (event.kind == Kind::Action) {
            if (event.action) event.action();
        } else {
            Press(event);
        }
    }
}

void VirtualHost::Pump() {
    DeliverKeys();
}

void VirtualHost::MoveTo(double target) {
    if (target > now_) {
        if (target > maxTicks) {
            std::fprintf(stderr, "zymolt-sim: the program did not end within %.0f ticks\n",
                         maxTicks);
            throw ProgramEnded{124};
        }
        now_ = target;
        ++wakes;
    }
    RunDue();
}

void VirtualHost::Wait(double until) {
    MoveTo(std::min(until, NextEventTick()));
}

void VirtualHost::WaitForKey(double keyDue) {
    const double next = std::min(NextEventTick(), keyDue);
    const double tick = std::floor(now_) + 1;
    if (next <= tick) {
        MoveTo(next);
    } else if (std::isinf(next)) {
        MoveTo(tick);
    } else {
        MoveTo(std::max(tick, std::ceil(next) - 1));
    }
}

void VirtualHost::Tone(double start, int frequency, double duration) {
    tones.push_back(ToneRecord{start, frequency, duration});
}
