// The byte-level file access layer: opens existing files for reading, reads
// bytes into a text or a memory block, moves the read position, measures and
// closes.  Every failure comes back as a DOS error number in the caller's
// error variable; nothing here stops the program or asks the user anything.
//
// Handles are the system's file descriptors.  Only descriptors this layer
// opened count as handles; any other number is an invalid handle (6).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>
#include <string>

#include "machine/internal.h"
#include "machine/journal.h"
#include "machine/lowlevel.h"

namespace {

// DOS error numbers.
constexpr int16_t ErrFileNotFound = 2;
constexpr int16_t ErrPathNotFound = 3;
constexpr int16_t ErrTooManyOpenFiles = 4;
constexpr int16_t ErrAccessDenied = 5;
constexpr int16_t ErrInvalidHandle = 6;
constexpr int16_t ErrInvalidAccess = 12;
constexpr int16_t ErrDriveNotReady = 19 + 2;
constexpr int16_t ErrGeneralFailure = 19 + 12;
constexpr int16_t ErrSharingViolation = 32;
constexpr int16_t ShortRead = -1;

// The name as the system's 80-byte name buffer holds it: up to the first
// character 0 and at most 79 characters.
constexpr size_t NameBufferChars = 79;

// Handles 0-4 belong to the standard devices on DOS, and a handle must fit in
// 16 bits; descriptors are moved into that range.
constexpr int FirstHandle = 5;
constexpr int LastHandle = 32767;

std::set<int> openHandles;

int16_t DosError(int err) {
    switch (err) {
        case ENOENT:
            return ErrFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return ErrPathNotFound;
        case EMFILE:
        case ENFILE:
            return ErrTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ErrAccessDenied;
        case EBADF:
            return ErrInvalidHandle;
        case EINVAL:
            return ErrInvalidAccess;
        case ETXTBSY:
        case EBUSY:
            return ErrSharingViolation;
        case ENXIO:
        case ENODEV:
            return ErrDriveNotReady;
        default:  // EIO and anything unforeseen
            return ErrGeneralFailure;
    }
}

// A missing file is "file not found" when its folder exists and "path not
// found" when the folder itself is missing, as DOS tells them apart.
int16_t MissingNameError(const std::string& name) {
    return FolderOfExists(name) ? ErrFileNotFound : ErrPathNotFound;
}

std::string NameBuffer(const std::string& name) {
    std::string cut = name.substr(0, name.find('\0'));
    if (cut.size() > NameBufferChars) cut.resize(NameBufferChars);
    return cut;
}

// Opens a regular file for reading; returns the handle or a negated DOS error.
int OpenForReading(const std::string& name) {
    const std::string buffer = FindFileName(NameBuffer(name));
    if (buffer.empty()) return -ErrFileNotFound;
    int fd;
    do {
        // Non-blocking so that a named pipe cannot hang the open.
        fd = open(buffer.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == ENOENT ? -MissingNameError(buffer) : -DosError(errno);

    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return -DosError(err);
    }
    if (!S_ISREG(st.st_mode)) {
        // A directory, a pipe or a device is not a file this layer reads.
        close(fd);
        return -ErrAccessDenied;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd < FirstHandle) {
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, FirstHandle);
        const int err = errno;
        close(fd);
        if (moved < 0) return -DosError(err);
        fd = moved;
    }
    if (fd > LastHandle) {
        close(fd);
        return -ErrTooManyOpenFiles;
    }
    return fd;
}

bool ValidHandle(int16_t handle) {
    return openHandles.count(handle) != 0;
}

// One read of `bytes` bytes: loops over the system's partial transfers until
// all have come or the file ends.
void ReadBytes(int16_t handle, char* block, size_t bytes, uint16_t& countRead, int16_t& error) {
    countRead = 0;
    if (!ValidHandle(handle)) {
        error = ErrInvalidHandle;
        return;
    }
    // A single request moves at most 65535 bytes, as the count is 16 bits.
    const size_t request = std::min<size_t>(bytes, UINT16_MAX);
    size_t done = 0;
    while (done < request) {
        const ssize_t r = read(handle, block + done, request - done);
        if (r < 0) {
            if (errno == EINTR) continue;
            error = DosError(errno);
            return;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    countRead = static_cast<uint16_t>(done);
    error = done < bytes ? ShortRead : 0;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool FolderOfExists(const std::string& path) {
    struct stat st {};
    return stat(FolderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FindFileName(const std::string& name) {
    struct stat st {};
    // The exact name wins whenever it is there; only a name that is plainly
    // absent from a folder that exists is looked for in another case.
    if (name.empty() || lstat(name.c_str(), &st) == 0 || errno != ENOENT) return name;
    const size_t slash = name.rfind('/');
    const std::string wanted =
        UpperCase(slash == std::string::npos ? name : name.substr(slash + 1));
    if (wanted.empty()) return name;
    DIR* folder = opendir(FolderOf(name).c_str());
    if (folder == nullptr) return name;
    std::string found;
    while (const dirent* entry = readdir(folder)) {
        const std::string candidate = entry->d_name;
        if (UpperCase(candidate) == wanted && (found.empty() || candidate < found)) {
            found = candidate;
        }
    }
    closedir(folder);
    if (found.empty()) return name;
    return slash == std::string::npos ? found : name.substr(0, slash + 1) + found;
}

void FileExists(const std::string& name, int16_t& exists) {
    NoteMachineUse();
    exists = 0;
    if (name.empty()) return;
    const int fd = OpenForReading(name);
    if (fd < 0) return;
    close(fd);
    exists = -1;
}

void OpenFile(const std::string& name, int16_t access, int16_t sharing, int16_t& handle,
              int16_t& error) {
    NoteMachineUse();
    handle = 0;
    if (name.empty()) {
        error = ErrFileNotFound;
        return;
    }
    // Access 0 read, 1 write, 2 both; sharing 0-4.  Sharing has no meaning
    // here and is otherwise ignored.  The layer only reads, so write access is
    // refused.
    if (access < 0 || access > 2 || sharing < 0 || sharing > 4) {
        error = ErrInvalidAccess;
        return;
    }
    if (access != 0) {
        error = ErrAccessDenied;
        return;
    }
    JournalFileOpen(name);
    const int fd = OpenForReading(name);
    if (fd < 0) {
        error = static_cast<int16_t>(-fd);
        return;
    }
    openHandles.insert(fd);
    handle = static_cast<int16_t>(fd);
    error = 0;
}

void ReadIntoText(int16_t handle, std::string& text, uint16_t& countRead, int16_t& error) {
    NoteMachineUse();
    if (text.empty()) {
        countRead = 0;
        error = 0;
        return;
    }
    ReadBytes(handle, text.data(), text.size(), countRead, error);
}

void ReadIntoBlock(int16_t handle, void* block, uint16_t bytes, uint16_t& countRead,
                   int16_t& error) {
    NoteMachineUse();
    if (bytes == 0) {
        countRead = 0;
        error = 0;
        return;
    }
    ReadBytes(handle, static_cast<char*>(block), bytes, countRead, error);
}

void SeekFile(int16_t handle, int32_t& position) {
    NoteMachineUse();
    if (!ValidHandle(handle)) return;
    // Position 1 is the first byte.  The system's read position is an
    // unsigned 32-bit number, so a position before the first byte lands far
    // beyond the end of the file: the next read finds nothing and reports the
    // short read, instead of quietly going on from the old position.
    const auto offset = static_cast<uint32_t>(static_cast<int64_t>(position) - 1);
    lseek(handle, static_cast<off_t>(offset), SEEK_SET);
}

int32_t FileLength(int16_t handle) {
    NoteMachineUse();
    if (!ValidHandle(handle)) return -1;
    struct stat st {};
    if (fstat(handle, &st) != 0) return -1;
    if (st.st_size > INT32_MAX) return -1;
    return static_cast<int32_t>(st.st_size);
}

void CloseFile(int16_t handle) {
    NoteMachineUse();
    if (!ValidHandle(handle)) return;
    openHandles.erase(handle);
    close(handle);
}
