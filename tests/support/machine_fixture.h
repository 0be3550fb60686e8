// Test support: an in-process machine on a virtual host, a scratch folder, and
// runs of the zymolt-sim executable.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hosts/sim/virtual_host.h"
#include "tests/support/test_guards.h"

// A fresh folder under the system's temporary folder, made the current
// directory for the life of the object and removed afterwards (or by the
// guard that stops a runaway test: the name holds the process id).
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes a file in the folder (binary, exactly these bytes).
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Connects the machine to a VirtualHost started at 12:00:00 with an empty
// command tail, and creates the global tables.
class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // Runs `body`; returns the exit status if the program ended inside it,
    // or -1 when it returned normally.
    int RunToEnd(const std::function<void()>& body);
    // Row (1-25) of the text screen, trailing spaces removed.
    std::string TextRow(int row) const;
    // Row (1-25) of the mode-13 character grid as recognised characters
    // ('?' for an unrecognised cell), trailing spaces removed.
    std::string GraphicsRow(int row) const;

    VirtualHost host;
};

// One run of the zymolt-sim executable.
struct SimResult {
    int status = -1;
    std::string out;         // standard output
    std::string err;         // standard error
    long peakKilobytes = 0;  // the run's peak resident memory, as the system counted it
};
// Who a zymolt-sim run or a part of a test runs as.
enum class RunAs {
    CurrentUser,
    // A user whom file permissions bind: the current one, or user and group
    // 65534 (nobody) when the tests run as root.
    UnprivilegedUser,
};
// The real-time limit of every zymolt-sim run of the tests (a --max-seconds
// among the arguments overrides it): the longest run takes well under a
// second, and a few seconds under the sanitizers, so a run that goes on for
// this long is stuck and stops with status 125.
constexpr double SimSecondsLimit = TestsSanitized ? 60 : 10;
// The words of a zymolt-sim run of the tests: the program, the real-time
// limit, the script file when there is one (`scriptFile` not empty), `args`.
std::vector<std::string> SimCommandLine(const std::vector<std::string>& args,
                                        const std::string& scriptFile);
// Runs zymolt-sim with `args` (each passed as one argument); when `script` is
// not empty it is written to a file and passed with --script.
SimResult RunSim(const std::vector<std::string>& args, const std::string& script = {},
                 RunAs user = RunAs::CurrentUser);

// Tests of permissions must not run with the superuser's rights, which pass
// every permission.  Running as root (as CI does), they give the part that
// must not have them to user 65534 in a child process.
//
// Why an unprivileged run cannot be made here ("" when it can): as root, a
// child that cannot give up its rights (a restricted container).
std::string UnprivilegedRunUnavailable();
// Gives the folder and everything in it to the user that RunAs::
// UnprivilegedUser runs as (when the tests run as root; else they are the
// current user's already), so that the permission bits decide, as they do for
// a player in their own game folder.
void HandToUnprivilegedUser(const std::filesystem::path& folder);
// Runs `body` as RunAs::UnprivilegedUser: as root in a forked child that has
// given up its rights (the child's test failures are printed and fail the
// test), otherwise in place.
void RunAsUnprivilegedUser(const std::function<void()>& body);

// Copies every file of the staged game folder into `dir`, with a stand-in
// program file where the window host (ZYMOLT.EXE) was not built, so that the
// start-up file check passes.
void CopyGameFolder(const std::filesystem::path& dir);

// An 8-bit BMP file written with the 40-byte information header, given an
// information header of `size` bytes instead, as other paint programs write
// it: for a longer one the extra bytes (zero) come before the colour table and
// the pixel-data offset and the file size move with them; for a shorter one
// only the size field changes.
std::string WithInfoHeaderSize(const std::string& bmp, uint32_t size);

// Things that are not files, put where a file is looked for: a named pipe that
// no one writes to (opening it for reading can wait for ever) and a device
// that never ends (a link to /dev/zero).
void MakeNamedPipe(const std::filesystem::path& path);
void MakeEndlessDevice(const std::filesystem::path& path);

// The bytes of a file ("" when it cannot be read).
std::string ReadBytes(const std::filesystem::path& path);
// Number of file descriptors this process has open (to catch a file left
// open).
size_t OpenDescriptors();
// A delivered data file of the source tree's data/ folder.
std::string DeliveredDataFile(const std::string& name);
// Text split at its CR LF line ends (a last line without one included).
std::vector<std::string> SplitCrLf(const std::string& text);
// The lines joined, each followed by CR LF.
std::string JoinCrLf(const std::vector<std::string>& lines);
