// The key queue, the random generator and its controls, the command tail, the
// TYPE command, the break guard, service failures and the restart.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/lowlevel.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

using MachineSystemTest = MachineTest;

// Fills the queue one key at a time with 'a' to 'o', which is fifteen keys. The sixteenth push
// returns false. The queued keys then come back in push order, and an extra poll gives the empty
// string.
TEST_F(MachineSystemTest, KeyQueueHoldsFifteenInOrder) {
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(MachinePushKey(std::string(1, char('a' + i))));
    EXPECT_FALSE(MachinePushKey("z"));  // dropped
    EXPECT_EQ(MachineQueuedKeys(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(PollKey(), std::string(1, char('a' + i)));
    EXPECT_EQ(PollKey(), "");
    // Room again once polled.
    EXPECT_TRUE(MachinePushKey("z"));
    EXPECT_EQ(PollKey(), "z");
}

TEST_F(MachineSystemTest, ArrowKeysAreTwoCharacters) {
    // The two-byte constructor keeps the leading NUL, which a plain C-string constructor would
    // stop at. That gives the extended-key form: a zero byte followed by the scan byte.
    const std::string up("\0H", 2);
    MachinePushKey(up);
    const std::string key = PollKey();
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], '\0');
    EXPECT_EQ(key[1], ScanUp);
}

TEST_F(MachineSystemTest, AnEmptyPollRestsUntilTheNextTick) {
    // Waiting 3.4 leaves the clock between ticks. The empty poll then moves it on to the next
    // whole tick, 4.0, rather than by a fixed step.
    host.Wait(3.4);
    EXPECT_EQ(PollKey(), "");
    EXPECT_DOUBLE_EQ(host.Now(), 4.0);
    // A scheduled key reaches the queue at the first poll at or after its time.
    host.ScheduleKey(6, "x");
    // Each empty poll advances exactly one tick, so the key due at 6 is delivered on the third
    // poll.
    EXPECT_EQ(PollKey(), "");  // tick 4 -> 5
    EXPECT_EQ(PollKey(), "");  // tick 5 -> 6
    EXPECT_EQ(PollKey(), "x");
    EXPECT_DOUBLE_EQ(host.Now(), 6.0);
}

TEST_F(MachineSystemTest, MachineStartEmptiesTheQueue) {
    MachinePushKey("a");
    // Restarting drops the key pushed before it.
    MachineStart(host, 0, "");
    EXPECT_EQ(MachineQueuedKeys(), 0);
}

TEST_F(MachineSystemTest, RandomFractionsStayBelowOne) {
    // Every fraction must fall in [0, 1). As an example, 0.999 * 8 = 7.992 has integer part 7 and
    // gives face 8. The mean of 100000 draws must land within 0.01 of 0.5, and all eight faces
    // must appear.
    SeedRandom(43200.0);
    std::set<int> faces;
    double sum = 0;
    constexpr int Draws = 100000;
    for (int i = 0; i < Draws; ++i) {
        const float f = RandomFraction();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        sum += f;
        const double face = IntegerPart(f * 8.0) + 1;
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 8);
        faces.insert(static_cast<int>(face));
    }
    EXPECT_EQ(faces.size(), 8u);
    EXPECT_NEAR(sum / Draws, 0.5, 0.01);
}

TEST_F(MachineSystemTest, SeedsGiveRepeatableSequences) {
    auto draw = [](double seed) {
        SeedRandom(seed);
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) v.push_back(RandomFraction());
        return v;
    };
    EXPECT_EQ(draw(1234.5), draw(1234.5));
    // Seeds that differ only by 0.05 must give different sequences, so the fractional part of the
    // seed counts.
    EXPECT_NE(draw(1234.5), draw(1234.55));
    // Unseeded, every start gives the same sequence.
    MachineStart(host, 0, "");
    const float first = RandomFraction();
    // The second argument to MachineStart differs between the two starts, yet the first draw after
    // each start is the same.
    MachineStart(host, 99, "");
    EXPECT_EQ(RandomFraction(), first);
}

TEST_F(MachineSystemTest, SimulationControlsOfTheGenerator) {
    // Scripted fractions come first and survive the start of the machine.
    ScriptRandomFractions({0.25f, 0.0f, 0.999f});
    MachineStart(host, 0, "");
    SeedRandom(5);
    EXPECT_EQ(RandomFraction(), 0.25f);
    EXPECT_EQ(RandomFraction(), 0.0f);
    EXPECT_EQ(RandomFraction(), 0.999f);

    // A forced seed overrides the program's.
    ForceRandomSeed(77);
    SeedRandom(1);
    const float a = RandomFraction();
    SeedRandom(2);
    EXPECT_EQ(RandomFraction(), a);

    // Once the controls are cleared, the program's own seeds take effect again and the two draws
    // differ.
    ClearRandomControls();
    SeedRandom(1);
    const float b = RandomFraction();
    SeedRandom(2);
    EXPECT_NE(RandomFraction(), b);
}

TEST_F(MachineSystemTest, CommandTailIsTrimmedAndUpperCased) {
    const struct {
        const char* given;
        const char* tail;
    } cases[] = {
        {"", ""},
        {"   /q", "/Q"},
        {"/i /Q  x ", "/I /Q  X "},
        {"\xE4z", "\xE4Z"},  // only a-z change
    };
    for (const auto& c : cases) {
        MachineStart(host, 0, c.given);
        EXPECT_EQ(CommandTail(), c.tail) << '"' << c.given << '"';
    }
}

TEST_F(MachineSystemTest, TypeListsAFileUpToByte26) {
    ScratchDir dir;
    // Byte 26 ends the listing, so "HIDDEN" after it never reaches the screen and row 3 stays
    // blank.
    dir.Write("CLOSING.TXT", std::string("THANKS FOR PLAYING\r\nBYE\x1A") + "HIDDEN");
    RunCommandLine("TYPE CLOSING.TXT");
    EXPECT_EQ(TextRow(1), "THANKS FOR PLAYING");
    EXPECT_EQ(TextRow(2), "BYE");
    EXPECT_EQ(TextRow(3), "");
    // The command word in any case, extra spaces allowed.
    ClearScreen();
    // A lower-case command word, leading spaces and a trailing space still run TYPE.
    RunCommandLine("  type   CLOSING.TXT ");
    EXPECT_EQ(TextRow(1), "THANKS FOR PLAYING");
}

TEST_F(MachineSystemTest, TypeMessages) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "SUB");
    dir.Write("A.TXT", "A");
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"TYPE NOPE.TXT", "File not found - NOPE.TXT"},
        {"type nope.txt", "File not found - NOPE.TXT"},
        {"TYPE SUB", "Access denied - SUB"},
        {"TYPE ../A.TXT", "Invalid filename - ../A.TXT"},
        {"TYPE /etc/passwd", "Invalid filename - /ETC/PASSWD"},
        {"TYPE C:A.TXT", "Invalid filename - C:A.TXT"},
        {"TYPE", "Required parameter missing"},
        {"TYPE A.TXT B.TXT", "Too many parameters - B.TXT"},
        {"DEL A.TXT", "Bad command or file name"},
        {"A.TXT; rm -rf /", "Bad command or file name"},
    };
    for (const auto& c : cases) {
        ClearScreen();
        RunCommandLine(c.line);
        EXPECT_EQ(TextRow(1), c.shown) << c.line;
        // Each message takes row 1 and leaves the cursor on row 2.
        EXPECT_EQ(CursorRow(), 2) << c.line;
    }
    // Neither the DEL line nor the line with a semicolon removed the file.
    EXPECT_TRUE(fs::exists(dir.path() / "A.TXT"));
    ClearScreen();
    // A line of only spaces prints nothing.
    RunCommandLine("   ");
    EXPECT_EQ(TextRow(1), "");
}

TEST_F(MachineSystemTest, ServiceFailureNamesTheFailureEverywhere) {
    SetScreenMode(13);
    testing::internal::CaptureStderr();
    // RunToEnd returns status 1. The message goes to stderr after a prefix and also onto row 1 of
    // the text screen, once mode 13 has been switched back to mode 0.
    EXPECT_EQ(RunToEnd([] { ServiceFailure("Illegal function call"); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zymolt: Illegal function call\n");
    EXPECT_EQ(vga.mode, 0);
    EXPECT_EQ(TextRow(1), "Illegal function call");
}

namespace {

// The counter is volatile sig_atomic_t because the signal handler writes it.
volatile std::sig_atomic_t interrupts = 0;
void CountInterrupt(int) {
    interrupts = interrupts + 1;
}

void CurrentInterruptHandler(struct sigaction& out) {
    // Passing a null new action only reads the current SIGINT action, without changing it.
    sigaction(SIGINT, nullptr, &out);
}

}  // namespace

TEST_F(MachineSystemTest, BreakGuardStates) {
    struct sigaction counting {
    }, before{}, now{};
    counting.sa_handler = CountInterrupt;
    sigemptyset(&counting.sa_mask);
    // Installs the counting handler and saves the previous action in `before`, which is restored
    // at the end of the test.
    sigaction(SIGINT, &counting, &before);

    EXPECT_FALSE(BreakGuardInstalled());
    RemoveBreakGuard();  // without an install: nothing happens
    CurrentInterruptHandler(now);
    EXPECT_EQ(now.sa_handler, CountInterrupt);

    InstallBreakGuard();
    InstallBreakGuard();  // the second install keeps the first one's saved handler
    EXPECT_TRUE(BreakGuardInstalled());
    CurrentInterruptHandler(now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    interrupts = 0;
    raise(SIGINT);  // ignored
    EXPECT_EQ(interrupts, 0);

    RemoveBreakGuard();
    // A second remove with no guard installed does nothing.
    RemoveBreakGuard();
    EXPECT_FALSE(BreakGuardInstalled());
    CurrentInterruptHandler(now);
    EXPECT_EQ(now.sa_handler, CountInterrupt);
    raise(SIGINT);
    EXPECT_EQ(interrupts, 1);

    // A new start of the machine takes the guard down as well.
    InstallBreakGuard();
    // MachineStart takes the guard down and brings back the counting handler.
    MachineStart(host, 0, "");
    EXPECT_FALSE(BreakGuardInstalled());
    CurrentInterruptHandler(now);
    EXPECT_EQ(now.sa_handler, CountInterrupt);

    sigaction(SIGINT, &before, nullptr);
}

TEST_F(MachineSystemTest, WarmRestartEndsTheProgramWithStatusThree) {
    InstallBreakGuard();
    bool after = false;
    // WarmRestart does not return: `after` is never set, and the run ends with status 3.
    EXPECT_EQ(RunToEnd([&] {
                  WarmRestart();
                  after = true;
              }),
              3);
    EXPECT_FALSE(after);
    // RemoveBreakGuard does nothing when no guard is installed, so this call is harmless whatever
    // state WarmRestart left behind.
    RemoveBreakGuard();
}
