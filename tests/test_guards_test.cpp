// The test program's guards against a runaway test, each tried in a child
// process: it must end within seconds, with the guard's message.
#include "tests/support/test_guards.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

struct ChildEnd {
    pid_t pid = -1;
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string err;  // standard error, at most 64 KiB
    double seconds = 0;
    double stoppedAt = -1;  // when the time guard's message came, if it did
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `body` in a child process; a child that returns from it exits with 0.
ChildEnd RunInChild(const std::function<void()>& body) {
    ChildEnd end;
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return end;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        body();
        _exit(0);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while (end.err.size() < (64u << 10) && (n = read(fds[0], buffer, sizeof buffer)) > 0) {
        end.err.append(buffer, static_cast<size_t>(n));
        if (end.stoppedAt < 0 && end.err.find("still running after") != std::string::npos) {
            end.stoppedAt = SecondsSince(start);
        }
    }
    close(fds[0]);
    int raw = 0;
    if (child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw)) {
        end.status = WEXITSTATUS(raw);
    }
    end.pid = child;
    end.seconds = SecondsSince(start);
    return end;
}

}  // namespace

// The limit in force is the test program's own, or a lower one it inherited
// (here: set by the child before it starts hoarding); the message names it.
TEST(TestGuards, EndlessAllocationStopsAtTheMemoryLimit) {
    if (!TestMemoryLimited()) GTEST_SKIP() << "no memory limit under the sanitizers";
    rlimit inForce{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &inForce), 0);
    ASSERT_NE(inForce.rlim_cur, RLIM_INFINITY);
    const struct {
        const char* label;
        rlim_t lowerMiB;  // 0: none
        rlim_t expectedMiB;
    } cases[] = {
        {"the limit the test program runs with", 0, inForce.rlim_cur >> 20},
        {"a lower limit from outside", 700, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const rlim_t lowerMiB = c.lowerMiB;
        const ChildEnd end = RunInChild([lowerMiB] {
            if (lowerMiB != 0) {
                rlimit lower{};
                getrlimit(RLIMIT_AS, &lower);
                lower.rlim_cur = lowerMiB << 20;
                if (setrlimit(RLIMIT_AS, &lower) != 0) std::fprintf(stderr, "no lower limit\n");
            }
            // Blocks that are never touched, so that a missing limit costs
            // address space and no memory; the bound lies well beyond the limit.
            std::vector<std::unique_ptr<char[]>> hoard;
            for (long mib = 0; mib < 4 * TestMemoryMiB; ++mib) {
                hoard.emplace_back(new char[1 << 20]);
            }
            std::fprintf(stderr, "allocated %zu MiB\n", hoard.size());
        });
        EXPECT_EQ(end.status, 1) << end.err;
        EXPECT_NE(end.err.find("TestGuards.EndlessAllocationStopsAtTheMemoryLimit: out of memory: "
                               "the test went past the address-space limit of " +
                               std::to_string(c.expectedMiB) + " MiB"),
                  std::string::npos)
            << end.err;
        EXPECT_LT(end.seconds, 10);
    }
}

// Whether the AddressSanitizer runtime is in the program, found without the
// compiler's word for it (a weak reference resolves only when it is).
// The runtime's own name is a reserved one; that is the point here.
extern "C" void __asan_init() __attribute__((weak));  // NOLINT(bugprone-reserved-identifier)

// The limits the guards choose when nothing from outside says otherwise, for
// the kind of build this is: a real test in a plain build needs well under
// a second, and runs several times slower under the sanitizers.
TEST(TestGuards, DefaultLimitsFitTheBuild) {
    const bool sanitized = &__asan_init != nullptr;
    EXPECT_EQ(TestsSanitized, sanitized);

    EXPECT_EQ(DefaultTestSeconds, sanitized ? 240 : 30);
    const char* const outside = std::getenv("ZYMOLT_TEST_SECONDS");
    const std::string saved = outside != nullptr ? outside : "";
    const struct {
        const char* value;  // nullptr: not set
        double seconds;
    } cases[] = {
        {nullptr, DefaultTestSeconds},
        {"5", 5},
        {"0.5", 0.5},
        {"0", 0},  // no limit
        {"", DefaultTestSeconds},
        {"-1", DefaultTestSeconds},
        {"ten", DefaultTestSeconds},
        {"10s", DefaultTestSeconds},
    };
    for (const auto& c : cases) {
        if (c.value == nullptr) {
            unsetenv("ZYMOLT_TEST_SECONDS");
        } else {
            setenv("ZYMOLT_TEST_SECONDS", c.value, 1);
        }
        EXPECT_EQ(TestSecondsLimit(), c.seconds) << (c.value != nullptr ? c.value : "not set");
    }
    if (outside != nullptr) {
        setenv("ZYMOLT_TEST_SECONDS", saved.c_str(), 1);
    } else {
        unsetenv("ZYMOLT_TEST_SECONDS");
    }

    // Every zymolt-sim run stops after this long, an override coming later.
    const std::vector<std::string> words = SimCommandLine({"--max-seconds", "3"}, "S");
    ASSERT_EQ(words.size(), 7u);
    EXPECT_EQ(words[1], "--max-seconds");
    EXPECT_EQ(std::stod(words[2]), sanitized ? 60 : 10);
    EXPECT_EQ(std::vector<std::string>(words.begin() + 3, words.end()),
              (std::vector<std::string>{"--script", "S", "--max-seconds", "3"}));
}

// The address-space limit the test program sets out from the one it
// inherits: 1 GiB, or less where the limit inherited is lower already; none
// under the sanitizers, which reserve far more address space.
TEST(TestGuards, MemoryLimitFitsTheBuildAndWhatIsInherited) {
    const bool sanitized = &__asan_init != nullptr;
    EXPECT_EQ(TestMemoryLimited(), !sanitized);
    constexpr rlim_t MiB = 1 << 20;
    constexpr rlim_t none = RLIM_INFINITY;
    const struct {
        const char* label;
        rlim_t inherited;
        rlim_t hard;
        rlim_t plain;  // what a plain build puts in force
    } cases[] = {
        {"no limit inherited", none, none, 1024 * MiB},
        {"a higher one", 4096 * MiB, none, 1024 * MiB},
        {"a lower one", 512 * MiB, none, 512 * MiB},
        {"the same", 1024 * MiB, 1024 * MiB, 1024 * MiB},
        {"a lower hard limit only", none, 768 * MiB, 768 * MiB},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TestMemoryLimitFrom(c.inherited, c.hard), sanitized ? c.inherited : c.plain)
            << c.label;
    }
    // And in this very process.
    rlimit inForce{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &inForce), 0);
    if (!sanitized) {
        EXPECT_LE(inForce.rlim_cur, 1024 * MiB);
    }
}

TEST(TestGuards, EndlessLoopStopsAtTheTimeLimit) {
    const ChildEnd end = RunInChild([] {
        ArmTestTimeLimit(0.2);
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < bound) {
        }
    });
    EXPECT_EQ(end.status, 1) << end.err;
    EXPECT_NE(end.err.find("TestGuards.EndlessLoopStopsAtTheTimeLimit: still running after 0.2 "
                           "seconds of real time"),
              std::string::npos)
        << end.err;
    EXPECT_LT(end.seconds, 5);
}

// A test stopped by the time guard takes with it what it started: here a
// zymolt-sim run that would go on for 20 seconds, and its scratch folder and
// RunSim files.  Another test's scratch folder (this one's) stays.
TEST(TestGuards, AStoppedTestLeavesNoProcessOrScratchFolderBehind) {
    ScratchDir mine;
    const ChildEnd end = RunInChild([] {
        TakeChargeOfWhatTestsStart();
        ScratchDir dir;
        CopyGameFolder(dir.path());
        std::fprintf(stderr, "scratch folder %s\n", dir.path().c_str());
        ArmTestTimeLimit(0.5);
        RunSim({"--dir", dir.path().string(), "--max-ticks", "100000000", "--max-seconds", "20"},
               "1 key Space\n");
        std::fprintf(stderr, "the run was not stopped\n");
    });
    EXPECT_EQ(end.status, 1) << end.err;
    ASSERT_GE(end.stoppedAt, 0) << end.err;
    EXPECT_LT(end.seconds - end.stoppedAt, 1) << "the stopped test took this long to end";

    const std::string said = "scratch folder ";
    const size_t at = end.err.find(said);
    ASSERT_NE(at, std::string::npos) << end.err;
    const std::string folder =
        end.err.substr(at + said.size(), end.err.find('\n', at) - at - said.size());
    EXPECT_FALSE(fs::exists(folder)) << folder;
    // No process of the test is left: none runs in its folder.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string command = ReadBytes(entry.path() / "cmdline");
        if (command.find(folder) == std::string::npos) continue;
        ADD_FAILURE() << "still running: process " << entry.path().filename();
        const auto pid = static_cast<pid_t>(std::stol(entry.path().filename()));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);  // it may have come to this process
    }
    const std::string prefixes[] = {ScratchFolderPrefix + std::to_string(end.pid) + "-",
                                    SimFilesPrefix + std::to_string(end.pid) + "-"};
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        const std::string name = entry.path().filename();
        for (const auto& prefix : prefixes) {
            if (name.rfind(prefix, 0) != 0) continue;
            ADD_FAILURE() << "left behind: " << entry.path();
            std::error_code ec;
            fs::remove_all(entry.path(), ec);
        }
    }
    EXPECT_TRUE(fs::exists(mine.path()));
}
