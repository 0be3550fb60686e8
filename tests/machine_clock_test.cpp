// The tick clock, the timed waits, the tone timeline and the time of day, all
// on the virtual clock (which moves only while the program waits).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/lowlevel.h"
#include "tests/support/machine_fixture.h"

namespace {

class MachineClockTest : public MachineTest {
  protected:
    int32_t StartTicks(double seconds) {
        return static_cast<int32_t>(std::floor(seconds * TicksPerSecond));
    }
};

}  // namespace

TEST_F(MachineClockTest, TickCountFollowsTheHostClock) {
    const int32_t start = StartTicks(12 * 3600.0);
    EXPECT_EQ(TickCount(), start);
    host.Wait(0.99);
    EXPECT_EQ(TickCount(), start);
    host.Wait(5.5);
    EXPECT_EQ(TickCount(), start + 5);
}

TEST_F(MachineClockTest, TickCountCountsOnPastMidnight) {
    MachineStart(host, 86399.0, "");
    const int32_t start = TickCount();
    EXPECT_EQ(start, StartTicks(86399.0));
    WaitTicks(100);  // crosses midnight
    EXPECT_EQ(TickCount(), start + 100);
    EXPECT_DOUBLE_EQ(host.Now(), 100);
}

TEST_F(MachineClockTest, WaitTicksEndsAtTheTickBoundary) {
    const struct {
        double calledAt;
        int32_t n;
        double endsAt;
    } cases[] = {
        {0.0, 1, 1.0},    // just after a tick: almost a whole tick
        {1.95, 1, 2.0},   // just before a tick: almost at once
        {2.5, 75, 77.0},  // the closing pause
        {80.0, 50, 130.0},
    };
    for (const auto& c : cases) {
        host.Wait(c.calledAt);
        WaitTicks(c.n);
        EXPECT_DOUBLE_EQ(host.Now(), c.endsAt) << c.calledAt << " + " << c.n;
    }
}

TEST_F(MachineClockTest, WaitSecondsOrKeyCountsEighteenTicksASecond) {
    const struct {
        int16_t seconds;
        double lasts;
    } cases[] = {{5, 90}, {2, 36}, {1, 18}, {0, 0}, {1820, 32760}};
    for (const auto& c : cases) {
        const double before = host.Now();
        WaitSecondsOrKey(c.seconds);
        EXPECT_DOUBLE_EQ(host.Now() - before, c.lasts) << c.seconds;
    }
}

TEST_F(MachineClockTest, WaitSecondsOrKeyEndsOnAKeyAndConsumesOnlyIt) {
    // Keys already waiting: the first ends the wait at once, whatever its
    // length (the key is looked at before the time), and the second stays.
    for (const int16_t seconds : {int16_t{0}, int16_t{1}, int16_t{5}, int16_t{1820}}) {
        SCOPED_TRACE(seconds);
        MachinePushKey("a");
        MachinePushKey("b");
        const double before = host.Now();
        WaitSecondsOrKey(seconds);
        EXPECT_EQ(host.Now(), before);
        EXPECT_EQ(MachineQueuedKeys(), 1);
        EXPECT_EQ(PollKey(), "b");
    }

    // An arrow key arriving during the wait ends it at that tick.
    host.ScheduleKey(10, std::string("\0H", 2));
    const double before = host.Now();
    WaitSecondsOrKey(5);
    EXPECT_DOUBLE_EQ(host.Now(), 10);
    EXPECT_LT(host.Now() - before, 90);
    EXPECT_EQ(MachineQueuedKeys(), 0);
}

TEST_F(MachineClockTest, TonesFollowEachOtherWithoutGaps) {
    // Two half-tick tones: the first returns at once, the second when the
    // first has finished; the second ends a tick after the first began.
    PlayTone(440, 0.5f);
    EXPECT_EQ(host.Now(), 0);
    PlayTone(880, 0.5f);
    EXPECT_DOUBLE_EQ(host.Now(), 0.5);
    ASSERT_EQ(host.tones.size(), 2u);
    EXPECT_EQ(host.tones[0].start, 0);
    EXPECT_EQ(host.tones[0].frequency, 440);
    EXPECT_DOUBLE_EQ(host.tones[1].start, 0.5);
    EXPECT_DOUBLE_EQ(host.tones[1].start + host.tones[1].duration, 1.0);

    // After a silence the next tone starts when it is asked for.
    host.Wait(7.25);
    PlayTone(100, 0.2f);
    EXPECT_DOUBLE_EQ(host.tones.back().start, 7.25);
    EXPECT_DOUBLE_EQ(host.Now(), 7.25);

    // A zero duration plays nothing and does not wait.
    PlayTone(100, 0.0f);
    EXPECT_EQ(host.tones.size(), 3u);
}

TEST_F(MachineClockTest, TitleSweepTakesAboutOneSecond) {
    for (int i = 0; i < 182; ++i) PlayTone(static_cast<int16_t>(37 + i * 11), 0.1f);
    ASSERT_EQ(host.tones.size(), 182u);
    // The caller is held for 181 tones; the last sounds on afterwards.
    EXPECT_NEAR(host.Now(), 18.1, 1e-4);
    EXPECT_NEAR(host.tones.back().start + host.tones.back().duration, 18.2, 1e-4);
    for (size_t i = 1; i < host.tones.size(); ++i) {
        EXPECT_DOUBLE_EQ(host.tones[i].start, host.tones[i - 1].start + host.tones[i - 1].duration);
    }
}

TEST_F(MachineClockTest, AToneWaitKeepsWaitingThroughOtherEvents) {
    // Something due in the middle of the wait wakes the host early; the tone
    // still starts exactly when the previous one ends.
    bool ran = false;
    host.ScheduleAction(0.2, [&] { ran = true; });
    PlayTone(440, 0.5f);
    PlayTone(440, 0.5f);
    EXPECT_TRUE(ran);
    EXPECT_DOUBLE_EQ(host.tones[1].start, 0.5);
}

TEST_F(MachineClockTest, IllegalTonesEndTheProgram) {
    const struct {
        int16_t frequency;
        float duration;
    } cases[] = {{36, 1}, {0, 1}, {-5, 1}, {440, -0.1f}, {440, NAN}, {440, INFINITY}};
    for (const auto& c : cases) {
        MachineStart(host, 0, "");
        EXPECT_EQ(RunToEnd([&] { PlayTone(c.frequency, c.duration); }), 1)
            << c.frequency << " Hz, " << c.duration;
        EXPECT_EQ(TextRow(1), "Illegal function call");
    }
    // The limits themselves are fine.
    MachineStart(host, 0, "");
    EXPECT_EQ(RunToEnd([] {
                  PlayTone(37, 0.1f);
                  PlayTone(32767, 0.1f);
              }),
              -1);
}

TEST_F(MachineClockTest, SecondsSinceMidnight) {
    EXPECT_FLOAT_EQ(SecondsSinceMidnight(), 43200.0f);
    host.Wait(TicksPerSecond * 10);
    EXPECT_NEAR(SecondsSinceMidnight(), 43210.0f, 0.01f);

    // Across midnight the time of day starts again from 0.
    VirtualHost lateHost;
    MachineStart(lateHost, 86399.5, "");
    lateHost.Wait(TicksPerSecond);
    EXPECT_NEAR(SecondsSinceMidnight(), 0.5f, 0.01f);
}
