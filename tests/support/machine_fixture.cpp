/*
 * Test helpers built around a machine fixture and runs of the zymolt-sim executable. ScratchDir
 * makes a fresh temporary folder the current directory, and MachineTest starts the machine on its
 * VirtualHost and reads back text or graphics rows. RunSim forks, sends the child's standard
 * output and error into temporary files named after the process id and a call counter, execs the
 * program and collects the status and peak memory. When the tests run as root, DropRights lets the
 * child processes of RunSim and RunAsUnprivilegedUser run as user 65534. The other helpers patch
 * BMP headers, read files and split or join CR LF text.
 */
#include "tests/support/machine_fixture.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "machine/host.h"
#include "machine/vga.h"
#include "tables/tables.h"

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::random_device rd;
    // Each name joins the process id and a random number, so the guard's cleanup can find it.
    // create_directory returns false when the name exists, so a clash just tries again; after 101
    // clashes it gives up.
    for (int tries = 0;; ++tries) {
        path_ = fs::temp_directory_path() /
                (ScratchFolderPrefix + std::to_string(getpid()) + "-" + std::to_string(rd()));
        if (fs::create_directory(path_)) break;
        if (tries == 100) throw std::runtime_error("no fresh scratch folder in 100 tries");
    }
    // Saved before the change, so the destructor can go back there.
    previous_ = fs::current_path();
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Leaves the folder first, so it is no longer the current directory when it is removed. Errors
    // are ignored because a destructor must not throw.
    fs::current_path(previous_, ec);
    // Restore permissions a test may have taken away, so removal works.
    for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::Read(const std::string& name) const {
    return ReadBytes(path_ / name);
}

void MachineTest::SetUp() {
    // 12 * 3600 = 43200 seconds, that is 12:00:00.
    MachineStart(host, 12 * 3600.0, "");
    CreateGlobalTables();
}

// Only ProgramEnded is caught; any other exception leaves the test.
int MachineTest::RunToEnd(const std::function<void()>& body) {
    try {
        body();
    } catch (const ProgramEnded& e) {
        return e.status;
    }
    return -1;
}

static std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string MachineTest::TextRow(int row) const {
    std::string s;
    for (int c = 0; c < TextColumns; ++c) {
        // `row` counts from 1 and the column from 0. NUL cells count as spaces, so the trim
        // removes them too.
        char ch = static_cast<char>(vga.textChar[row - 1][c]);
        s += ch == 0 ? ' ' : ch;
    }
    return TrimRight(s);
}

std::string MachineTest::GraphicsRow(int row) const {
    std::string s;
    for (int c = 1; c <= GraphicsColumns; ++c) {
        int ch = 0, colour = 0;
        // Columns count from 1 here. A negative character means the cell matched nothing.
        RecogniseCell(vga, row, c, ch, colour);
        s += ch < 0 ? '?' : static_cast<char>(ch);
    }
    return TrimRight(s);
}

namespace {

constexpr uid_t UnprivilegedId = 65534;

bool IsRoot() {
    return geteuid() == 0;
}

// In a child process: gives up the superuser's rights for good.  The error
// text of the step that failed, or "" on success.
std::string DropRights() {
    // Groups go first and the user id last: once the uid is 65534, the process can no longer
    // change its groups or gid.
    if (setgroups(0, nullptr) != 0) return std::string("setgroups: ") + std::strerror(errno);
    if (setresgid(UnprivilegedId, UnprivilegedId, UnprivilegedId) != 0) {
        return std::string("setresgid: ") + std::strerror(errno);
    }
    if (setresuid(UnprivilegedId, UnprivilegedId, UnprivilegedId) != 0) {
        return std::string("setresuid: ") + std::strerror(errno);
    }
    return "";
}

// Opens a file for a child's standard output or error.
void RedirectInChild(int target, const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A child whose redirection fails exits with status 126, the same status RunSim reports for a
    // failed DropRights.
    if (fd < 0 || dup2(fd, target) < 0) _exit(126);
}

}  // namespace

std::string UnprivilegedRunUnavailable() {
    if (!IsRoot()) return "";
    // The probe runs once per process and its answer is cached. The child tries DropRights and
    // writes the error text into the pipe; empty text means the rights could be given up.
    static const std::string reason = [] {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return std::string("pipe: ") + std::strerror(errno);
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string why = DropRights();
            if (write(pipeFds[1], why.data(), why.size()) < 0) _exit(1);
            _exit(0);
        }
        // The parent closes its write end, so read sees end of file once the child exits.
        close(pipeFds[1]);
        if (pid < 0) {
            close(pipeFds[0]);
            return std::string("fork: ") + std::strerror(errno);
        }
        std::string why;
        char buffer[256];
        ssize_t r;
        while ((r = read(pipeFds[0], buffer, sizeof buffer)) > 0) why.append(buffer, size_t(r));
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return why.empty() ? why : "cannot give up root rights (" + why + ")";
    }();
    return reason;
}

void HandToUnprivilegedUser(const fs::path& folder) {
    if (!IsRoot()) return;
    // lchown changes links themselves instead of their targets, and the recursive iterator does
    // not follow links. Failures are ignored.
    lchown(folder.c_str(), UnprivilegedId, UnprivilegedId);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        lchown(entry.path().c_str(), UnprivilegedId, UnprivilegedId);
    }
}

void RunAsUnprivilegedUser(const std::function<void()>& body) {
    if (!IsRoot()) {
        body();
        return;
    }
    // Flushed before the fork, so text still buffered is not printed twice, once by each process.
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        const std::string why = DropRights();
        if (!why.empty()) {
            std::printf("%s\n", why.c_str());
        } else {
            body();
        }
        std::fflush(stdout);
        // _exit skips destructors and GoogleTest's teardown in the copy of the process. A failure
        // recorded in the child turns into exit status 1, which the parent checks.
        _exit(why.empty() && !::testing::Test::HasFailure() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the part run as user " << UnprivilegedId << " failed (see above)";
}

std::vector<std::string> SimCommandLine(const std::vector<std::string>& args,
                                        const std::string& scriptFile) {
    // The limit first, so that a --max-seconds among the arguments overrides it.
    std::vector<std::string> words = {ZYMOLT_SIM_PATH, "--max-seconds",
                                      std::to_string(SimSecondsLimit)};
    if (!scriptFile.empty()) {
        words.push_back("--script");
        words.push_back(scriptFile);
    }
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

SimResult RunSim(const std::vector<std::string>& args, const std::string& script, RunAs user) {
    static int counter = 0;
    // The counter keeps the files of successive calls apart, for example zymolt-sim-4321-3.out.
    // The process id lets the guard's cleanup remove them.
    const fs::path base = fs::temp_directory_path() / (SimFilesPrefix + std::to_string(getpid()) +
                                                       "-" + std::to_string(++counter));
    if (!script.empty()) std::ofstream(base.string() + ".script") << script;
    std::vector<std::string> words =
        SimCommandLine(args, script.empty() ? std::string() : base.string() + ".script");
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const bool dropRights = user == RunAs::UnprivilegedUser && IsRoot();
    // Opened before any rights are given up: the program file is run through
    // this descriptor, so a build folder that user 65534 cannot enter does not
    // matter.
    const int program = open(ZYMOLT_SIM_PATH, O_RDONLY | O_CLOEXEC);

    SimResult result;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        RedirectInChild(STDOUT_FILENO, base.string() + ".out");
        RedirectInChild(STDERR_FILENO, base.string() + ".err");
        if (dropRights && !DropRights().empty()) _exit(126);
        // If the open failed (-1) or the exec fails, the child exits with 127.
        fexecve(program, argv.data(), environ);
        _exit(127);
    }
    if (program >= 0) close(program);
    if (pid > 0) {
        int raw = 0;
        struct rusage usage {};
        // Waiting is retried when a signal interrupts it. wait4 also fills in the child's resource
        // use, whose ru_maxrss Linux counts in kilobytes.
        while (wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
        }
        // A child ended by a signal gives -1.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.peakKilobytes = usage.ru_maxrss;
    }
    result.out = ReadBytes(base.string() + ".out");
    result.err = ReadBytes(base.string() + ".err");
    std::error_code ec;
    fs::remove(base.string() + ".script", ec);
    fs::remove(base.string() + ".out", ec);
    fs::remove(base.string() + ".err", ec);
    return result;
}

std::string WithInfoHeaderSize(const std::string& bmp, uint32_t size) {
    auto field = [](const std::string& s, size_t at) {
        uint32_t v = 0;
        // Reads the four bytes at `at` as a little-endian number; `put` writes one the same way.
        for (size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
        return v;
    };
    auto put = [](std::string& s, size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    };
    std::string out = bmp;
    if (size > 40) {
        // Offset 54 is the 14-byte file header plus the 40-byte information header. For size 124,
        // 84 zero bytes go there, and a pixel offset of 1078 becomes 1162.
        out.insert(54, std::string(size - 40, '\0'));
        put(out, 10, field(out, 10) + (size - 40));
        put(out, 2, static_cast<uint32_t>(out.size()));
    }
    put(out, 14, size);
    return out;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void MakeNamedPipe(const fs::path& path) {
    if (mkfifo(path.c_str(), 0644) != 0) ADD_FAILURE() << "no named pipe " << path;
}

void MakeEndlessDevice(const fs::path& path) {
    fs::create_symlink("/dev/zero", path);
}

size_t OpenDescriptors() {
    size_t n = 0;
    // The count includes the descriptor the iterator itself holds open while listing.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::string DeliveredDataFile(const std::string& name) {
    return ReadBytes(fs::path(ZYMOLT_SOURCE_DIR) / "data" / name);
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // For example, "a\r\nb" gives {"a", "b"}, "a\r\n" gives {"a"}, and "" gives no lines.
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    // JoinCrLf(SplitCrLf(t)) gives back t when t is empty or ends with CR LF.
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

void CopyGameFolder(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(ZYMOLT_GAME_DIR)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), dir / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    // Only written when the staged folder had no such file; the two bytes "MZ" are all it holds.
    if (!fs::exists(dir / "ZYMOLT.EXE")) std::ofstream(dir / "ZYMOLT.EXE") << "MZ";
}
