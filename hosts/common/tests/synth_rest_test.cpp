// A device that rests while nothing plays (the browser's) and asks again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "hosts/common/synth.h"
#include "machine/host.h"

namespace {

constexpr double Rate = 48000;

TEST(ToneTimeline, IsIdleOnceEveryToneHasPlayed) {
    ToneTimeline timeline(Rate, 0.04);
    std::vector<float> buffer(4800);
    EXPECT_TRUE(timeline.Idle());
    timeline.Pull(1.0, buffer.data(), 4800);
    // A tenth of a second of 440 Hz at 1.1 s on the clock.
    timeline.Add(SpeakerTone{1.1 * TicksPerSecond, 440, 0.1 * TicksPerSecond});
    EXPECT_FALSE(timeline.Idle());
    // Each Pull plays 0.1 s, 0.04 s behind the clock: up to 1.16 s, then 1.26 s.
    timeline.Pull(1.1, buffer.data(), 4800);
    EXPECT_FALSE(timeline.Idle()) << "the tone has not played out yet";
    timeline.Pull(1.2, buffer.data(), 4800);
    EXPECT_TRUE(timeline.Idle());
}

TEST(ToneTimeline, ARestartedDevicePlaysTheNextToneOnTime) {
    // A rest shorter than a stall: without the restart the play position would
    // only creep back in silence, and the next tone would come late.
    ToneTimeline timeline(Rate, 0.04);
    std::vector<float> buffer(512);
    timeline.Pull(1.0, buffer.data(), 512);
    timeline.Restart();
    timeline.Pull(1.2, buffer.data(), 512);
    EXPECT_NEAR(static_cast<double>(timeline.Position() - 512), (1.2 - 0.04) * Rate, 1.0);
}

TEST(ToneTimeline, ADeviceWokenLateStillPlaysTheToneFromItsSample) {
    // A device opened again for a tone takes a moment: its first block comes
    // when the latency puts the play position past the tone's start.  The
    // tone is still played whole, from its own sample, not cut.
    ToneTimeline timeline(Rate, 0.04);
    std::vector<float> buffer(512);
    timeline.Pull(1.0, buffer.data(), 512);
    const double start = 1.0 * TicksPerSecond;
    timeline.Add(SpeakerTone{start, 440, 0.1 * TicksPerSecond});
    timeline.Restart();
    timeline.Pull(1.1, buffer.data(), 512);
    const auto first = static_cast<int64_t>(std::floor(TicksToSamples(start, Rate)));
    EXPECT_EQ(timeline.Position() - 512, first);
    // The wave is high from the tone's start: its first samples are not silent.
    EXPECT_GT(buffer[2], 0.1f);
}

}  // namespace
