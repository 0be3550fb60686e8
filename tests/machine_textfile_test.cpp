// Text file number 1: the line rules when reading, the exact bytes when
// writing, the failures, and the all-or-nothing save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/vga.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

class TextFileTest : public MachineTest {
  protected:
    // Every line of the file, read until the end is reported.
    std::vector<std::string> ReadAll(const std::string& name) {
        std::vector<std::string> lines;
        OpenTextFile(name, TextFileMode::Read);
        while (EndOfTextFile() == 0) lines.push_back(ReadTextLine());
        CloseTextFile();
        return lines;
    }

    // Names in the scratch folder other than the given ones.
    std::vector<std::string> Leftovers(const std::vector<std::string>& expected) {
        std::vector<std::string> extra;
        for (auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            bool known = false;
            for (const auto& e : expected) known = known || e == name;
            if (!known) extra.push_back(name);
        }
        return extra;
    }

    ScratchDir dir;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(TextFileTest, LineRules) {
    const struct {
        const char* label;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF", "AB\r\nC\r\n", {"AB", "C"}},
        {"lone CR", "AB\rC\r", {"AB", "C"}},
        {"CR at the end", "AB\r", {"AB"}},
        {"last line without line end", "AB\r\nC", {"AB", "C"}},
        {"empty lines", "\r\n\r\nX\r\n", {"", "", "X"}},
        {"byte 26 in the middle", std::string("AB\r\nC\x1A") + "D\r\nE\r\n", {"AB", "C"}},
        {"byte 26 after the last line end", "AB\r\n\x1A", {"AB"}},
        {"lone LF belongs to the line", "A\nB\r\nC", {"A\nB", "C"}},
        {"LF CR", "A\n\rB", {"A\n", "B"}},
        {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
        {"empty file", "", {}},
        {"only byte 26", "\x1A", {}},
        {"eight-bit characters", "\xDB\xEB\r\n", {"\xDB\xEB"}},
    };
    for (const auto& c : cases) {
        dir.Write("T.TXT", c.bytes);
        EXPECT_EQ(ReadAll("T.TXT"), c.lines) << c.label;
    }
}

TEST_F(TextFileTest, ReadingPastTheEndEndsTheProgram) {
    dir.Write("T.TXT", "ONE\r\n");
    const int status = RunToEnd([] {
        OpenTextFile("T.TXT", TextFileMode::Read);
        ReadTextLine();
        ReadTextLine();
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(TextRow(1), "Input past end of file: T.TXT");

    // Reading stops at a byte 26 for good.
    MachineStart(host, 0, "");
    dir.Write("T.TXT",
              "A\x1A"
              "B\r\n");
    EXPECT_EQ(RunToEnd([] {
                  OpenTextFile("T.TXT", TextFileMode::Read);
                  EXPECT_EQ(ReadTextLine(), "A");
                  ReadTextLine();
              }),
              1);
}

TEST_F(TextFileTest, OpenFailures) {
    fs::create_directory(dir.path() / "SUB");
    const struct {
        const char* name;
        const char* failure;
    } cases[] = {
        {"MISSING.TXT", "File not found: MISSING.TXT"},
        {"", "File not found"},
        {"NODIR/X.TXT", "Path not found: NODIR/X.TXT"},
        {"SUB", "Path/File access error: SUB"},
    };
    for (const auto& c : cases) {
        MachineStart(host, 0, "");
        SetScreenMode(13);
        const std::string name = c.name;
        EXPECT_EQ(RunToEnd([&] { OpenTextFile(name, TextFileMode::Read); }), 1) << c.name;
        // The failure and the file show on the text screen.
        EXPECT_EQ(vga.mode, 0);
        EXPECT_EQ(TextRow(1), c.failure) << c.name;
    }
}

TEST_F(TextFileTest, WritesNumberFormsByteForByte) {
    OpenTextFile("OUT.TXT", TextFileMode::Write);
    WriteTextLine(std::string("ABC"));
    WriteTextLine(static_cast<int16_t>(-5));
    WriteTextLine(static_cast<int16_t>(415));
    WriteTextLine(static_cast<int32_t>(0));
    WriteTextLine(static_cast<int32_t>(2000000000));
    WriteTextLine(std::string());
    CloseTextFile();
    EXPECT_EQ(dir.Read("OUT.TXT"), "ABC\r\n-5 \r\n 415 \r\n 0 \r\n 2000000000 \r\n\r\n");
    // And back: the numbers parse to what was written.
    const Lines lines = ReadAll("OUT.TXT");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(ParseNumber(lines[2]), 415);
    EXPECT_EQ(ParseNumber(lines[1]), -5);
}

TEST_F(TextFileTest, SaveReplacesTheOldFileAndLeavesNothingElse) {
    dir.Write("SCORES.DAT", "OLD CONTENT THAT IS LONGER THAN THE NEW\r\n");
    chmod((dir.path() / "SCORES.DAT").c_str(), 0640);
    OpenTextFile("SCORES.DAT", TextFileMode::Write);
    WriteTextLine(std::string("NEW"));
    // Until the file is closed the old one is untouched.
    EXPECT_EQ(dir.Read("SCORES.DAT"), "OLD CONTENT THAT IS LONGER THAN THE NEW\r\n");
    CloseTextFile();
    EXPECT_EQ(dir.Read("SCORES.DAT"), "NEW\r\n");
    EXPECT_EQ(Leftovers({"SCORES.DAT"}), Lines{});
    // The replacement keeps the old file's permissions.
    EXPECT_EQ(fs::status(dir.path() / "SCORES.DAT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(TextFileTest, WritingAnEmptyFileAndALargeOne) {
    OpenTextFile("EMPTY.TXT", TextFileMode::Write);
    CloseTextFile();
    EXPECT_TRUE(fs::exists(dir.path() / "EMPTY.TXT"));
    EXPECT_EQ(dir.Read("EMPTY.TXT"), "");

    // More than one buffer's worth goes out in pieces and arrives whole.
    const std::string line(1000, 'x');
    OpenTextFile("BIG.TXT", TextFileMode::Write);
    for (int i = 0; i < 200; ++i) WriteTextLine(line);
    CloseTextFile();
    EXPECT_EQ(fs::file_size(dir.path() / "BIG.TXT"), 200u * 1002u);
    EXPECT_EQ(ReadAll("BIG.TXT").size(), 200u);
}

TEST_F(TextFileTest, AnInterruptedSaveKeepsTheOldFile) {
    dir.Write("SCORES.DAT", "OLD\r\n");
    // The program ends (a failure elsewhere) while the file is open for writing.
    EXPECT_EQ(RunToEnd([] {
                  OpenTextFile("SCORES.DAT", TextFileMode::Write);
                  WriteTextLine(std::string("HALF"));
                  PlayTone(1, 1);
              }),
              1);
    EXPECT_EQ(dir.Read("SCORES.DAT"), "OLD\r\n");
    EXPECT_EQ(Leftovers({"SCORES.DAT"}), Lines{});
}

TEST_F(TextFileTest, AFullDiskKeepsTheOldFile) {
    // A file size limit stands in for a full disk: writes beyond it fail.
    dir.Write("SCORES.DAT", "OLD\r\n");
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction ignore {
    }, savedSignal{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedSignal);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const int status = RunToEnd([] {
        OpenTextFile("SCORES.DAT", TextFileMode::Write);
        for (int i = 0; i < 100; ++i) WriteTextLine(std::string(40, 'n'));
        CloseTextFile();
    });
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &savedSignal, nullptr);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(TextRow(1), "Disk full: SCORES.DAT");
    EXPECT_EQ(dir.Read("SCORES.DAT"), "OLD\r\n");
    EXPECT_EQ(Leftovers({"SCORES.DAT"}), Lines{});
    // File number 1 is free again.
    MachineStart(host, 0, "");
    EXPECT_EQ(ReadAll("SCORES.DAT"), Lines{"OLD"});
}

TEST_F(TextFileTest, SaveIntoAReadOnlyFolderFailsCleanly) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::create_directory(dir.path() / "RO");
    { std::ofstream(dir.path() / "RO" / "SCORES.DAT", std::ios::binary) << "OLD\r\n"; }
    fs::permissions(dir.path() / "RO", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(RunToEnd([] { OpenTextFile("RO/SCORES.DAT", TextFileMode::Write); }), 1);
    EXPECT_EQ(TextRow(1), "Permission denied: RO/SCORES.DAT");
    fs::permissions(dir.path() / "RO", fs::perms::owner_all);
    EXPECT_EQ(dir.Read("RO/SCORES.DAT"), "OLD\r\n");
    EXPECT_EQ(fs::directory_iterator(dir.path() / "RO")->path().filename(), "SCORES.DAT");
}

TEST_F(TextFileTest, ReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    dir.Write("SCORES.DAT", "OLD\r\n");
    fs::permissions(dir.path() / "SCORES.DAT", fs::perms::owner_read);
    EXPECT_EQ(RunToEnd([] { OpenTextFile("SCORES.DAT", TextFileMode::Write); }), 1);
    EXPECT_EQ(TextRow(1), "Permission denied: SCORES.DAT");
    fs::permissions(dir.path() / "SCORES.DAT", fs::perms::owner_all);
    EXPECT_EQ(dir.Read("SCORES.DAT"), "OLD\r\n");
    EXPECT_EQ(Leftovers({"SCORES.DAT"}), Lines{});
}

TEST_F(TextFileTest, MisuseOfFileNumberOne) {
    dir.Write("T.TXT", "A\r\n");
    const struct {
        const char* label;
        void (*body)();
        const char* failure;
    } cases[] = {
        {"open twice",
         [] {
             OpenTextFile("T.TXT", TextFileMode::Read);
             OpenTextFile("T.TXT", TextFileMode::Read);
         },
         "File already open"},
        {"read with nothing open", [] { ReadTextLine(); }, "Bad file number"},
        {"end test with nothing open", [] { EndOfTextFile(); }, "Bad file number"},
        {"write with nothing open", [] { WriteTextLine(std::string("X")); }, "Bad file number"},
        {"write to a file open for reading",
         [] {
             OpenTextFile("T.TXT", TextFileMode::Read);
             WriteTextLine(std::string("X"));
         },
         "Bad file mode: T.TXT"},
        {"read from a file open for writing",
         [] {
             OpenTextFile("W.TXT", TextFileMode::Write);
             ReadTextLine();
         },
         "Bad file mode: W.TXT"},
    };
    for (const auto& c : cases) {
        MachineStart(host, 0, "");
        EXPECT_EQ(RunToEnd(c.body), 1) << c.label;
        EXPECT_EQ(TextRow(1), c.failure) << c.label;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "W.TXT"));
    EXPECT_EQ(Leftovers({"T.TXT"}), Lines{});
    // Closing with nothing open is harmless.
    EXPECT_EQ(RunToEnd([] { CloseTextFile(); }), -1);
}
