#include "hosts/common/synth.h"

#include <algorithm>
#include <cmath>

#include "machine/host.h"

namespace {

// The band-limiting correction of a unit step at distance t (samples) from
// the sample: the two-sample polynomial residual of polyBLEP.  Added to the
// naive step it gives half the step exactly at the edge and a smooth rise
// across the samples on either side.
double StepResidual(double t) {
    if (t >= 0) return t < 1 ? -(1 - t) * (1 - t) / 2 : 0;
    return t > -1 ? (t + 1) * (t + 1) / 2 : 0;
}

void AddStep(double at, double height, int64_t first, float* out, int count) {
    const auto base = static_cast<int64_t>(std::floor(at));
    for (int64_t n = base; n <= base + 1; ++n) {
        if (n < first || n >= first + count) continue;
        out[n - first] += static_cast<float>(height * StepResidual(static_cast<double>(n) - at));
    }
}

// Adds one tone's wave, with its edges, to the samples of the block.
void AddTone(const SpeakerTone& tone, double rate, int64_t first, float* out, int count) {
    const double s = TicksToSamples(tone.start, rate);
    const double e = TicksToSamples(tone.start + tone.duration, rate);
    if (tone.frequency <= 0 || tone.frequency >= rate / 2 || !(e > s)) return;
    const double half = rate / (2.0 * tone.frequency);  // samples per half period
    const double a = SpeakerLevel;
    // Edge j of the wave (j >= 1) lies at s + j * half; the wave is high
    // after an even number of edges.  Every decision below compares against
    // these same positions, so the naive wave and the corrections agree.
    auto edge = [&](int64_t j) { return s + static_cast<double>(j) * half; };
    int64_t inner = static_cast<int64_t>(std::ceil((e - s) / half)) - 1;  // edges inside
    while (inner < 0 || edge(inner + 1) < e) ++inner;
    while (inner > 0 && edge(inner) >= e) --inner;

    // The naive wave on the samples that fall inside the tone.
    const int64_t last = first + count;
    int64_t n = std::max(first, static_cast<int64_t>(std::ceil(s)));
    int64_t j =
        std::clamp<int64_t>(static_cast<int64_t>((static_cast<double>(n) - s) / half), 0, inner);
    while (j > 0 && edge(j) > static_cast<double>(n)) --j;
    for (; n < last && static_cast<double>(n) < e; ++n) {
        while (j < inner && edge(j + 1) <= static_cast<double>(n)) ++j;
        out[n - first] += static_cast<float>(j % 2 == 0 ? a : -a);
    }

    // The corrections at the edges near the block: the start, the inner
    // edges, the end.
    const double lo = static_cast<double>(first) - 1, hi = static_cast<double>(last) + 1;
    if (s > lo && s < hi) AddStep(s, a, first, out, count);
    const int64_t j0 = std::max<int64_t>(1, static_cast<int64_t>(std::floor((lo - s) / half)));
    const int64_t j1 = std::min<int64_t>(inner, static_cast<int64_t>(std::ceil((hi - s) / half)));
    for (int64_t k = j0; k <= j1; ++k)
        AddStep(edge(k), k % 2 == 1 ? -2 * a : 2 * a, first, out, count);
    if (e > lo && e < hi) AddStep(e, inner % 2 == 0 ? -a : a, first, out, count);
}

}  // namespace

double TicksToSamples(double ticks, double sampleRate) {
    return ticks / TicksPerSecond * sampleRate;
}

void RenderTones(const std::vector<SpeakerTone>& tones, double sampleRate, int64_t first,
                 float* out, int count) {
    std::fill(out, out + count, 0.0f);
    const double lo = static_cast<double>(first) - 1;
    const double hi = static_cast<double>(first + count) + 1;
    // The tones are in order and do not overlap, so their ends are in order too.
    auto it = std::partition_point(tones.begin(), tones.end(), [&](const SpeakerTone& t) {
        return TicksToSamples(t.start + t.duration, sampleRate) <= lo;
    });
    for (; it != tones.end() && TicksToSamples(it->start, sampleRate) < hi; ++it) {
        AddTone(*it, sampleRate, first, out, count);
    }
}

// ---- The shared timeline ------------------------------------------------------

namespace {

// Callbacks come at uneven moments; the drift estimate follows them slowly.
constexpr double DriftSmoothing = 0.05;
// How far (seconds) the play position may wander before it is put back in
// the next silence, and how far before it is put back at once.
constexpr double DriftSlack = 0.004;
constexpr double StallLimit = 0.25;
// Seconds: the longest gap after a tone that still counts as the program
// asking for the next tone of a run, and the furthest a run may get ahead
// of the clock by joining such tones.
constexpr double JoinGap = 0.004;
constexpr double MaxLead = 0.015;

}  // namespace

ToneTimeline::ToneTimeline(double sampleRate, double latencySeconds)
    : rate_(sampleRate), latency_(latencySeconds) {}

void ToneTimeline::Add(const SpeakerTone& tone) {
    std::lock_guard<std::mutex> lock(mutex_);
    SpeakerTone placed = tone;
    if (haveEnd_) {
        // The program asks for the next tone of a run when the clock says the
        // last one is over; when its thread wakes a little late for that, the
        // tone still belongs right after the last one, not after a gap.  The
        // run then plays that much ahead of the clock (never by more than
        // MaxLead, well inside the latency); a real pause puts it back.
        const double sinceEnd = tone.start - lastEnd_;
        const double gap = sinceEnd - lead_;
        if (gap <= JoinGap * TicksPerSecond && sinceEnd <= MaxLead * TicksPerSecond) {
            lead_ = sinceEnd;
            placed.start = lastEnd_;
        } else {
            lead_ = 0;
        }
    }
    lastEnd_ = placed.start + placed.duration;
    haveEnd_ = true;
    tones_.push_back(placed);
}

int64_t ToneTimeline::Position() {
    std::lock_guard<std::mutex> lock(mutex_);
    return position_;
}

bool ToneTimeline::Idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return tones_.empty();
}

void ToneTimeline::Restart() {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = false;
}

bool ToneTimeline::SilentBetween(int64_t from, int64_t to) const {
    for (const SpeakerTone& t : tones_) {
        const double s = TicksToSamples(t.start, rate_);
        const double e = TicksToSamples(t.start + t.duration, rate_);
        if (s < static_cast<double>(to) && e > static_cast<double>(from)) return false;
    }
    return true;
}

void ToneTimeline::Pull(double nowSeconds, float* out, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    const double target = (nowSeconds - latency_) * rate_;
    if (!started_) {
        started_ = true;
        position_ = std::llround(target);
        // A device that starts late (one woken from a rest takes a moment to
        // open) still plays the first tone whole, from its own sample; the
        // play position comes back into place in the silence after.
        if (!tones_.empty()) {
            const auto first =
                static_cast<int64_t>(std::floor(TicksToSamples(tones_.front().start, rate_)));
            position_ = std::min(position_, first);
        }
        drift_ = 0;
    }
    const double error = target - static_cast<double>(position_);
    if (std::abs(error) > StallLimit * rate_) {
        position_ = std::llround(target);
        drift_ = 0;
    } else {
        drift_ += DriftSmoothing * (error - drift_);
        if (std::abs(drift_) > DriftSlack * rate_) {
            const int64_t moved = position_ + std::llround(drift_);
            // Moving must neither skip nor repeat any part of a tone.
            if (SilentBetween(std::min(position_, moved) - 2,
                              std::max(position_, moved) + count + 2)) {
                position_ = moved;
                drift_ = 0;
            }
        }
    }
    RenderTones(tones_, rate_, position_, out, count);
    position_ += count;
    // Tones that are over are of no more use.
    const double done = static_cast<double>(position_) - 2;
    auto over = std::partition_point(tones_.begin(), tones_.end(), [&](const SpeakerTone& t) {
        return TicksToSamples(t.start + t.duration, rate_) < done;
    });
    tones_.erase(tones_.begin(), over);
}
