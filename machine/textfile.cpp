// Text file number 1: line-oriented reading and writing.
//
// Reading takes the whole file into memory when it is opened (the program's
// text files are a few hundred bytes; anything above MaxTextFileBytes is
// refused).  Lines end at CR; an LF right after the CR is skipped.  An LF that
// does not follow a CR is an ordinary character of the line, as on the system
// these files come from.  A byte 26 or the end of the data ends the last line.
//
// Writing never touches the old file until the new one is complete: the lines
// go to a temporary file beside the target, and closing flushes it to disk,
// renames it over the target and syncs the folder.  A save that is cut short
// leaves either the old file or the new one, each complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "machine/console.h"
#include "machine/internal.h"
#include "machine/services_state.h"

namespace {

constexpr size_t MaxTextFileBytes = 16u << 20;

enum class State { Closed, Reading, Writing };

State state = State::Closed;

// Reading.
std::string data;
size_t readPos = 0;

// Writing.
std::string targetPath;
std::string tempPath;
int tempFd = -1;
std::string pending;  // written lines not yet handed to the system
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

// Removes the temporary file of a save that will not be finished.
void DropTemporary() {
    if (tempFd >= 0) close(tempFd);
    tempFd = -1;
    if (!tempPath.empty()) unlink(tempPath.c_str());
    tempPath.clear();
    pending.clear();
}

// Ends a failed save: the old file stays, the temporary one goes.
[[noreturn]] void FailWrite(int err) {
    DropTemporary();
    state = State::Closed;
    FileFailure(WriteFailureName(err));
}

bool WriteAll(int fd, const std::string& bytes, int& err) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = write(fd, bytes.data() + done, bytes.size() - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<size_t>(r);
    }
    return true;
}

void FlushPending() {
    int err = 0;
    if (!WriteAll(tempFd, pending, err)) FailWrite(err);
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
    // Non-blocking so that a named pipe in the folder cannot hang the open.
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) FileFailure(OpenFailureName(name, errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool isDir = S_ISDIR(st.st_mode);
        close(fd);
        FileFailure(isDir ? "Path/File access error" : "Device I/O error");
    }
    if (static_cast<uint64_t>(st.st_size) > MaxTextFileBytes) {
        close(fd);
        FileFailure("Out of memory");
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t r = read(fd, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR) continue;
            close(fd);
            FileFailure("Device I/O error");
        }
        if (r == 0) break;
        bytes.append(buffer, static_cast<size_t>(r));
        if (bytes.size() > MaxTextFileBytes) {
            close(fd);
            FileFailure("Out of memory");
        }
    }
    close(fd);
    data = std::move(bytes);
    readPos = 0;
    state = State::Reading;
}

void OpenForWriting(const std::string& name) {
    if (name.empty()) FileFailure("Bad file name");
    struct stat target {};
    const bool exists = stat(name.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) FileFailure("Path/File access error");
    // The file is replaced by renaming a new one over it, which a read-only
    // file would not stop; refuse it as opening it for writing would be.
    if (exists && access(name.c_str(), W_OK) != 0) FileFailure("Permission denied");

    targetPath = name;
    tempPath = FolderOf(name) + "/." + BaseNameOf(name) + ".tmp-" + std::to_string(getpid());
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
        FileFailure(OpenFailureName(name, err));
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists) fchmod(fd, target.st_mode & 07777);
    tempFd = fd;
    pending.clear();
    state = State::Writing;
}

void Append(const std::string& line) {
    if (state == State::Closed) ServiceFailure("Bad file number");
    if (state != State::Writing) FileFailure("Bad file mode");
    pending += line;
    pending += "\r\n";
    if (pending.size() >= FlushThreshold) FlushPending();
}

void CheckReading() {
    if (state == State::Closed) ServiceFailure("Bad file number");
    if (state != State::Reading) FileFailure("Bad file mode");
}

bool NothingLeft() {
    return readPos >= data.size() || data[readPos] == EndOfFileByte;
}

}  // namespace

void OpenTextFile(const std::string& name, TextFileMode mode) {
    if (state != State::Closed) ServiceFailure("File already open");
    fileName = name;
    if (mode == TextFileMode::Read) {
        OpenForReading(name);
    } else {
        OpenForWriting(name);
    }
}

std::string ReadTextLine() {
    CheckReading();
    if (NothingLeft()) FileFailure("Input past end of file");
    std::string line;
    while (readPos < data.size()) {
        const char c = data[readPos];
        if (c == EndOfFileByte) break;  // stays: nothing is read past it
        ++readPos;
        if (c == '\r') {
            if (readPos < data.size() && data[readPos] == '\n') ++readPos;
            break;
        }
        line += c;
    }
    return line;
}

int16_t EndOfTextFile() {
    CheckReading();
    return NothingLeft() ? -1 : 0;
}

void WriteTextLine(const std::string& text) {
    Append(text);
}
void WriteTextLine(int16_t number) {
    Append(NumberText(number) + " ");
}
void WriteTextLine(int32_t number) {
    Append(NumberText(number) + " ");
}

void CloseTextFile() {
    if (state == State::Reading) {
        data.clear();
        readPos = 0;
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

void ResetTextFiles() {
    DropTemporary();
    data.clear();
    readPos = 0;
    state = State::Closed;
}

void AbandonTextFile() {
    if (state == State::Writing) {
        DropTemporary();
        state = State::Closed;
    }
}
