// libFuzzer target: the text-file line reader and writer.  Reading any file
// until its end gives the lines of the line rule (up to CR, one LF after it
// skipped, byte 26 or the end of the data ending the last line) and then
// stops with "Input past end of file"; the lines written out again read back
// the same, and the written file is exactly each line and CR LF.
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The line rule, written out plainly.
std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t stop = bytes.find('\x1a');
    if (stop == std::string::npos) stop = bytes.size();
    size_t at = 0;
    while (at < stop) {
        std::string line;
        while (at < stop && bytes[at] != '\r') line += bytes[at++];
        if (at < stop) {
            ++at;
            if (at < stop && bytes[at] == '\n') ++at;
        }
        lines.push_back(line);
    }
    return lines;
}

// Reads `name` (of `size` bytes) to its end; one more read must then end the
// program with status 1.
std::vector<std::string> ReadAll(const std::string& name, size_t size) {
    std::vector<std::string> lines;
    OpenTextFile(name, TextFileMode::Read);
    while (EndOfTextFile() == 0) {
        lines.push_back(ReadTextLine());
        // Every line takes at least one byte: no endless loop.
        FUZZ_CHECK(lines.size() <= size);
    }
    int status = -1;
    try {
        ReadTextLine();
    } catch (const ProgramEnded& e) {
        status = e.status;
    }
    FUZZ_CHECK(status == 1);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InScratchFolder here;
    const std::string bytes(data, data + size);
    fuzz::WriteFile("TEXT.DAT", data, size);
    VirtualHost host;
    host.maxTicks = 1000;
    MachineStart(host, 0.0, "");

    const std::vector<std::string> lines = ReadAll("TEXT.DAT", size);
    FUZZ_CHECK(lines == LinesOf(bytes));

    // The reader failed with the file open; a new machine starts clean.
    MachineStart(host, 0.0, "");
    std::string expected;
    try {
        OpenTextFile("COPY.DAT", TextFileMode::Write);
        for (const auto& line : lines) {
            WriteTextLine(line);
            expected += line + "\r\n";
        }
        CloseTextFile();
        FUZZ_CHECK(fuzz::ReadFile("COPY.DAT") == expected);
    } catch (const ProgramEnded&) {
        FUZZ_CHECK(false);
    }
    MachineStart(host, 0.0, "");
    FUZZ_CHECK(ReadAll("COPY.DAT", expected.size()) == lines);
    return 0;
}
