// Whole runs of the program: start-up, title, menu and quitting, in process on
// a virtual host and end to end through zymolt-sim.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"
#include "shell/shell.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

// The frequencies of the title sweep: 50 Hz up to 500 Hz and back, 5 Hz steps.
std::vector<int> TitleSweep() {
    std::vector<int> f;
    for (int hz = 50; hz <= 500; hz += 5) f.push_back(hz);
    for (int hz = 500; hz >= 50; hz -= 5) f.push_back(hz);
    return f;
}

std::string FirstLineOfClosingText() {
    return SplitCrLf(DeliveredDataFile("ZYMOLT.DA6")).at(0);
}

class ShellStartUpTest : public MachineTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        MachineTest::SetUp();
        CopyGameFolder(dir.path());
    }
    int Run(const std::string& tail) {
        int status = -1;
        testing::internal::CaptureStderr();
        status = RunZymolt(host, 12 * 3600.0, tail);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
        return status;
    }
};

TEST_F(ShellStartUpTest, BannerTitleSoundAndQuitting) {
    for (const std::string tail : {"", "/q"}) {
        SCOPED_TRACE("tail \"" + tail + "\"");
        host = VirtualHost();
        std::vector<std::string> banner;
        int16_t modeAtTitle = -1;
        host.ScheduleAction(60, [&] {
            for (int r = 1; r <= 9; ++r) banner.push_back(TextRow(r));
        });
        host.ScheduleAction(300, [&] { modeAtTitle = vga.mode; });
        // "S" flips the sound without a sign; "s", arrows and Esc do nothing.
        host.ScheduleText(400, "S");
        host.ScheduleText(401, "s");
        host.ScheduleKey(402, std::string("\0H", 2));
        host.ScheduleKey(403, "\x1b");
        host.ScheduleText(410, "3");

        EXPECT_EQ(Run(tail), 0);

        ASSERT_EQ(banner.size(), 9u);
        EXPECT_EQ(banner[0], "Qeltron (GS 1)");
        EXPECT_EQ(banner[1].rfind("Zymolt v1.00 ", 0), 0u) << banner[1];
        EXPECT_LE(banner[1].size(), 60u);
        EXPECT_EQ(banner[2], "");
        EXPECT_EQ(banner[3], "");
        EXPECT_EQ(banner[4], "");
        EXPECT_EQ(banner[5], "(Use /? for switch info)");
        EXPECT_EQ(banner[6], "");
        if (tail.empty()) {
            EXPECT_EQ(banner[7], "");
        } else {
            EXPECT_EQ(banner[7],
                      "Sounds are off.  Use 'S' key to toggle sounds on/off within game.");
        }
        EXPECT_EQ(modeAtTitle, 13);

        std::vector<int> frequencies;
        for (const auto& t : host.tones) {
            frequencies.push_back(t.frequency);
            EXPECT_NEAR(t.duration, 0.1, 1e-6);
        }
        EXPECT_EQ(frequencies, tail.empty() ? TitleSweep() : std::vector<int>{});
        EXPECT_EQ(SoundOn, tail.empty() ? 0 : -1);

        // Quitting ends in text mode on the closing text, with the break keys
        // given back.
        EXPECT_EQ(vga.mode, 0);
        EXPECT_EQ(TextRow(1), FirstLineOfClosingText());
        EXPECT_FALSE(BreakGuardInstalled());
        EXPECT_GE(host.Now(), 410 + 74);
    }
}

TEST_F(ShellStartUpTest, EarlyKeysCutTheStartUpPausesShort) {
    // One key ends the five-second pause, the next the two-second one; neither
    // reaches the menu.
    host.ScheduleText(5, "xy");
    int16_t modeAt60 = -1;
    host.ScheduleAction(60, [&] { modeAt60 = vga.mode; });
    host.ScheduleText(100, "3");
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(modeAt60, 13);
    EXPECT_LT(host.Now(), 100 + 80);
}

TEST_F(ShellStartUpTest, AllClearMessageFollowsTheFileCheck) {
    std::vector<std::string> rows;
    host.ScheduleAction(140, [&] {
        for (int r = 1; r <= 25; ++r) rows.push_back(TextRow(r));
    });
    host.ScheduleText(300, "3");
    EXPECT_EQ(Run(""), 0);
    ASSERT_EQ(rows.size(), 25u);
    std::string screen;
    for (const auto& r : rows) screen += r + "\n";
    const auto check = screen.find("Checking for files...");
    const auto ok = screen.find("\nEverything has checked out O.K.\n");
    ASSERT_NE(check, std::string::npos) << screen;
    ASSERT_NE(ok, std::string::npos) << screen;
    EXPECT_LT(check, ok);
    EXPECT_NE(screen.find("10:LEVEL10.PIC\n"), std::string::npos) << screen;
}

TEST_F(ShellStartUpTest, MissingFileStopsInTheTextScreen) {
    fs::remove(dir.path() / "LEVEL10.PIC");
    host.ScheduleText(300, "3");
    EXPECT_EQ(Run("/i"), 0);
    EXPECT_EQ(vga.mode, 0);
    EXPECT_EQ(TextRow(4), "File missing:  LEVEL10.PIC");
    EXPECT_TRUE(host.tones.empty());
}

// Menu "1": level, a game ended at once with Esc, the new-entry step and the
// high-score screen, then the title again.  Place 10 holds a negative score,
// so even the empty game's 0 earns a place.
TEST_F(ShellStartUpTest, GameFromTheMenuEndsOnTheHighScoreScreen) {
    std::string table = dir.Read("ZYMOLT.DA4");
    // Place 10's four lines are the last four; its score line is the second.
    std::vector<size_t> ends;
    for (size_t at = 0; (at = table.find("\r\n", at)) != std::string::npos; at += 2)
        ends.push_back(at);
    ASSERT_EQ(ends.size(), 40u);
    table.replace(ends[36] + 2, ends[37] - ends[36] - 2, "-1 ");
    dir.Write("ZYMOLT.DA4", table);

    std::string header, newEntry, afterKey;
    host.ScheduleText(400, "1");
    host.ScheduleText(450, "x05");  // only a digit from 1 to 9 picks the level
    host.ScheduleKey(500, "\x1b");
    host.ScheduleText(550, "ME\r");
    host.ScheduleAction(600, [&] {
        header = GraphicsRow(10);
        newEntry = GraphicsRow(12 + 9);
    });
    host.ScheduleText(620, "2");  // ends the high-score wait, not a menu key
    host.ScheduleAction(650, [&] { afterKey = GraphicsRow(10); });
    host.ScheduleText(700, "3");
    EXPECT_EQ(Run("/q"), 0);

    // The picture shows around the printed cells.
    ASSERT_GE(header.size(), 37u);
    EXPECT_EQ(header.substr(2, 35), "Player:    Score:     Level: Lines:");
    ASSERT_GE(newEntry.size(), 32u);
    EXPECT_EQ(newEntry.substr(2, 2), "ME");
    EXPECT_EQ(newEntry.substr(12, 3), " 0 ");
    EXPECT_EQ(newEntry.substr(23, 3), " 5 ");
    EXPECT_EQ(newEntry.substr(30, 3), " 0 ");
    EXPECT_NE(afterKey, header);
    EXPECT_EQ(Level, 5);
    // The saved table has the new entry in place 10 and the old one is gone.
    const std::string saved = dir.Read("ZYMOLT.DA4");
    EXPECT_NE(saved.find("\r\nME\r\n 0 \r\n 5 \r\n 0 \r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("-1 "), std::string::npos);
    EXPECT_GE(host.Now(), 700);
}

// ---- End to end through zymolt-sim -----------------------------------------

std::vector<std::string> ToneFileFrequencies(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

TEST(ShellStartUpSimTest, SpineRunPressesSThenQuits) {
    for (const std::string tail : {"", "/Q"}) {
        SCOPED_TRACE("tail \"" + tail + "\"");
        ScratchDir dir;
        CopyGameFolder(dir.path());
        const fs::path tones = dir.path() / "tones.txt";
        std::vector<std::string> args = {"--dir", dir.path().string(), "--tones", tones.string()};
        if (!tail.empty()) {
            args.push_back("--");
            args.push_back(tail);
        }
        const SimResult r = RunSim(args, "400 key S\n420 key 3\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(FirstLineOfClosingText()), std::string::npos) << r.out;

        const auto lines = ToneFileFrequencies(tones);
        const auto sweep = TitleSweep();
        if (tail.empty()) {
            ASSERT_EQ(lines.size(), sweep.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                std::istringstream s(lines[i]);
                double start = 0, duration = 0;
                int frequency = 0;
                s >> start >> frequency >> duration;
                EXPECT_EQ(frequency, sweep[i]) << i;
                EXPECT_NEAR(duration, 0.1, 1e-4);
            }
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST(ShellStartUpSimTest, StartedElsewhereMissesTheProgramFile) {
    ScratchDir dir;
    const SimResult r = RunSim({"--dir", dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("File missing:  ZYMOLT.EXE"), std::string::npos) << r.out;
}

}  // namespace
