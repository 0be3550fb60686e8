#include "hosts/common/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/host.h"
#include "tools/host_measure/tone_analysis.h"

namespace {

constexpr double Rate = 48000;

std::vector<float> Render(const std::vector<SpeakerTone>& tones, int64_t first, int count) {
    std::vector<float> out(static_cast<size_t>(count));
    RenderTones(tones, Rate, first, out.data(), count);
    return out;
}

// Index of the first and one past the last sample that is not silence.
std::pair<int64_t, int64_t> SoundingSpan(const std::vector<float>& s) {
    int64_t a = 0, b = static_cast<int64_t>(s.size());
    while (a < b && s[static_cast<size_t>(a)] == 0.0f) ++a;
    while (b > a && s[static_cast<size_t>(b - 1)] == 0.0f) --b;
    return {a, b};
}

TEST(Synth, EachToneHasItsFrequencyAndLengthInSamples) {
    struct Case {
        int frequency;
        double start, duration;  // ticks
    };
    const Case cases[] = {{37, 0.5, 20.0}, {440, 1.0, 0.5}, {1000, 0.37, 3.0}, {2037, 2.0, 0.1}};
    for (const Case& c : cases) {
        const double s = TicksToSamples(c.start, Rate),
                     e = TicksToSamples(c.start + c.duration, Rate);
        const auto out = Render({{c.start, c.frequency, c.duration}}, 0, static_cast<int>(e) + 200);
        // Silence up to the sample before the start and from the second after
        // the end (a band-limited edge reaches one sample either side).
        const auto [first, end] = SoundingSpan(out);
        EXPECT_NEAR(static_cast<double>(first), s, 1.0) << c.frequency;
        EXPECT_NEAR(static_cast<double>(end), e + 1, 1.0) << c.frequency;
        // Every edge where the wave puts it: half periods of rate / 2f.
        const auto edges = FindEdges(out.data(), out.size(), 1e-6);
        ASSERT_GE(edges.size(), 2u) << c.frequency;
        EXPECT_NEAR(edges.front().position, s, 1e-3) << c.frequency;
        EXPECT_NEAR(edges.back().position, e, 1e-3) << c.frequency;
        const double half = Rate / (2.0 * c.frequency);
        for (size_t k = 1; k + 1 < edges.size(); ++k) {
            EXPECT_NEAR(edges[k].position, s + static_cast<double>(k) * half, 1e-2)
                << c.frequency << " edge " << k;
            EXPECT_NEAR(std::abs(edges[k].height), 2 * SpeakerLevel, 1e-4) << c.frequency;
        }
    }
}

TEST(Synth, LevelIsAboutMinus12dBFS) {
    const auto out = Render({{0.0, 440, 18.2}}, 0, 48000);
    double sum = 0, peak = 0;
    for (float v : out) {
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    }
    const double rmsDb = 10 * std::log10(sum / static_cast<double>(out.size()));
    EXPECT_NEAR(rmsDb, -12.0, 0.3);
    EXPECT_LE(peak, 0.5);
}

TEST(Synth, TonesFollowEachOtherWithoutGapAndSilenceFollowsTheLast) {
    // Back to back as the machine places them: each starts at the end of the last.
    std::vector<SpeakerTone> tones;
    double t = 3.0;
    for (int f : {300, 1200, 45, 2000}) {
        tones.push_back({t, f, 0.2});
        t += 0.2;
    }
    const double begin = TicksToSamples(3.0, Rate), end = TicksToSamples(t, Rate);
    const auto out = Render(tones, 0, static_cast<int>(end) + 2000);
    // Inside the run the wave never rests: a sample near 0 happens only at
    // the middle of an edge, never two in a row.
    for (auto n = static_cast<size_t>(std::ceil(begin)) + 1; n + 1 < static_cast<size_t>(end);
         ++n) {
        const bool low = std::abs(out[n]) < SpeakerLevel / 4;
        const bool nextLow = std::abs(out[n + 1]) < SpeakerLevel / 4;
        ASSERT_FALSE(low && nextLow) << "gap at sample " << n;
    }
    const auto [first, last] = SoundingSpan(out);
    EXPECT_NEAR(static_cast<double>(first), begin, 1.0);
    EXPECT_NEAR(static_cast<double>(last), end + 1, 1.0);
}

TEST(Synth, TitleSweepLastsItsExactLength) {
    const auto sweep = TitleSweep();
    const auto out = Render(sweep, 0, 50000);
    const auto [first, end] = SoundingSpan(out);
    // 18.2 ticks: 999.6 ms, 47,983 samples at 48 kHz.
    EXPECT_NEAR(static_cast<double>(end - first), 47983.0, 1.0);
}

TEST(Synth, TonesAtOrAboveHalfTheSampleRateAreSilent) {
    struct Case {
        int frequency;
        double rate;
        bool silent;
    };
    const Case cases[] = {{32767, 48000, true},
                          {24000, 48000, true},
                          {23999, 48000, false},
                          {22050, 44100, true},
                          {20000, 44100, false}};
    for (const Case& c : cases) {
        std::vector<float> out(4000);
        RenderTones({{0.0, c.frequency, 1.0}}, c.rate, 0, out.data(), 4000);
        const auto [first, end] = SoundingSpan(out);
        EXPECT_EQ(first == end, c.silent) << c.frequency << " Hz at " << c.rate;
    }
}

TEST(Synth, HighTonesDoNotAliasIntoLoudLowNoise) {
    // A band-limited 7,000 Hz square wave at 48 kHz: a naive one folds its
    // harmonics back down into the audible band; this one keeps them small.
    // Measure the energy below 3 kHz (which holds no partial of the tone)
    // with a simple DFT over a whole number of periods.
    const auto out = Render({{0.0, 7000, 40.0}}, 1000, 4800);
    double low = 0, total = 0;
    const double n = static_cast<double>(out.size());
    for (int k = 1; k < 2400; ++k) {
        double re = 0, im = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double phase = 2 * M_PI * k * static_cast<double>(i) / n;
            re += out[i] * std::cos(phase);
            im += out[i] * std::sin(phase);
        }
        const double power = re * re + im * im;
        total += power;
        if (k * Rate / n < 3000) low += power;
    }
    EXPECT_LT(low / total, 1e-3);
}

TEST(Synth, RenderingInBlocksGivesTheSameSamples) {
    const auto sweep = TitleSweep();
    const auto whole = Render(sweep, -100, 48500);
    for (int block : {512, 37, 1}) {
        std::vector<float> pieces;
        for (int64_t n = -100; n < 48400; n += block) {
            const auto part = Render(sweep, n, block);
            pieces.insert(pieces.end(), part.begin(), part.end());
        }
        pieces.resize(whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(pieces[i], whole[i]) << block << " @" << i;
    }
}

TEST(ToneTimeline, FollowsTheClockThroughDeviceDriftWithoutCuttingTones) {
    // A device whose clock runs 0.5% fast against the tick clock, asking for
    // 512 frames at a time over ten minutes, with a tone every few seconds.
    const double latency = 0.04;
    ToneTimeline timeline(Rate, latency);
    const int frames = 512;
    std::vector<float> buffer(frames);
    double now = 0;
    int64_t drawn = 0;
    std::vector<float> stream;
    double worst = 0;
    for (int call = 0; call < 10 * 60 * 94; ++call) {
        now = static_cast<double>(drawn) / (Rate * 1.005);
        if (call % 400 == 0) {
            // A tone placed at the clock's present, as the machine does.
            timeline.Add({now * TicksPerSecond, 500, 2.0});
        }
        timeline.Pull(now, buffer.data(), frames);
        drawn += frames;
        if (call >= 60 * 94) {
            const double target = (now - latency) * Rate;
            const double behind = static_cast<double>(timeline.Position() - frames) - target;
            worst = std::max(worst, std::abs(behind));
        }
        if (call < 3 * 94 * 10) stream.insert(stream.end(), buffer.begin(), buffer.end());
    }
    // Never far from its place after the start (a few milliseconds).
    EXPECT_LT(worst, 0.01 * Rate);
    // Every tone played whole: 2 ticks of 500 Hz hold 109.9 half periods.
    const auto edges = FindEdges(stream.data(), stream.size(), 1e-6);
    size_t k = 0;
    int tones = 0;
    while (k < edges.size()) {
        size_t j = k;
        while (j + 1 < edges.size() && edges[j + 1].position - edges[j].position < 100) ++j;
        EXPECT_EQ(j - k + 1, 111u) << "tone " << tones;  // start, 109 inner edges, end
        ++tones;
        k = j + 1;
    }
    EXPECT_GT(tones, 5);
}

TEST(ToneTimeline, AStalledDeviceIsPutBackInPlaceAtOnce) {
    ToneTimeline timeline(Rate, 0.04);
    std::vector<float> buffer(512);
    timeline.Pull(1.0, buffer.data(), 512);
    timeline.Pull(5.0, buffer.data(), 512);  // four seconds without a call
    EXPECT_NEAR(static_cast<double>(timeline.Position() - 512), (5.0 - 0.04) * Rate, 1.0);
}

TEST(ToneMeasure, FindsEveryToneOfTheSweepInARecording) {
    const auto sweep = TitleSweep();
    // A recording that starts with 0.3 s of silence.
    std::vector<SpeakerTone> late = sweep;
    for (auto& t : late) t.start += 0.3 * TicksPerSecond;
    const auto out = Render(late, 0, 70000);
    const auto m = MeasureToneSequence(out.data(), out.size(), Rate, sweep);
    ASSERT_TRUE(m.found);
    EXPECT_NEAR(m.onset, 0.3 * Rate, 1e-3);
    EXPECT_EQ(m.missingEdges, 0);
    EXPECT_EQ(m.extraEdges, 0);
    EXPECT_NEAR(m.length, 47982.6, 0.5);
    ASSERT_EQ(m.tones.size(), 182u);
    for (const auto& t : m.tones) {
        if (t.measuredFrequency > 0) {
            EXPECT_NEAR(t.measuredFrequency, t.frequency, t.frequency * 1e-4);
        }
        if (t.worstEdgeError >= 0) {
            EXPECT_LT(t.worstEdgeError, 1e-2);
        }
        if (t.measuredSamples >= 0) {
            EXPECT_NEAR(t.measuredSamples, t.samples, 1e-2);
        }
    }
    // The high tones have edges enough to measure.
    EXPECT_GT(m.tones[90].measuredFrequency, 0);
}

TEST(ToneMeasure, ShowsAToneThatCameLate) {
    const auto sweep = TitleSweep();
    std::vector<SpeakerTone> broken = sweep;
    // From tone 120 on, everything 3 samples late: a gap in the recording.
    for (size_t i = 120; i < broken.size(); ++i) broken[i].start += TicksPerSecond * 3 / Rate;
    const auto out = Render(broken, -100, 50000);
    const auto m = MeasureToneSequence(out.data(), out.size(), Rate, sweep);
    ASSERT_TRUE(m.found);
    EXPECT_NEAR(m.length, 47982.6 + 3, 0.5);
    EXPECT_LT(m.tones[100].worstEdgeError, 0.01);
    EXPECT_NEAR(m.tones[120].worstEdgeError, 3.0, 0.01);
}

TEST(ToneTimeline, ATonePlacedALittleLateStillFollowsTheLastWithoutGap) {
    // Starts as the machine reports them (ticks); a tick is about 55 ms.
    struct Case {
        const char* name;
        double secondStart;  // the first tone lasts from 10 to 10.1
        double placedAt;
    };
    const double ms = TicksPerSecond / 1000;
    const Case cases[] = {
        {"exactly at the end", 10.1, 10.1},
        {"2 ms late", 10.1 + 2 * ms, 10.1},
        {"a real pause of 30 ms", 10.1 + 30 * ms, 10.1 + 30 * ms},
    };
    for (const Case& c : cases) {
        ToneTimeline timeline(Rate, 0.04);
        // 880 Hz for 0.1 tick ends low, so the next tone's start is an edge.
        timeline.Add({10.0, 880, 0.1});
        timeline.Add({c.secondStart, 440, 0.1});
        std::vector<float> out(2000);
        // Render around the join and find the second tone's first edge.
        const auto from = static_cast<int64_t>(TicksToSamples(10.0, Rate)) - 10;
        timeline.Pull(static_cast<double>(from) / Rate + 0.04, out.data(), 2000);
        const auto edges = FindEdges(out.data(), out.size(), 1e-6);
        const double want = TicksToSamples(c.placedAt, Rate) - static_cast<double>(from);
        bool found = false;
        for (const auto& e : edges) found = found || std::abs(e.position - want) < 1e-3;
        EXPECT_TRUE(found) << c.name;
    }
}

TEST(ToneTimeline, LateTonesOfARunNeverGetFarAheadOfTheClock) {
    // Every tone of a long run asked for 2 ms late: the run stays whole until
    // it would lead the clock by more than a few milliseconds, then one gap
    // puts it back.
    ToneTimeline timeline(Rate, 0.04);
    const double ms = TicksPerSecond / 1000;
    double start = 5.0;
    for (int i = 0; i < 40; ++i) {
        timeline.Add({start, 300, 0.1});
        start += 0.1 + 2 * ms;
    }
    std::vector<float> out(48000);
    const auto from = static_cast<int64_t>(TicksToSamples(5.0, Rate)) - 10;
    timeline.Pull(static_cast<double>(from) / Rate + 0.04, out.data(), 48000);
    int gaps = 0;
    int silent = 0;
    for (size_t n = 20; n < static_cast<size_t>(TicksToSamples(start - 5.0, Rate)) - 200; ++n) {
        silent = out[n] == 0.0f ? silent + 1 : 0;
        if (silent == 40) ++gaps;  // a gap of about 2 ms or more
    }
    EXPECT_GE(gaps, 4);
    EXPECT_LE(gaps, 8);
}

}  // namespace
