// The PC-speaker synthesizer: square waves on one timeline with the tick clock.
//
// RenderTones is a pure function from the tone schedule to samples; the
// ToneTimeline around it is what the program thread feeds and the audio
// device drains, kept a fixed latency behind the clock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// One tone on the timeline: starts `start` ticks after the timeline's origin
// (the program's start) and lasts `duration` ticks.
struct SpeakerTone {
    double start;
    int frequency;  // Hz
    double duration;
};

// Peak level of the square wave, about -12 dBFS.
constexpr float SpeakerLevel = 0.25f;

// The (fractional) sample position of a time on the timeline, in ticks.
double TicksToSamples(double ticks, double sampleRate);

// Writes samples first .. first + count - 1 of the timeline at `sampleRate`
// into `out`; sample n is the sound n / sampleRate seconds after the origin.
// `tones` are in order of their start and do not overlap (each starts at or
// after the end of the one before).  Every edge of a wave is band-limited
// (polyBLEP) at its exact place; tones at or above half the sample rate are
// silent; everywhere outside a tone is silence.
void RenderTones(const std::vector<SpeakerTone>& tones, double sampleRate, int64_t first,
                 float* out, int count);

// The timeline shared by the program (Add) and the audio device (Pull).
class ToneTimeline {
  public:
    // `latencySeconds`: how far behind the clock the device plays.
    ToneTimeline(double sampleRate, double latencySeconds);

    // Places a tone.  One that starts at most a few milliseconds after the
    // last one ended (the program's thread woke late for it) is moved to
    // follow it without a gap.
    void Add(const SpeakerTone& tone);

    // Fills `count` samples for a device that asks at `nowSeconds` on the tick
    // clock (seconds since the origin).  The device's own clock drifts from
    // the tick clock: when the play position has wandered from where the
    // latency puts it, it is moved back into place, in silence only, so that
    // no tone is cut or stretched; after a stall of the device (far out of
    // place) it is moved at once.
    void Pull(double nowSeconds, float* out, int count);

    // True when every tone placed has been played: a device that can stop
    // asking (the browser's) may rest until the next tone comes.
    bool Idle();
    // The device rested and asks again: the next Pull puts the play position
    // a latency behind the clock at once instead of drifting it back, but
    // never after the start of the first tone waiting to be played.
    void Restart();

    // The timeline sample the next Pull starts at (for tests and reports).
    int64_t Position();

  private:
    bool SilentBetween(int64_t from, int64_t to) const;

    const double rate_;
    const double latency_;
    std::mutex mutex_;
    std::vector<SpeakerTone> tones_;
    bool haveEnd_ = false;
    double lastEnd_ = 0;  // ticks: where the last tone placed ends
    double lead_ = 0;     // ticks the current run plays ahead of the clock
    bool started_ = false;
    int64_t position_ = 0;
    double drift_ = 0;  // smoothed distance (samples) between target and position
};
