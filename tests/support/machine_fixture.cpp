#include "tests/support/machine_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "machine/host.h"
#include "machine/vga.h"
#include "tables/tables.h"

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("zymolt-test-" + std::to_string(rd()));
        if (fs::create_directory(path_)) break;
    }
    previous_ = fs::current_path();
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    // Restore permissions a test may have taken away, so removal works.
    for (auto& entry : fs::recursive_directory_iterator(path_, ec)) {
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
    MachineStart(host, 12 * 3600.0, "");
    CreateGlobalTables();
}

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
        char ch = static_cast<char>(vga.textChar[row - 1][c]);
        s += ch == 0 ? ' ' : ch;
    }
    return TrimRight(s);
}

std::string MachineTest::GraphicsRow(int row) const {
    std::string s;
    for (int c = 1; c <= GraphicsColumns; ++c) {
        int ch = 0, colour = 0;
        RecogniseCell(vga, row, c, ch, colour);
        s += ch < 0 ? '?' : static_cast<char>(ch);
    }
    return TrimRight(s);
}

static std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

SimResult RunSim(const std::vector<std::string>& args, const std::string& script) {
    static int counter = 0;
    const fs::path base = fs::temp_directory_path() / ("zymolt-sim-" + std::to_string(getpid()) +
                                                       "-" + std::to_string(++counter));
    std::string command = Quote(ZYMOLT_SIM_PATH);
    if (!script.empty()) {
        std::ofstream(base.string() + ".script") << script;
        command += " --script " + Quote(base.string() + ".script");
    }
    for (const auto& a : args) command += " " + Quote(a);
    command += " >" + Quote(base.string() + ".out") + " 2>" + Quote(base.string() + ".err");
    const int raw = std::system(command.c_str());
    SimResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadBytes(base.string() + ".out");
    result.err = ReadBytes(base.string() + ".err");
    std::error_code ec;
    fs::remove(base.string() + ".script", ec);
    fs::remove(base.string() + ".out", ec);
    fs::remove(base.string() + ".err", ec);
    return result;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t OpenDescriptors() {
    size_t n = 0;
    for ([[maybe_unused]] auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

std::string DeliveredDataFile(const std::string& name) {
    return ReadBytes(fs::path(ZYMOLT_SOURCE_DIR) / "data" / name);
}

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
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
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

void CopyGameFolder(const fs::path& dir) {
    for (auto& entry : fs::directory_iterator(ZYMOLT_GAME_DIR)) {
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), dir / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    if (!fs::exists(dir / "ZYMOLT.EXE")) std::ofstream(dir / "ZYMOLT.EXE") << "MZ";
}
