// Text file number 1: line-oriented reading and writing.
//
// A name is found in any case (FindFileName): an exact match first, then one
// that differs only in the case of its letters, and a save goes back to the
// name that was found.
//
// Reading streams the file through a fixed buffer, so memory does not grow
// with the file: lines nobody reads (a long tail after the fortieth line of
// the high-score table) cost only the time to pass them.  Only the line
// being read is kept, up to MaxTextLineBytes.  Lines end at CR; an LF right
// after the CR is skipped.  An LF that does not follow a CR is an ordinary
// character of the line, as on the system these files come from.  A byte 26
// or the end of the data ends the last line.
//
// Writing never touches the old file until the new one is complete: the lines
// go to a temporary file beside the target, and closing flushes it to disk,
// renames it over the target and syncs the folder.  A save that is cut short
// leaves either the old file or the new one, each complete.  When the name is
// a symbolic link, the target is the file the link leads to, so the link
// stays a link and the file it names gets the new contents.  When no
// temporary file may be made in the target's folder but the target itself may
// be written, the file is rewritten in place instead (see WriteInPlace).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "machine/console.h"
#include "machine/internal.h"
#include "machine/services_state.h"

namespace {

// The longest line a read hands back; a longer one is "Out of memory", as a
// line has to be held whole.
constexpr size_t MaxTextLineBytes = 16u << 20;
// How many links a save follows before it gives up, as the system does.
constexpr int MaxLinkHops = 40;

enum class State { Closed, Reading, Writing };

State state = State::Closed;

// Reading: the open file and the part of it that sits in the buffer.
int readFd = -1;
char readBuffer[64u << 10];
size_t bufferAt = 0;   // next unread byte
size_t bufferEnd = 0;  // end of the bytes in the buffer
bool dataEnded = false;

// Writing.
std::string targetPath;
std::string tempPath;
int tempFd = -1;
bool inPlace = false;  // writing over targetPath itself, through tempFd
std::string pending;   // written lines not yet handed to the system
constexpr size_t FlushThreshold = 64u << 10;

// The name the program gave for the file being opened or open.  A failure of
// the file ends the program with the failure and this name, so that the
// player learns which file it was ("Permission denied: ZYMOLT.DA4").
std::string fileName;

[[noreturn]] void FileFailure(const std::string& failure) {
    ServiceFailure(fileName.empty() ? failure : failure + ": " + fileName);
}

// The failure names for a system error while writing.
std::string WriteFailureName(int err) {
    switch (err) {
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return "Disk full";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Permission denied";
        default:
            return "Device I/O error";
    }
}

// The failure names for a system error while opening.
std::string OpenFailureName(int err) {
    switch (err) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return "Path not found";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Permission denied";
        case EISDIR:
            return "Path/File access error";
        case EMFILE:
        case ENFILE:
            return "Too many files";
        case ENOSPC:
            return "Disk full";
        default:
            return "Device I/O error";
    }
}

void CloseReading() {
    if (readFd >= 0) close(readFd);
    readFd = -1;
    bufferAt = bufferEnd = 0;
    dataEnded = false;
}

// Removes the temporary file of a save that will not be finished.  A save in
// place has not touched its file before the close, so it just lets go.
void DropTemporary() {
    if (tempFd >= 0) close(tempFd);
    tempFd = -1;
    if (!tempPath.empty()) unlink(tempPath.c_str());
    tempPath.clear();
    inPlace = false;
    pending.clear();
}

// Ends a failed save: the old file stays, the temporary one goes.
[[noreturn]] void FailWrite(int err) {
    DropTemporary();
    state = State::Closed;
    FileFailure(WriteFailureName(err));
}

bool WriteAll(int fd, const char* bytes, size_t count, off_t at, int& err) {
    size_t done = 0;
    while (done < count) {
        const ssize_t r = pwrite(fd, bytes + done, count - done, at + static_cast<off_t>(done));
        if (r < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<size_t>(r);
    }
    return true;
}

// Hands the written lines to the temporary file, which grows at its end.
void FlushPending() {
    int err = 0;
    const off_t end = lseek(tempFd, 0, SEEK_END);
    if (end < 0 || !WriteAll(tempFd, pending.data(), pending.size(), end, err)) {
        FailWrite(end < 0 ? errno : err);
    }
    pending.clear();
}

std::string BaseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The failure name of an open that failed with `err`; a missing folder is
// told apart from a missing file.
std::string OpenFailureName(const std::string& name, int err) {
    if (err == ENOENT && !FolderOfExists(name)) return "Path not found";
    return OpenFailureName(err);
}

void OpenForReading(const std::string& name) {
    const std::string found = FindFileName(name);
    // Non-blocking so that a named pipe in the folder cannot hang the open.
    const int fd = open(found.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) FileFailure(OpenFailureName(found, errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool isDir = S_ISDIR(st.st_mode);
        close(fd);
        FileFailure(isDir ? "Path/File access error" : "Device I/O error");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    readFd = fd;
    bufferAt = bufferEnd = 0;
    dataEnded = false;
    state = State::Reading;
}

// Makes sure an unread byte is in the buffer; false when the file has ended.
bool FillBuffer() {
    if (bufferAt < bufferEnd) return true;
    if (dataEnded) return false;
    for (;;) {
        const ssize_t r = read(readFd, readBuffer, sizeof readBuffer);
        if (r < 0) {
            if (errno == EINTR) continue;
            CloseReading();
            state = State::Closed;
            FileFailure("Device I/O error");
        }
        bufferAt = 0;
        bufferEnd = static_cast<size_t>(r);
        dataEnded = r == 0;
        return r > 0;
    }
}

// The file the new contents go to: the name itself, or the file its chain
// of symbolic links ends at (a relative link counts from its own folder).
// Replacing that file keeps the links working.  False when the chain is too
// long to be followed (a loop).
bool SaveTarget(const std::string& name, std::string& target) {
    target = name;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t r = readlink(target.c_str(), link.data(), link.size());
        if (r < 0 || static_cast<size_t>(r) >= link.size()) return false;
        link.resize(static_cast<size_t>(r));
        target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
    }
    return false;
}

// Opens a temporary file beside the target; -1 with errno set when none can
// be made there.
int OpenTemporary(const std::string& target) {
    tempPath = FolderOf(target) + "/." + BaseNameOf(target) + ".tmp-" + std::to_string(getpid());
    int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // Left over from an earlier run of the same process id that was cut
        // short; it holds nothing anyone needs.
        unlink(tempPath.c_str());
        fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        const int err = errno;
        tempPath.clear();
        errno = err;
    }
    return fd;
}

void OpenForWriting(const std::string& name) {
    if (name.empty()) FileFailure("Bad file name");
    std::string target;
    if (!SaveTarget(FindFileName(name), target)) FileFailure("Path not found");
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) FileFailure("Path/File access error");
    // The file is replaced by renaming a new one over it, which a read-only
    // file would not stop; refuse it as opening it for writing would be.
    if (exists && access(target.c_str(), W_OK) != 0) FileFailure("Permission denied");

    targetPath = target;
    inPlace = false;
    int fd = OpenTemporary(target);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && exists && S_ISREG(existing.st_mode)) {
        // The folder takes no new file, but the file itself may be written:
        // the save goes over it in place.  It is read back as well, so that
        // a write that fails part-way can put the old bytes back.
        fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
        inPlace = fd >= 0;
    }
    if (fd < 0) FileFailure(OpenFailureName(target, errno));
    // The new file keeps the permissions of the one it replaces.
    if (exists && !inPlace) fchmod(fd, existing.st_mode & 07777);
    tempFd = fd;
    pending.clear();
    state = State::Writing;
}

// Finishes a save in place.  Nothing touches the file before this: the new
// contents are complete in memory.  Room for them is reserved first, so that
// a full disk is found before the old contents change; then they are written
// over the file from its start, the file is cut to their length and flushed
// to disk.  Should a write still fail part-way, the old bytes it covered are
// written back and the old length restored, so the old file stays whole.
// Unlike the rename, this is not proof against a crash in the middle.
void WriteInPlace() {
    const int fd = tempFd;
    struct stat st {};
    if (fstat(fd, &st) != 0) FailWrite(errno);
    const off_t oldSize = st.st_size;
    const auto newSize = static_cast<off_t>(pending.size());

    std::string old(static_cast<size_t>(std::min(oldSize, newSize)), '\0');
    size_t got = 0;
    while (got < old.size()) {
        const ssize_t r = pread(fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) FailWrite(errno);
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    old.resize(got);

    // Puts the old contents back after a failure and ends the save.
    auto restoreAndFail = [&](int err) {
        int ignored = 0;
        WriteAll(fd, old.data(), old.size(), 0, ignored);
        ftruncate(fd, oldSize);
        fsync(fd);
        FailWrite(err);
    };
    // The reservation may lengthen the file (with zeros past its old end),
    // never change its bytes; a failure cuts it back.
    if (newSize > oldSize) {
        const int err = posix_fallocate(fd, 0, newSize);
        if (err != 0 && err != EOPNOTSUPP && err != ENOSYS && err != EINVAL) restoreAndFail(err);
    }
    int err = 0;
    if (!WriteAll(fd, pending.data(), pending.size(), 0, err)) restoreAndFail(err);
    if (ftruncate(fd, newSize) != 0) restoreAndFail(errno);
    if (fsync(fd) != 0) FailWrite(errno);
    tempFd = -1;
    inPlace = false;
    pending.clear();
    if (close(fd) != 0 && errno != EINTR) FailWrite(errno);
}

void Append(const std::string& line) {
    if (state == State::Closed) ServiceFailure("Bad file number");
    if (state != State::Writing) FileFailure("Bad file mode");
    pending += line;
    pending += "\r\n";
    if (!inPlace && pending.size() >= FlushThreshold) FlushPending();
}

void CheckReading() {
    if (state == State::Closed) ServiceFailure("Bad file number");
    if (state != State::Reading) FileFailure("Bad file mode");
}

bool NothingLeft() {
    return !FillBuffer() || readBuffer[bufferAt] == EndOfFileByte;
}

}  // namespace

void OpenTextFile(const std::string& name, TextFileMode mode) {
    NoteMachineUse();
    if (state != State::Closed) ServiceFailure("File already open");
    fileName = name;
    if (mode == TextFileMode::Read) {
        OpenForReading(name);
    } else {
        OpenForWriting(name);
    }
}

std::string ReadTextLine() {
    NoteMachineUse();
    CheckReading();
    if (NothingLeft()) FileFailure("Input past end of file");
    std::string line;
    while (FillBuffer()) {
        const char* const begin = readBuffer + bufferAt;
        const char* const end = readBuffer + bufferEnd;
        const char* const stop =
            std::find_if(begin, end, [](char c) { return c == '\r' || c == EndOfFileByte; });
        if (line.size() + static_cast<size_t>(stop - begin) > MaxTextLineBytes) {
            FileFailure("Out of memory");
        }
        line.append(begin, stop);
        bufferAt = static_cast<size_t>(stop - readBuffer);
        if (stop == end) continue;
        if (*stop == EndOfFileByte) break;  // stays: nothing is read past it
        ++bufferAt;                         // the CR
        if (FillBuffer() && readBuffer[bufferAt] == '\n') ++bufferAt;
        break;
    }
    return line;
}

int16_t EndOfTextFile() {
    NoteMachineUse();
    CheckReading();
    return NothingLeft() ? -1 : 0;
}

void WriteTextLine(const std::string& text) {
    NoteMachineUse();
    Append(text);
}
void WriteTextLine(int16_t number) {
    NoteMachineUse();
    Append(NumberText(number) + " ");
}
void WriteTextLine(int32_t number) {
    NoteMachineUse();
    Append(NumberText(number) + " ");
}

void CloseTextFile() {
    NoteMachineUse();
    if (state == State::Reading) {
        CloseReading();
    } else if (state == State::Writing && inPlace) {
        WriteInPlace();
    } else if (state == State::Writing) {
        FlushPending();
        if (fsync(tempFd) != 0) FailWrite(errno);
        const int fd = tempFd;
        tempFd = -1;
        if (close(fd) != 0 && errno != EINTR) FailWrite(errno);
        if (rename(tempPath.c_str(), targetPath.c_str()) != 0) FailWrite(errno);
        tempPath.clear();
        // Make the rename itself durable.
        const int dir = open(FolderOf(targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    state = State::Closed;
}

void AbandonTextFile() {
    DropTemporary();
    CloseReading();
    state = State::Closed;
}
