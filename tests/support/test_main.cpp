// The test program's main: GoogleTest with the guards of test_guards.h.  Both
// guards end the process from where the runaway happens, so their messages
// are written with plain system calls: the time guard's, which a signal
// handler writes, into a buffer filled beforehand; the memory guard's into a
// fixed buffer, naming the limit in force when the memory ran out.  Before
// the process ends, what the test started goes (test_cleanup.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tests/support/test_guards.h"

namespace {

char runningTest[256] = "a test";
char timeMessage[512];
size_t timeMessageLength = 0;
char memoryMessage[512];

void WriteAndExit(const char* message, size_t length) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, length);
    EndWhatTheTestStarted();
    ::_exit(1);
}

void OnTimeUp(int) {
    WriteAndExit(timeMessage, timeMessageLength);
}

// The length snprintf gave, within a buffer of `size` bytes.
size_t Written(int n, size_t size) {
    return std::min(static_cast<size_t>(std::max(n, 0)), size - 1);
}

// Names the limit actually in force, which may be a lower one the test
// program inherited, or one a test set for itself.
void OnOutOfMemory() {
    rlimit limit{};
    const bool limited = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    const int n =
        limited ? std::snprintf(memoryMessage, sizeof memoryMessage,
                                "\n%s: out of memory: the test went past the "
                                "address-space limit of %llu MiB (a loop without end?)\n",
                                runningTest, static_cast<unsigned long long>(limit.rlim_cur >> 20))
                : std::snprintf(memoryMessage, sizeof memoryMessage,
                                "\n%s: out of memory, with no address-space limit in "
                                "force (a loop without end?)\n",
                                runningTest);
    WriteAndExit(memoryMessage, Written(n, sizeof memoryMessage));
}

void DisarmTestTimeLimit() {
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
}

// Names the running test in both messages.
class Guards : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::snprintf(runningTest, sizeof runningTest, "%s.%s", info.test_suite_name(),
                      info.name());
        const double seconds = TestSecondsLimit();
        if (seconds > 0) ArmTestTimeLimit(seconds);
    }
    void OnTestEnd(const testing::TestInfo&) override { DisarmTestTimeLimit(); }
};

void LimitMemory() {
    if (!TestMemoryLimited()) return;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) return;
    const rlim_t wanted = TestMemoryLimitFrom(limit.rlim_cur, limit.rlim_max);
    if (wanted == limit.rlim_cur) return;
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace

bool TestMemoryLimited() {
    return !TestsSanitized;
}

rlim_t TestMemoryLimitFrom(rlim_t inherited, rlim_t hardLimit) {
    if (!TestMemoryLimited()) return inherited;
    const rlim_t bytes = static_cast<rlim_t>(TestMemoryMiB) << 20;
    if (inherited != RLIM_INFINITY && inherited <= bytes) return inherited;
    return hardLimit == RLIM_INFINITY ? bytes : std::min(bytes, hardLimit);
}

double TestSecondsLimit() {
    if (const char* text = std::getenv("ZYMOLT_TEST_SECONDS")) {
        char* end = nullptr;
        const double seconds = std::strtod(text, &end);
        if (end != text && *end == '\0' && seconds >= 0) return seconds;
    }
    return DefaultTestSeconds;
}

void ArmTestTimeLimit(double seconds) {
    timeMessageLength =
        Written(std::snprintf(timeMessage, sizeof timeMessage,
                              "\n%s: still running after %g seconds of real time, stopped (a "
                              "loop without end, or a wait that never returns?)\n",
                              runningTest, seconds),
                sizeof timeMessage);
    struct sigaction action {};
    action.sa_handler = OnTimeUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    const auto micros = std::max(static_cast<long long>(seconds * 1e6), 1LL);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(micros / 1000000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    TakeChargeOfWhatTestsStart();
    LimitMemory();
    std::set_new_handler(OnOutOfMemory);
    testing::UnitTest::GetInstance()->listeners().Append(new Guards);
    return RUN_ALL_TESTS();
}
