// Guards of the test program against a runaway test (tests/support/
// test_main.cpp): a limit on memory and one on real time per test, so that a
// test that loops without end fails within seconds with a message naming it,
// instead of hanging the run or taking the machine's memory.
#pragma once

#include <sys/resource.h>

// True in a build with AddressSanitizer (or MemorySanitizer), where code runs
// several times slower and reserves far more address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool TestsSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool TestsSanitized = true;
#else
constexpr bool TestsSanitized = false;
#endif
#else
constexpr bool TestsSanitized = false;
#endif

// The address space a test process may use, in MiB (zymolt-sim runs started
// by the tests inherit it).  Under the sanitizers there is no such limit.
constexpr long TestMemoryMiB = 1024;

// True when the memory limit is in force in this build.
bool TestMemoryLimited();

// The address-space limit (in bytes) the test program puts in force when it
// starts with the soft limit `inherited` and the hard limit `hardLimit`:
// TestMemoryMiB, or the inherited limit where that is lower already, and
// never above the hard limit.  `inherited` where memory is not limited.
rlim_t TestMemoryLimitFrom(rlim_t inherited, rlim_t hardLimit);

// The real time one test may take, in seconds, unless ZYMOLT_TEST_SECONDS
// says otherwise: several times what the slowest test needs, more under the
// sanitizers.
constexpr double DefaultTestSeconds = TestsSanitized ? 240 : 30;

// The real time one test may take, in seconds: ZYMOLT_TEST_SECONDS when it
// holds a number of 0 or more (0: no limit), otherwise DefaultTestSeconds.
double TestSecondsLimit();

// Where the tests keep what they make in the temporary folder: ScratchDir's
// folders are "zymolt-test-<process id>-...", RunSim's files
// "zymolt-sim-<process id>-...", named by the process that makes them.
inline constexpr char ScratchFolderPrefix[] = "zymolt-test-";
inline constexpr char SimFilesPrefix[] = "zymolt-sim-";

// Makes this process the one that ends whatever its tests start: any process
// that one of its children leaves behind becomes its child (a child
// subreaper), and the temporary folder is noted.  main calls it first; a test
// of the guards calls it in the child that stands for the test program.
void TakeChargeOfWhatTestsStart();

// What both guards do before they end the process: every process it started
// is killed, round by round as the children of an ended child come to it,
// for a second at most; then its scratch folders and RunSim files go, and
// those of every process it ended.  Safe in a signal handler.
void EndWhatTheTestStarted();

// (Re)starts the clock of the running test with a limit of `seconds`; when it
// runs out the process ends with status 1 after a message on standard error
// that names the test, and after EndWhatTheTestStarted.
void ArmTestTimeLimit(double seconds);
