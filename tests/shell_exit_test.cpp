// The exit sequence: the closing text, the pause, the break keys given back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/lowlevel.h"
#include "shell/shell.h"
#include "tests/support/machine_fixture.h"

namespace {

std::string DeliveredClosingText() {
    return DeliveredDataFile("ZYMOLT.DA6");
}

class ShellExitTest : public MachineTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        MachineTest::SetUp();
        // The guard is installed here so the test can check that the sequence removes it at the
        // end.
        InstallBreakGuard();
        // The menu leaves graphics for the text screen before the sequence.
        SetScreenMode(13);
        SetScreenMode(9);
        SetScreenMode(0);
    }
};

TEST_F(ShellExitTest, ShowsTheClosingTextPausesAndGivesBackTheBreakKeys) {
    const std::string text = DeliveredClosingText();
    dir.Write("ZYMOLT.DA6", text);
    // Something on screen beforehand is cleared away.
    PrintLine("left over");
    // Two keys at tick 10 and Ctrl-C at tick 20 both fall inside the pause.
    host.ScheduleText(10, "ab");
    host.ScheduleBreak(20, BreakKey::CtrlC);
    bool guardDuringPause = false;
    // Tick 40 is still inside the pause, when the guard must still be installed.
    host.ScheduleAction(40, [&] { guardDuringPause = BreakGuardInstalled(); });
    const double start = host.Now();

    ASSERT_EQ(RunToEnd(ExitSequence), -1);

    const auto lines = SplitCrLf(text);
    // The closing text fills rows 1 to n, and the row after it is empty.
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(TextRow(int(i) + 1), lines[i]);
    EXPECT_EQ(TextRow(int(lines.size()) + 1), "");
    // The pause lasts about 75 ticks: at least 74 and less than 76.
    EXPECT_GE(host.Now() - start, 74.0);
    EXPECT_LT(host.Now() - start, 76.0);
    EXPECT_TRUE(guardDuringPause);
    EXPECT_FALSE(BreakGuardInstalled());
    // Keys typed during the pause stay unread; Ctrl-C neither cut the pause
    // short nor left anything behind.
    EXPECT_EQ(MachineQueuedKeys(), 2);
}

TEST_F(ShellExitTest, DeliveredClosingTextFitsTheScreen) {
    const std::string text = DeliveredClosingText();
    ASSERT_FALSE(text.empty());
    // The delivered text ends with CR LF. It has at most 24 lines, each of at most 79 printable
    // characters from 32 to 126, with no stray CR or LF.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const auto lines = SplitCrLf(text);
    EXPECT_LE(lines.size(), 24u);
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in: " << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << "bare CR in: " << line;
        for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c < 127) << line;
    }
}

TEST_F(ShellExitTest, LongClosingTextScrollsToItsLastPart) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    dir.Write("ZYMOLT.DA6", text);
    ASSERT_EQ(RunToEnd(ExitSequence), -1);
    EXPECT_EQ(TextRow(24), "line 40");
    EXPECT_EQ(TextRow(1), "line 17");
}

TEST_F(ShellExitTest, MissingClosingTextIsNamedAndTheEndFollows) {
    const double start = host.Now();
    ASSERT_EQ(RunToEnd(ExitSequence), -1);
    // When the text is missing, row 1 names the file and says it was not found. The pause and the
    // guard's removal still follow.
    EXPECT_NE(TextRow(1).find("ZYMOLT.DA6"), std::string::npos) << TextRow(1);
    EXPECT_NE(TextRow(1).find("not found"), std::string::npos) << TextRow(1);
    EXPECT_GE(host.Now() - start, 74.0);
    EXPECT_FALSE(BreakGuardInstalled());
}

}  // namespace
