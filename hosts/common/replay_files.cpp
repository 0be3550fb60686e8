/*
 * Loads, saves and keeps recording files, and builds the throwaway folders that replays run in.
 * LoadRecording reads a whole file up to MaxRecordingBytes and hands it to DecodeRecording.
 * SaveRecording writes a ".part" file beside the target and renames it over the target.
 * MakeReplayFolder links the game's files into a fresh temporary folder, adds the recorded table,
 * and removes the folder on any failure. KeepSession saves through SaveRecording under an unused
 * name, then prunes the folder's recordings by count and by total size.
 */
#include "hosts/common/replay_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The name in capitals, as the game compares names.
std::string Capitals(std::string name) {
    // Only ASCII letters change; every other byte stays as it is.
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// Writes `bytes` as the whole of the file at `path`.  False with errno set
// when it could not.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    // Cleared so that a short write which sets no errno reports EIO instead of a stale value.
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Taken before fclose, which may change errno.
    const int fault = errno != 0 ? errno : EIO;
    // Closing writes what is still buffered, and may fail for it.
    if (std::fclose(out) != 0) return false;
    if (!written) errno = fault;
    return written;
}

}  // namespace

bool LoadRecording(const std::string& path, Recording& recording, std::string& message,
                   int& status) {
    // This is the status for every failure not changed below. Open and read errors use 2, and a
    // newer recording uses RecordingNewerStatus.
    status = RecordingUnreadableStatus;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        message = path + " is a folder, not a recording";
        return false;
    }
    // C's files rather than streams: the browser's build then carries no
    // stream library (some 170 KB of its WebAssembly).
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        message = "cannot read the recording " + path + ": " + std::strerror(errno);
        status = 2;
        return false;
    }
    std::string bytes;
    char buffer[64u << 10];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.append(buffer, got);
        // Checked after each chunk, so at most MaxRecordingBytes plus one 64 KiB chunk is held
        // before giving up.
        if (bytes.size() > MaxRecordingBytes) {
            std::fclose(in);
            message = path + " is too large for a recording";
            return false;
        }
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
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
    // The detail from DecodeRecording follows the file's name.
    message = path + " " + detail;
    return false;
}

bool SaveRecording(const std::string& path, const Recording& recording, std::string& error) {
    const std::string bytes = EncodeRecording(recording);
    const std::string partial = path + ".part";
    // A failed write leaves any earlier file at `path` untouched; only the ".part" file is
    // affected, and it is removed.
    if (!WriteWhole(partial, bytes)) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        std::error_code ec;
        fs::remove(partial, ec);
        return false;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing file at `path`.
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
    // Up to 100 random names are tried. create_directory returns false for a name that already
    // exists, and `ec` keeps the last attempt's error for the message.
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
        // The game's own table is skipped whatever the case of its name, because the recorded
        // table takes its place. Folders and other entries that are not regular files are skipped
        // too.
        if (Capitals(name) == "ZYMOLT.DA4" || !it->is_regular_file(ec)) continue;
        fs::create_symlink(it->path(), made / name, ec);
        if (ec) break;
    }
    // Without a recorded table the folder has no ZYMOLT.DA4 at all.
    if (!ec && recording.table == Recording::Table::Present) {
        if (!WriteWhole((made / "ZYMOLT.DA4").string(), recording.tableBytes))
            ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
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
    // An empty name removes nothing.
    if (!folder.empty()) fs::remove_all(folder, ec);
}

std::string RecordingName(const std::string& startedAt, bool enteredTable) {
    return startedAt + (enteredTable ? "-table" : "") + ".zrc";
}

namespace {

// A recording found in the folder. Its size counts toward KeptBytes, and `table` comes from its
// name alone.
struct Kept {
    fs::path path;
    uintmax_t size;
    bool table;
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The recordings of the folder, oldest first (their names start with the
// time they were made).
std::vector<Kept> KeptRecordings(const fs::path& folder) {
    std::vector<Kept> kept;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!EndsWith(name, ".zrc") || !it->is_regular_file(ec)) continue;
        const uintmax_t size = it->file_size(ec);
        // A size that cannot be read counts as 0.
        kept.push_back({it->path(), ec ? 0 : size, EndsWith(name, "-table.zrc")});
    }
    std::sort(kept.begin(), kept.end(),
              [](const Kept& a, const Kept& b) { return a.path.filename() < b.path.filename(); });
    return kept;
}

}  // namespace

bool KeepSession(const std::string& folder, const std::string& name, const Recording& recording,
                 std::string& error, intmax_t freeRoom) {
    const std::string bytes = EncodeRecording(recording);
    // Checked first, so an oversized recording does not even create the folder.
    if (bytes.size() > KeptBytes) {
        error = "the recording of this session is too large to keep";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    if (freeRoom < 0) {
        const fs::space_info space = fs::space(folder, ec);
        // If the free space cannot be read, it counts as 0, and the save is refused.
        freeRoom = ec ? 0 : static_cast<intmax_t>(space.available);
    }
    // For example, a 1 MiB recording needs at least 257 MiB available.
    if (static_cast<uintmax_t>(freeRoom) < FreeRoomLeft + bytes.size()) {
        error =
            "not keeping the recording of this session: the disk of " + folder + " is nearly full";
        return false;
    }
    // Another session that started in the same second gets a number, before
    // "-table" so that the name still tells a table session.
    fs::path path = fs::path(folder) / name;
    const bool tableSession = EndsWith(name, "-table.zrc");
    // Strips "-table.zrc" (10 characters) or ".zrc" (4). "S-table.zrc" is followed by
    // "S-2-table.zrc", "S-3-table.zrc" and so on, up to n = 99; past that the last name tried is
    // saved over.
    const std::string stem = name.substr(0, name.size() - (tableSession ? 10 : 4));
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n) {
        path = fs::path(folder) /
               (stem + "-" + std::to_string(n) + (tableSession ? "-table.zrc" : ".zrc"));
    }
    if (!SaveRecording(path.string(), recording, error)) return false;

    std::vector<Kept> kept = KeptRecordings(folder);
    size_t sessions = 0;
    for (const Kept& k : kept) sessions += k.table ? 0 : 1;
    // The list is oldest first, so the oldest non-table sessions go first. The recording just
    // saved and every table recording stay in this pass. With 51 sessions, the oldest one goes.
    for (auto it = kept.begin(); it != kept.end() && sessions > KeptSessions;) {
        if (!it->table && it->path != path) {
            // A failed removal is ignored; the file still counts as gone.
            fs::remove(it->path, ec);
            --sessions;
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
    uintmax_t total = 0;
    for (const Kept& k : kept) total += k.size;
    // The first pass removes non-table recordings, the second table ones, each oldest first, until
    // the total is within KeptBytes. The new recording is never removed, so the total may stay
    // above KeptBytes.
    for (bool table : {false, true}) {
        for (auto it = kept.begin(); it != kept.end() && total > KeptBytes;) {
            if (it->table == table && it->path != path) {
                fs::remove(it->path, ec);
                total -= it->size;
                it = kept.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Pruning failures do not affect the result; the save itself succeeded.
    return true;
}
