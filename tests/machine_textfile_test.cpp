// Text file number 1: the line rules when reading, the exact bytes when
// writing, the failures, and the all-or-nothing save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "machine/console.h"
#include "machine/vga.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/test_guards.h"

namespace fs = std::filesystem;

namespace {

class MachineTextFileTest : public MachineTest {
  protected:
    // Every line of the file, read until the end is reported.  The files
    // here have a few hundred lines at most: a reader that gives many more
    // has stopped moving on, and the test fails there.
    std::vector<std::string> ReadAll(const std::string& name) {
        constexpr size_t most = 10000;
        std::vector<std::string> lines;
        OpenTextFile(name, TextFileMode::Read);
        while (EndOfTextFile() == 0) {
            if (lines.size() == most) {
                ADD_FAILURE() << name << ": more than " << most << " lines, the reader is stuck";
                break;
            }
            lines.push_back(ReadTextLine());
        }
        CloseTextFile();
        return lines;
    }

    // Names in the scratch folder other than the given ones.
    std::vector<std::string> Leftovers(const std::vector<std::string>& expected) {
        std::vector<std::string> extra;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            bool known = false;
            for (const auto& e : expected) known = known || e == name;
            if (!known) extra.push_back(name);
        }
        return extra;
    }

    // Saves 100 lines of 40 characters as `name`; a size limit above 0 makes
    // writes beyond it fail, as on a full disk.  The exit status, or -1.
    int SaveLines(const std::string& name, long sizeLimit) {
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct sigaction ignore {
        }, savedSignal{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &savedSignal);
        if (sizeLimit > 0) {
            struct rlimit small = saved;
            small.rlim_cur = static_cast<rlim_t>(sizeLimit);
            EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const int status = RunToEnd([&] {
            OpenTextFile(name, TextFileMode::Write);
            for (int i = 0; i < 100; ++i) WriteTextLine(std::string(40, 'n'));
            CloseTextFile();
        });
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &savedSignal, nullptr);
        return status;
    }

    ScratchDir dir;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(MachineTextFileTest, LineRules) {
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

TEST_F(MachineTextFileTest, ReadingPastTheEndEndsTheProgram) {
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

TEST_F(MachineTextFileTest, OpenFailures) {
    ArmTestTimeLimit(5);  // an open that waits for the pipe's writer fails here
    fs::create_directory(dir.path() / "SUB");
    MakeNamedPipe(dir.path() / "PIPE.TXT");
    MakeEndlessDevice(dir.path() / "DEVICE.TXT");
    const struct {
        const char* name;
        const char* failure;
    } cases[] = {
        {"MISSING.TXT", "File not found: MISSING.TXT"},
        {"", "File not found"},
        {"NODIR/X.TXT", "Path not found: NODIR/X.TXT"},
        {"SUB", "Path/File access error: SUB"},
        {"PIPE.TXT", "Device I/O error: PIPE.TXT"},
        {"DEVICE.TXT", "Device I/O error: DEVICE.TXT"},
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

TEST_F(MachineTextFileTest, WritesNumberFormsByteForByte) {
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

TEST_F(MachineTextFileTest, SaveReplacesTheOldFileAndLeavesNothingElse) {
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

TEST_F(MachineTextFileTest, WritingAnEmptyFileAndALargeOne) {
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

TEST_F(MachineTextFileTest, AnInterruptedSaveKeepsTheOldFile) {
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

TEST_F(MachineTextFileTest, AFullDiskKeepsTheOldFile) {
    // A file size limit stands in for a full disk: writes beyond it fail.
    dir.Write("SCORES.DAT", "OLD\r\n");
    const int status = SaveLines("SCORES.DAT", 1000);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(TextRow(1), "Disk full: SCORES.DAT");
    EXPECT_EQ(dir.Read("SCORES.DAT"), "OLD\r\n");
    EXPECT_EQ(Leftovers({"SCORES.DAT"}), Lines{});
    // File number 1 is free again.
    MachineStart(host, 0, "");
    EXPECT_EQ(ReadAll("SCORES.DAT"), Lines{"OLD"});
}

// A folder that takes no new file (so no temporary file beside the table)
// but a table that may be written: the save goes over the file in place.
TEST_F(MachineTextFileTest, ReadOnlyFolderWithAWritableFileIsRewrittenInPlace) {
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* label;
        std::string old;
        Lines lines;
    } cases[] = {
        {"shorter than before", "OLD CONTENT THAT IS LONGER THAN THE NEW\r\n", {"NEW"}},
        {"longer than before", "OLD\r\n", {"NEW", std::string(100000, 'n'), "END"}},
        {"empty", "OLD\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir here;
        fs::create_directory(here.path() / "RO");
        { std::ofstream(here.path() / "RO" / "SCORES.DAT", std::ios::binary) << c.old; }
        fs::permissions(here.path() / "RO" / "SCORES.DAT",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        struct stat before {};
        ASSERT_EQ(stat("RO/SCORES.DAT", &before), 0);
        HandToUnprivilegedUser(here.path());
        fs::permissions(here.path() / "RO", fs::perms::owner_read | fs::perms::owner_exec);
        RunAsUnprivilegedUser([&] {
            EXPECT_EQ(RunToEnd([&] {
                          OpenTextFile("RO/SCORES.DAT", TextFileMode::Write);
                          for (const auto& line : c.lines) WriteTextLine(line);
                          // Nothing touches the file before it is closed.
                          EXPECT_EQ(ReadBytes("RO/SCORES.DAT"), c.old);
                          CloseTextFile();
                      }),
                      -1);
        });
        EXPECT_EQ(ReadBytes("RO/SCORES.DAT"), JoinCrLf(c.lines));
        struct stat after {};
        ASSERT_EQ(stat("RO/SCORES.DAT", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself was written";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(fs::directory_iterator(here.path() / "RO")->path().filename(), "SCORES.DAT");
    }
}

// Neither way open, or the disk full part-way through the rewrite in place:
// the failure is named and the old file stays whole.
TEST_F(MachineTextFileTest, SavesThatCannotBeDoneKeepTheOldFile) {
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string old = "OLD LINE ONE\r\nOLD LINE TWO\r\n";
    const struct {
        const char* label;
        fs::perms folder;
        fs::perms file;
        long sizeLimit;  // 0: none; else writes beyond it fail as on a full disk
        const char* failure;
    } cases[] = {
        {"read-only folder and file", fs::perms::owner_read | fs::perms::owner_exec,
         fs::perms::owner_read, 0, "Permission denied"},
        {"read-only file", fs::perms::owner_all, fs::perms::owner_read, 0, "Permission denied"},
        {"read-only folder, a write-only file", fs::perms::owner_read | fs::perms::owner_exec,
         fs::perms::owner_write, 0, "Permission denied"},
        {"read-only folder, the disk full in place", fs::perms::owner_read | fs::perms::owner_exec,
         fs::perms::owner_read | fs::perms::owner_write, 1000, "Disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir here;
        fs::create_directory(here.path() / "T");
        { std::ofstream(here.path() / "T" / "SCORES.DAT", std::ios::binary) << old; }
        HandToUnprivilegedUser(here.path());
        fs::permissions(here.path() / "T" / "SCORES.DAT", c.file);
        fs::permissions(here.path() / "T", c.folder);
        const long sizeLimit = c.sizeLimit;
        RunAsUnprivilegedUser([&] {
            const int status = SaveLines("T/SCORES.DAT", sizeLimit);
            EXPECT_EQ(status, 1);
            EXPECT_EQ(TextRow(1), std::string(c.failure) + ": T/SCORES.DAT");
        });
        fs::permissions(here.path() / "T", fs::perms::owner_all);
        fs::permissions(here.path() / "T" / "SCORES.DAT", fs::perms::owner_all);
        EXPECT_EQ(ReadBytes("T/SCORES.DAT"), old);
        EXPECT_EQ(fs::directory_iterator(here.path() / "T")->path().filename(), "SCORES.DAT");
    }
}

namespace {

// The ways a file system that cannot reserve room for a file shows itself.
// The system's reservation call (fallocate) says EOPNOTSUPP; the C library
// then reserves the room by hand, writing a zero into every block, so the
// file grows while the room is being reserved (WrittenOut).  Where the
// library cannot do that either, the reservation says EOPNOTSUPP and the save
// writes without one, so the file grows as the new contents are written
// (Unsupported; stood for here by a block-size query, fstatfs, that fails
// too, after which the C library gives up).
enum class NoReservation { WrittenOut, Unsupported };

#if defined(__x86_64__)
constexpr uint32_t NativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t NativeArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t NativeArch = 0;
#endif

// Runs `body` in a child process whose file system acts as `how` says: the
// system calls named there fail with EOPNOTSUPP (a seccomp filter, which
// lasts for the child's life and is passed on to its own children).  The
// child's test failures are printed and fail the test.
void RunWithoutReservation(NoReservation how, const std::function<void()>& body) {
    const uint32_t alsoRefused = how == NoReservation::Unsupported ? SYS_fstatfs : SYS_fallocate;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NativeArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fallocate, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, alsoRefused, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        // Failures of earlier cases of the test are in this copy too: only
        // the child's own count.
        const auto failures = [] {
            const testing::TestResult& result =
                *testing::UnitTest::GetInstance()->current_test_info()->result();
            int n = 0;
            for (int i = 0; i < result.total_part_count(); ++i) {
                n += result.GetTestPartResult(i).failed() ? 1 : 0;
            }
            return n;
        };
        const int failedBefore = failures();
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
            ADD_FAILURE() << "no seccomp filter: " << std::strerror(errno);
        } else {
            // The file system now answers as intended.
            const int fd = memfd_create("probe", MFD_CLOEXEC);
            EXPECT_EQ(fallocate(fd, 0, 0, 4096), -1);
            EXPECT_EQ(errno, EOPNOTSUPP);
            struct stat st {};
            if (how == NoReservation::WrittenOut) {
                EXPECT_EQ(posix_fallocate(fd, 0, 4096), 0);
                EXPECT_EQ(fstat(fd, &st), 0);
                EXPECT_EQ(st.st_size, 4096) << "the reservation did not grow the file";
            } else {
                EXPECT_EQ(posix_fallocate(fd, 0, 4096), EOPNOTSUPP);
            }
            close(fd);
            if (failures() == failedBefore) body();
        }
        std::fflush(stdout);
        _exit(failures() == failedBefore ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run without reservations failed (see above)";
}

}  // namespace

// A save in place that fails after the file has grown, on a file system that
// cannot reserve room: the old bytes and the old length come back.
TEST_F(MachineTextFileTest, AnInPlaceSaveThatFailsAfterTheFileGrewKeepsTheOldFile) {
    if (NativeArch == 0) GTEST_SKIP() << "no seccomp filter written for this processor";
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string old = "OLD LINE ONE\r\nOLD LINE TWO\r\n";
    const struct {
        const char* label;
        NoReservation how;
    } cases[] = {
        {"the room reserved by hand, the disk full part-way", NoReservation::WrittenOut},
        {"no room reserved, the disk full part-way through the write", NoReservation::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir here;
        fs::create_directory(here.path() / "T");
        { std::ofstream(here.path() / "T" / "SCORES.DAT", std::ios::binary) << old; }
        HandToUnprivilegedUser(here.path());
        fs::permissions(here.path() / "T" / "SCORES.DAT",
                        fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(here.path() / "T", fs::perms::owner_read | fs::perms::owner_exec);
        RunWithoutReservation(c.how, [&] {
            RunAsUnprivilegedUser([&] {
                // 4200 bytes of new lines; the disk is full at 1000.
                EXPECT_EQ(SaveLines("T/SCORES.DAT", 1000), 1);
                EXPECT_EQ(TextRow(1), "Disk full: T/SCORES.DAT");
            });
        });
        fs::permissions(here.path() / "T", fs::perms::owner_all);
        EXPECT_EQ(ReadBytes("T/SCORES.DAT"), old);
        EXPECT_EQ(fs::directory_iterator(here.path() / "T")->path().filename(), "SCORES.DAT");
    }
}

TEST_F(MachineTextFileTest, MisuseOfFileNumberOne) {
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

TEST_F(MachineTextFileTest, NamesAreFoundInAnyCaseAndSavedUnderTheNameFound) {
    dir.Write("scores.dat", "OLD\r\n");
    EXPECT_EQ(ReadAll("SCORES.DAT"), Lines{"OLD"});
    OpenTextFile("SCORES.DAT", TextFileMode::Write);
    WriteTextLine(std::string("NEW"));
    CloseTextFile();
    // No second table beside the first.
    EXPECT_EQ(Leftovers({"scores.dat"}), Lines{});
    EXPECT_EQ(dir.Read("scores.dat"), "NEW\r\n");

    // Two names that differ only in case: the exact one is used.
    dir.Write("SCORES.DAT", "UPPER\r\n");
    EXPECT_EQ(ReadAll("SCORES.DAT"), Lines{"UPPER"});
    EXPECT_EQ(ReadAll("scores.dat"), Lines{"NEW"});
    // Neither exact: the first in byte order (capitals before small letters).
    EXPECT_EQ(ReadAll("Scores.Dat"), Lines{"UPPER"});

    // A new file gets the name as the program gives it.
    OpenTextFile("FRESH.DAT", TextFileMode::Write);
    CloseTextFile();
    EXPECT_TRUE(fs::exists(dir.path() / "FRESH.DAT"));
}

// The table kept elsewhere through a symbolic link: a save writes the file the
// link leads to, beside which its temporary file is made, and the link stays.
TEST_F(MachineTextFileTest, SaveThroughALinkKeepsTheLink) {
    fs::create_directory(dir.path() / "GAME");
    fs::create_directory(dir.path() / "KEPT");
    const fs::path kept = dir.path() / "KEPT" / "TABLE.DAT";
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
        std::string name;                                        // what the program opens
    } cases[] = {
        {"relative link", {{"GAME/SCORES.DAT", "../KEPT/TABLE.DAT"}}, "GAME/SCORES.DAT"},
        {"absolute link", {{"GAME/SCORES.DAT", kept.string()}}, "GAME/SCORES.DAT"},
        {"link to a link",
         {{"GAME/SCORES.DAT", "MIDDLE.DAT"}, {"GAME/MIDDLE.DAT", "../KEPT/TABLE.DAT"}},
         "GAME/SCORES.DAT"},
        {"link in small letters", {{"GAME/scores.dat", "../KEPT/TABLE.DAT"}}, "GAME/SCORES.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir.path() / "GAME");
        fs::create_directory(dir.path() / "GAME");
        dir.Write("KEPT/TABLE.DAT", "OLD\r\n");
        for (const auto& [name, to] : c.links) fs::create_symlink(to, dir.path() / name);

        EXPECT_EQ(ReadAll(c.name), Lines{"OLD"});
        OpenTextFile(c.name, TextFileMode::Write);
        WriteTextLine(std::string("NEW"));
        CloseTextFile();

        EXPECT_EQ(dir.Read("KEPT/TABLE.DAT"), "NEW\r\n");
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir.path() / name), to) << name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "GAME"), {}),
                  static_cast<long>(c.links.size()));
        EXPECT_EQ(fs::directory_iterator(dir.path() / "KEPT")->path().filename(), "TABLE.DAT");
    }

    // Links in a loop lead nowhere: nothing is written.
    fs::remove_all(dir.path() / "GAME");
    fs::create_directory(dir.path() / "GAME");
    fs::create_symlink("B.DAT", dir.path() / "GAME" / "A.DAT");
    fs::create_symlink("A.DAT", dir.path() / "GAME" / "B.DAT");
    EXPECT_EQ(RunToEnd([] { OpenTextFile("GAME/A.DAT", TextFileMode::Write); }), 1);
    EXPECT_EQ(TextRow(1), "Path not found: GAME/A.DAT");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "GAME"), {}), 2);
}

// Reading goes through the file a piece at a time: lines that cross from one
// piece to the next, long lines and long tails come out as from a short file.
TEST_F(MachineTextFileTest, LinesAcrossTheReadBuffer) {
    constexpr size_t Piece = 64u << 10;  // the reader's buffer
    const std::string fill(Piece - 1, 'f');
    const struct {
        const char* label;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR last in the buffer, LF first in the next", fill + "\r\nB\r\n", {fill, "B"}},
        {"CR LF both in the next buffer", fill + "x\r\nB", {fill + "x", "B"}},
        {"byte 26 first in the next buffer", fill + "x\x1A" + "B\r\n", {fill + "x"}},
        {"a line of three buffers",
         std::string(3 * Piece + 5, 'L') + "\r\nE",
         {std::string(3 * Piece + 5, 'L'), "E"}},
    };
    for (const auto& c : cases) {
        dir.Write("T.TXT", c.bytes);
        EXPECT_EQ(ReadAll("T.TXT"), c.lines) << c.label;
    }

    // Forty lines and a long tail: the forty read as always.
    std::string table;
    for (int i = 1; i <= 40; ++i) table += "LINE " + std::to_string(i) + "\r\n";
    dir.Write("T.TXT", table + std::string(3 * Piece, '\n') + std::string(Piece, 'x'));
    OpenTextFile("T.TXT", TextFileMode::Read);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(ReadTextLine(), "LINE " + std::to_string(i));
    CloseTextFile();

    // One line longer than a line may be is refused, and the file let go.
    dir.Write("T.TXT", std::string((16u << 20) + 1, 'x'));
    const size_t before = OpenDescriptors();
    EXPECT_EQ(RunToEnd([] {
                  OpenTextFile("T.TXT", TextFileMode::Read);
                  ReadTextLine();
              }),
              1);
    EXPECT_EQ(TextRow(1), "Out of memory: T.TXT");
    EXPECT_EQ(OpenDescriptors(), before);
}
