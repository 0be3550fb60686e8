// The command line runner.  The program only ever lists a text file with
// "TYPE <file>", so that is the one command this small interpreter knows; no
// shell is ever involved.  The file must be a plain name in the current
// folder: a path, a drive or a name the system could misread is refused.
// The name is found in any case, as every file the program opens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/internal.h"

namespace {

const std::string LineEnd = "\r\n";

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

void Say(const std::string& message) {
    TeletypeWrite(message + LineEnd);
}

void TypeFile(const std::string& name) {
    const std::string shown = UpperCase(name);
    if (!PlainFileName(name)) {
        Say("Invalid filename - " + shown);
        return;
    }
    // Non-blocking so that a named pipe cannot hang the listing.
    const int fd = open(FindFileName(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {
            Say("File not found - " + shown);
        } else if (err == EACCES || err == EPERM) {
            Say("Access denied - " + shown);
        } else {
            Say("Read fault - " + shown);
        }
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Say("Access denied - " + shown);
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t r = read(fd, buffer, sizeof buffer);
        if (r < 0) {
            if (errno == EINTR) continue;
            close(fd);
            Say("Read fault - " + shown);
            return;
        }
        if (r == 0) break;
        const std::string chunk(buffer, static_cast<size_t>(r));
        const size_t stop = chunk.find(EndOfFileByte);
        TeletypeWrite(chunk.substr(0, stop));
        if (stop != std::string::npos) break;
    }
    close(fd);
}

}  // namespace

void RunCommandLine(const std::string& commandLine) {
    NoteMachineUse();
    const std::vector<std::string> words = Words(commandLine);
    if (words.empty()) return;
    if (UpperCase(words[0]) != "TYPE") {
        Say("Bad command or file name");
        return;
    }
    if (words.size() < 2) {
        Say("Required parameter missing");
        return;
    }
    if (words.size() > 2) {
        Say("Too many parameters - " + words[2]);
        return;
    }
    TypeFile(words[1]);
}
