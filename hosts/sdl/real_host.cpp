#include "hosts/sdl/real_host.h"

#include <cmath>

#include "machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds from the start to elapsed tick `ticks`, rounded up so that the
// clock has reached the tick on waking.
Clock::duration TicksToDuration(double ticks) {
    const double ns = std::ceil(ticks / TicksPerSecond * 1e9);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(static_cast<int64_t>(ns)));
}

}  // namespace

RealHost::RealHost() : start_(Clock::now()) {}

double RealHost::SecondsSinceStart() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

double RealHost::Now() {
    // On a grid of 1/65536 tick (under a microsecond), which a recording
    // keeps in a few bytes a reading.
    return std::floor(SecondsSinceStart() * TicksPerSecond * 65536.0) / 65536.0;
}

void RealHost::ShowIfChanged() {
    // The program has finished what it was doing: if that changed the
    // screen, now is the time to show it.
    const uint32_t version = VgaVersion.load();
    if (version != watchedVersion_) {
        watchedVersion_ = version;
        if (displayChanged_) displayChanged_();
    }
}

void RealHost::Wait(double until) {
    ShowIfChanged();
    if (!(until > 0)) return;
    const double capped = std::min(until, 1e12);  // far beyond any run; keeps the sum finite
    const auto deadline = start_ + TicksToDuration(capped);
    std::unique_lock<std::mutex> lock(mutex_);
    // A key that came while the program was busy also ends this wait: the
    // program may have looked at the queue just before it arrived.
    wake_.wait_until(lock, deadline, [&] { return keysPushed_ != keysSeen_; });
    keysSeen_ = keysPushed_;
}

void RealHost::WaitForKey(double keyDue) {
    if (std::isfinite(keyDue)) {
        Wait(keyDue);
        return;
    }
    ShowIfChanged();
    std::unique_lock<std::mutex> lock(mutex_);
    restingForKey_ = true;
    wake_.wait(lock, [&] { return keysPushed_ != keysSeen_; });
    restingForKey_ = false;
    keysSeen_ = keysPushed_;
}

bool RealHost::RestingForKey() {
    std::lock_guard<std::mutex> lock(mutex_);
    return restingForKey_ && keysPushed_ == keysSeen_;
}

bool RealHost::PushKey(const std::string& keyText) {
    const bool queued = MachinePushKey(keyText);
    if (queued) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++keysPushed_;
        }
        wake_.notify_one();
    }
    return queued;
}

void RealHost::Tone(double start, int frequency, double duration) {
    ToneTimeline* timeline = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        timeline = timeline_;
    }
    if (!timeline) return;
    timeline->Add(SpeakerTone{start, frequency, duration});
    if (tonePlaced_) tonePlaced_();
}

void RealHost::ConnectTimeline(ToneTimeline* timeline) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeline_ = timeline;
}
