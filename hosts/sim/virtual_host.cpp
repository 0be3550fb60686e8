#include "hosts/sim/virtual_host.h"

#include <algorithm>
#include <cstdio>
#include <limits>

void VirtualHost::ScheduleKey(double tick, const std::string& keyText) {
    events_.emplace(tick, Event{true, keyText, {}});
}

void VirtualHost::ScheduleText(double tick, const std::string& text) {
    for (char c : text) ScheduleKey(tick, std::string(1, c));
}

void VirtualHost::ScheduleAction(double tick, std::function<void()> action) {
    events_.emplace(tick, Event{false, {}, std::move(action)});
}

double VirtualHost::NextEventTick() const {
    return events_.empty() ? std::numeric_limits<double>::infinity() : events_.begin()->first;
}

void VirtualHost::DeliverKeys() {
    // Keys go to the queue in timetable order; an action due before a key
    // stops the delivery so that it still runs first, at the next wait.
    while (!events_.empty() && events_.begin()->first <= now_ && events_.begin()->second.isKey) {
        MachinePushKey(events_.begin()->second.key);
        events_.erase(events_.begin());
    }
}

void VirtualHost::RunDue() {
    while (!events_.empty() && events_.begin()->first <= now_) {
        Event event = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        if (event.isKey) {
            MachinePushKey(event.key);
        } else if (event.action) {
            event.action();
        }
    }
}

void VirtualHost::Pump() { DeliverKeys(); }

void VirtualHost::Wait(double until) {
    double target = std::min(until, NextEventTick());
    if (target > now_) {
        if (target > maxTicks) {
            std::fprintf(stderr, "zymolt-sim: the program did not end within %.0f ticks\n",
                         maxTicks);
            throw ProgramEnded{124};
        }
        now_ = target;
    }
    RunDue();
}

void VirtualHost::Tone(double start, int frequency, double duration) {
    tones.push_back(ToneRecord{start, frequency, duration});
}
