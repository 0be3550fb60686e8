// The test program's guards against a runaway test, each tried in a child
// process: it must end within seconds, with the guard's message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_guards.h"

namespace {

struct ChildEnd {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string err;  // standard error, at most 64 KiB
    double seconds = 0;
};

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
        body();
        _exit(0);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while (end.err.size() < (64u << 10) && (n = read(fds[0], buffer, sizeof buffer)) > 0) {
        end.err.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int raw = 0;
    if (child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw)) {
        end.status = WEXITSTATUS(raw);
    }
    end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return end;
}

}  // namespace

TEST(TestGuards, EndlessAllocationStopsAtTheMemoryLimit) {
    if (!TestMemoryLimited()) GTEST_SKIP() << "no memory limit under the sanitizers";
    const ChildEnd end = RunInChild([] {
        // Blocks that are never touched, so that a missing limit costs
        // address space and no memory; the bound lies well beyond the limit.
        std::vector<std::unique_ptr<char[]>> hoard;
        for (long mib = 0; mib < 4 * TestMemoryMiB; ++mib) hoard.emplace_back(new char[1 << 20]);
        std::fprintf(stderr, "allocated %zu MiB\n", hoard.size());
    });
    EXPECT_EQ(end.status, 1) << end.err;
    EXPECT_NE(end.err.find("TestGuards.EndlessAllocationStopsAtTheMemoryLimit: out of memory"),
              std::string::npos)
        << end.err;
    EXPECT_LT(end.seconds, 10);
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
