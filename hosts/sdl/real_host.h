// The host on the real clock: the program runs on its own thread against
// this, while the window's thread feeds it keys and plays its tones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "hosts/common/synth.h"
#include "machine/host.h"

class RealHost : public Host {
  public:
    RealHost();

    // Ticks since the start, from the monotonic clock: every tick boundary is
    // computed from the start, so no error builds up.
    double Now() override;
    // Sleeps until the real time of `until` or until a key arrives.
    void Wait(double until) override;
    // Sleeps until a key arrives, with no deadline (or until a replay's key
    // is due).
    void WaitForKey(double keyDue) override;
    // Keys are pushed by the window's thread; there is nothing to fetch.
    void Pump() override {}
    void Tone(double start, int frequency, double duration) override;

    // True while the program sleeps in WaitForKey and no key has come for it
    // yet: until a key comes, nothing on the screen can change.  For the
    // window's thread, which then need not look at the screen.
    bool RestingForKey();

    // From the window's thread: queues one key press (false when the queue
    // was full and the press dropped) and wakes the program if it waits.
    bool PushKey(const std::string& keyText);

    // The seconds since the start on the same clock (for the audio device).
    double SecondsSinceStart() const;

    // Where the tones go; none until the audio device is open (the program
    // keeps its timing without one).
    void ConnectTimeline(ToneTimeline* timeline);

    // Called on the program's thread when it goes to wait and the screen has
    // changed since the last call: the moment to show the screen.  Set before
    // the program starts.
    void WatchDisplay(std::function<void()> changed) { displayChanged_ = std::move(changed); }
    // Called on the program's thread after every tone placed on the
    // timeline.  Set before the program starts.
    void WatchTones(std::function<void()> placed) { tonePlaced_ = std::move(placed); }

  private:
    // Shows the screen if the program changed it since the last look.
    void ShowIfChanged();

    const std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    uint64_t keysPushed_ = 0;     // presses so far, under mutex_
    uint64_t keysSeen_ = 0;       // presses a Wait has already returned for
    bool restingForKey_ = false;  // in WaitForKey, under mutex_
    ToneTimeline* timeline_ = nullptr;
    std::function<void()> displayChanged_;
    std::function<void()> tonePlaced_;
    uint32_t watchedVersion_ = 0;  // program thread only
};
