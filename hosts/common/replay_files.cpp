#include "hosts/common/replay_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The name in capitals, as the game compares names.
std::string Capitals(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

}  // namespace

bool LoadRecording(const std::string& path, Recording& recording, std::string& message,
                   int& status) {
    status = RecordingUnreadableStatus;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        message = path + " is a folder, not a recording";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "cannot read the recording " + path + ": " + std::strerror(errno);
        status = 2;
        return false;
    }
    std::string bytes;
    char buffer[64u << 10];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > MaxRecordingBytes) {
            message = path + " is too large for a recording";
            return false;
        }
    }
    if (in.bad()) {
        message = "cannot read the recording " + path;
        status = 2;
        return false;
    }
    std::string detail;
    switch (DecodeRecording(bytes, recording, detail)) {
        case RecordingProblem::None:
            return true;
        case RecordingProblem::Newer:
            status = RecordingNewerStatus;
            break;
        default:
            break;
    }
    message = path + " " + detail;
    return false;
}

bool SaveRecording(const std::string& path, const Recording& recording, std::string& error) {
    const std::string bytes = EncodeRecording(recording);
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write the recording " + path + ": " + std::strerror(errno);
            std::error_code ec;
            fs::remove(partial, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, path, ec);
    if (ec) {
        error = "cannot write the recording " + path + ": " + ec.message();
        fs::remove(partial, ec);
        return false;
    }
    return true;
}

bool MakeReplayFolder(const std::string& gameDir, const Recording& recording, std::string& folder,
                      std::string& error) {
    std::error_code ec;
    const fs::path game = fs::absolute(gameDir, ec);
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::random_device random;
    fs::path made;
    for (int attempt = 0; attempt < 100 && made.empty(); ++attempt) {
        const fs::path candidate = base / ("zymolt-replay-" + std::to_string(random()));
        if (fs::create_directory(candidate, ec) && !ec) made = candidate;
    }
    if (made.empty()) {
        error = "cannot make a folder for the replay in " + base.string() + ": " + ec.message();
        return false;
    }
    folder = made.string();
    // Every file of the game but the table, linked: the program only reads
    // them.  Folders (the recordings' own, say) stay out.
    for (fs::directory_iterator it(game, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Capitals(name) == "ZYMOLT.DA4" || !it->is_regular_file(ec)) continue;
        fs::create_symlink(it->path(), made / name, ec);
        if (ec) break;
    }
    if (!ec && recording.table == Recording::Table::Present) {
        std::ofstream out(made / "ZYMOLT.DA4", std::ios::binary);
        out.write(recording.tableBytes.data(),
                  static_cast<std::streamsize>(recording.tableBytes.size()));
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) {
        error = "cannot make the folder for the replay " + folder + ": " + ec.message();
        RemoveReplayFolder(folder);
        return false;
    }
    return true;
}

void RemoveReplayFolder(const std::string& folder) {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
}
