// The start-up check that every file the game needs is present.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"
#include "shell/shell.h"
#include "tests/support/machine_fixture.h"

namespace {

std::vector<std::string> RequiredFiles() {
    // The files are checked in this order: the two program files, the five data files and then the
    // ten level pictures, 17 names in all.
    std::vector<std::string> names = {"ZYMOLT.EXE", "PIECE.DAT"};
    for (int i = 1; i <= 5; ++i) names.push_back("ZYMOLT.DA" + std::to_string(i));
    for (int i = 1; i <= 10; ++i) names.push_back("LEVEL" + std::to_string(i) + ".PIC");
    return names;
}

class ShellFileCheckTest : public MachineTest {
  protected:
    ScratchDir dir;
    void WriteAllBut(const std::set<std::string>& missing) {
        for (const auto& name : RequiredFiles()) {
            // Every file present gets one byte. Only whether the file is present matters.
            if (!missing.count(name)) dir.Write(name, "x");
        }
    }
    // The missing-file screen has the two message lines, a blank row and the file's name on row 4.
    // Rows 5 to 25 are empty.
    void ExpectMissingScreen(const std::string& name) {
        EXPECT_EQ(TextRow(1),
                  "Ooops!  You are missing 1 or more files necessary for this game to run.");
        EXPECT_EQ(TextRow(2),
                  "Notify your source that you have been giving an incomplete package!");
        EXPECT_EQ(TextRow(3), "");
        EXPECT_EQ(TextRow(4), "File missing:  " + name);
        for (int r = 5; r <= 25; ++r) EXPECT_EQ(TextRow(r), "") << r;
    }
};

TEST_F(ShellFileCheckTest, AllPresentLeavesOneProgressLinePerGroup) {
    WriteAllBut({});
    // Each group's progress line is rewritten in place, so only its last name, with its number,
    // remains. The output starts on row 2 after a blank row and leaves the cursor at row 7, column
    // 1.
    ASSERT_EQ(RunToEnd(CheckRequiredFiles), -1);
    EXPECT_EQ(TextRow(1), "");
    EXPECT_EQ(TextRow(2), "Checking for files...");
    EXPECT_EQ(TextRow(3), "Examining Zymolt data files...");
    EXPECT_EQ(TextRow(4), "5:ZYMOLT.DA5");
    EXPECT_EQ(TextRow(5), "Examining levels...");
    EXPECT_EQ(TextRow(6), "10:LEVEL10.PIC");
    EXPECT_EQ(TextRow(7), "");
    EXPECT_EQ(CursorRow(), 7);
    EXPECT_EQ(CursorColumn(), 1);
}

// Near the bottom of the screen the text scrolls, and every progress line
// still lands right under its heading.
TEST_F(ShellFileCheckTest, HeadingsNearTheBottomRowKeepTheirProgressRow) {
    WriteAllBut({});
    // The output takes six rows plus the blank row before it. Starting at 16 it ends at row 22
    // with TOP still on row 1. From 19 on the text scrolls and ends at row 24, while row 25 stays
    // empty.
    for (int start : {16, 19, 20, 21, 22, 23, 24}) {
        SCOPED_TRACE(start);
        ClearScreen();
        MoveCursor(1, 1);
        PrintLine("TOP");
        MoveCursor(static_cast<int16_t>(start), 1);
        ASSERT_EQ(RunToEnd(CheckRequiredFiles), -1);
        const int end = CursorRow();
        EXPECT_EQ(CursorColumn(), 1);
        EXPECT_EQ(TextRow(end), "");
        EXPECT_EQ(TextRow(end - 1), "10:LEVEL10.PIC");
        EXPECT_EQ(TextRow(end - 2), "Examining levels...");
        EXPECT_EQ(TextRow(end - 3), "5:ZYMOLT.DA5");
        EXPECT_EQ(TextRow(end - 4), "Examining Zymolt data files...");
        EXPECT_EQ(TextRow(end - 5), "Checking for files...");
        EXPECT_EQ(TextRow(end - 6), "");
        // Without scrolling the output starts where the cursor stood.
        if (start + 6 <= 24) {
            EXPECT_EQ(end, start + 6);
            EXPECT_EQ(TextRow(1), "TOP");
        } else {
            EXPECT_EQ(end, 24);
        }
        EXPECT_EQ(TextRow(25), "");
    }
}

TEST_F(ShellFileCheckTest, FirstMissingFileEndsTheProgram) {
    struct Case {
        std::set<std::string> missing;
        std::string reported;
    };
    const auto all = RequiredFiles();
    const std::set<std::string> everything(all.begin(), all.end());
    // Only the first missing file in the check order is reported. With LEVEL10.PIC, ZYMOLT.DA2 and
    // LEVEL3.PIC all absent, ZYMOLT.DA2 is reported because data files are checked before the
    // levels.
    const std::vector<Case> cases = {
        {{"ZYMOLT.EXE"}, "ZYMOLT.EXE"},
        {{"PIECE.DAT"}, "PIECE.DAT"},
        {{"ZYMOLT.DA4"}, "ZYMOLT.DA4"},
        {{"LEVEL1.PIC"}, "LEVEL1.PIC"},
        {{"LEVEL10.PIC"}, "LEVEL10.PIC"},
        {{"LEVEL10.PIC", "ZYMOLT.DA2", "LEVEL3.PIC"}, "ZYMOLT.DA2"},
        {everything, "ZYMOLT.EXE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        // Every required file left from the previous case is removed, so only this case's files
        // are absent.
        for (const auto& name : RequiredFiles()) ::unlink(name.c_str());
        WriteAllBut(c.missing);
        // The previous case ended the program, so the machine is started again and the guard is
        // reinstalled for each case.
        MachineStart(host, 12 * 3600.0, "");
        InstallBreakGuard();
        // A missing file ends the program with status 0. It leaves the screen in mode 0 and
        // removes the guard.
        EXPECT_EQ(RunToEnd(CheckRequiredFiles), 0);
        ExpectMissingScreen(c.reported);
        EXPECT_FALSE(BreakGuardInstalled());
        EXPECT_EQ(vga.mode, 0);
    }
}

TEST_F(ShellFileCheckTest, NamesAreFoundInAnyCase) {
    // A folder unpacked with small letters, one name in mixed case: all found.
    for (const auto& name : RequiredFiles()) {
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The names are written in lower case, and one is in mixed case. The check must still find
        // all 17 names.
        dir.Write(name == "LEVEL3.PIC" ? "Level3.Pic" : lower, "x");
    }
    EXPECT_EQ(RunToEnd(CheckRequiredFiles), -1);
    EXPECT_EQ(TextRow(6), "10:LEVEL10.PIC");
}

TEST_F(ShellFileCheckTest, OtherNamesDoNotCount) {
    // The closing text is not required; a name that differs by more than case,
    // or a folder of the required name, is not the file.
    WriteAllBut({"LEVEL7.PIC", "ZYMOLT.DA6"});
    // Names that differ by more than case don't count as LEVEL7.PIC.
    dir.Write("level7.pic.bak", "x");
    dir.Write("level7_pic", "x");
    EXPECT_EQ(RunToEnd(CheckRequiredFiles), 0);
    ExpectMissingScreen("LEVEL7.PIC");

    // A directory named LEVEL7.PIC doesn't count as the file either.
    ASSERT_EQ(::mkdir("LEVEL7.PIC", 0700), 0);
    MachineStart(host, 12 * 3600.0, "");
    EXPECT_EQ(RunToEnd(CheckRequiredFiles), 0);
    ExpectMissingScreen("LEVEL7.PIC");
}

TEST_F(ShellFileCheckTest, UnreadableFileCountsAsMissing) {
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    WriteAllBut({});
    // With its permissions cleared, the file can still be read by a superuser. The check therefore
    // runs as an unprivileged user, and the test is skipped where that isn't possible.
    ASSERT_EQ(::chmod("ZYMOLT.DA3", 0), 0);
    HandToUnprivilegedUser(dir.path());
    RunAsUnprivilegedUser([&] {
        EXPECT_EQ(RunToEnd(CheckRequiredFiles), 0);
        ExpectMissingScreen("ZYMOLT.DA3");
    });
}

}  // namespace
