// What a guard does before it ends a runaway test (test_guards.h): it ends
// every process the test started and removes the test's scratch folders.  It
// runs inside the time guard's signal handler, at any point of the test, so
// it uses only system calls on fixed buffers: no allocation, no stdio.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/test_guards.h"

namespace {

// The temporary folder the scratch folders go to, as the tests find it.
char temporaryFolder[4096] = "/tmp";

// The processes ended so far: their scratch folders go too.
constexpr int MostEnded = 256;
pid_t ended[MostEnded];
int endedCount = 0;

// Writes `n` in decimal at `out`; returns the end.
char* PutNumber(char* out, long n) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

// The number that `text` spells out whole; -1 when it is not one.
long WholeNumber(const char* text, const char* end) {
    if (text == end) return -1;
    long n = 0;
    for (const char* c = text; c != end; ++c) {
        if (*c < '0' || *c > '9' || n > 1000000000) return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

// The parent and the state letter of process `pid`; false when it is gone.
bool ParentAndState(long pid, long& parent, char& state) {
    char path[48] = "/proc/";
    std::strcpy(PutNumber(path + 6, pid), "/stat");
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char stat[512];
    const ssize_t got = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (got <= 0) return false;
    stat[got] = '\0';
    // "pid (name) S parent ...": the name may hold anything, even ")".
    const char* const close = std::strrchr(stat, ')');
    if (close == nullptr || close[1] != ' ' || close[2] == '\0' || close[3] != ' ') return false;
    state = close[2];
    const char* const number = close + 4;
    const char* const space = std::strchr(number, ' ');
    parent = space != nullptr ? WholeNumber(number, space) : -1;
    return parent >= 0;
}

// Sends SIGKILL to every child of this process that has not ended yet;
// the number of them.
int KillChildren(pid_t self) {
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) return 0;
    int killed = 0;
    alignas(dirent64) char entries[4096];
    ssize_t got;
    while ((got = getdents64(proc, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const long pid = WholeNumber(entry->d_name, entry->d_name + std::strlen(entry->d_name));
            long parent = 0;
            char state = 0;
            if (pid <= 0 || !ParentAndState(pid, parent, state) || parent != self) continue;
            if (state == 'Z') continue;  // ended; reaped below
            kill(static_cast<pid_t>(pid), SIGKILL);
            ++killed;
            bool known = false;
            for (int i = 0; i < endedCount; ++i) known = known || ended[i] == pid;
            if (!known && endedCount < MostEnded) ended[endedCount++] = static_cast<pid_t>(pid);
        }
    }
    close(proc);
    return killed;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Removes `name` in the folder `at`, and when it is a folder everything in
// it first, without following links.  A test may have taken away the rights
// to a folder; its owner gives them back.
void RemoveTree(int at, const char* name, int depth) {
    struct stat st {};
    if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(at, name, 0);
        return;
    }
    fchmodat(at, name, S_IRWXU, 0);
    const int folder =
        depth < 32 ? openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (folder >= 0) {
        alignas(dirent64) char entries[2048];
        ssize_t got;
        while ((got = getdents64(folder, entries, sizeof entries)) > 0) {
            for (ssize_t offset = 0; offset < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + offset);
                offset += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                    continue;
                }
                RemoveTree(folder, entry->d_name, depth + 1);
            }
        }
        close(folder);
    }
    unlinkat(at, name, AT_REMOVEDIR);
}

// Whether `name` is a scratch folder or RunSim file of process `pid`:
// "<prefix><pid>-...".
bool BelongsTo(const char* name, const char* prefix, pid_t pid) {
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0) return false;
    const char* const number = name + length;
    const char* const dash = std::strchr(number, '-');
    return dash != nullptr && WholeNumber(number, dash) == pid;
}

void RemoveScratch(pid_t self) {
    const int temporary = open(temporaryFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (temporary < 0) return;
    alignas(dirent64) char entries[4096];
    ssize_t got;
    while ((got = getdents64(temporary, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            bool ours = false;
            for (int i = -1; i < endedCount && !ours; ++i) {
                const pid_t pid = i < 0 ? self : ended[i];
                ours = BelongsTo(entry->d_name, ScratchFolderPrefix, pid) ||
                       BelongsTo(entry->d_name, SimFilesPrefix, pid);
            }
            if (ours) RemoveTree(temporary, entry->d_name, 0);
        }
    }
    close(temporary);
}

}  // namespace

void TakeChargeOfWhatTestsStart() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::error_code ec;
    const std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (!ec && !folder.empty() && folder.size() < sizeof temporaryFolder) {
        std::strcpy(temporaryFolder, folder.c_str());
    }
}

void EndWhatTheTestStarted() {
    const pid_t self = getpid();
    // Round by round: the children of a child that ends come to this
    // process, and go in the next round.  A second at most.
    const double until = Now() + 1;
    while (KillChildren(self) > 0 && Now() < until) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        const timespec pause{0, 2000000};
        nanosleep(&pause, nullptr);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    RemoveScratch(self);
}
