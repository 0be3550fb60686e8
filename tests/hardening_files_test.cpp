// Damaged data files, end to end through zymolt-sim: every picture, the piece
// set, the high-score table and the closing text, cut short, crafted, binary,
// replaced by a folder, a named pipe or a device.  Each run must end the way the program's rules
// say (or with a clear message), never crash, hang or trip a sanitizer, and never touch the
// high-score file unless a new entry is saved.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "machine/console.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Delivered(const std::string& name) {
    return ReadBytes(fs::path(ZYMOLT_GAME_DIR) / name);
}

// Little-endian fields of a crafted picture.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// An 8-bit picture of the accepted kind; the tweaks below break one field.
std::string Picture(int32_t width, int32_t height) {
    const size_t row = static_cast<size_t>((width + 3) / 4 * 4);
    std::string s(54 + 1024 + row * static_cast<size_t>(height), '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(s.size()));
    Put32(s, 10, 54 + 1024);
    Put32(s, 14, 40);
    Put32(s, 18, static_cast<uint32_t>(width));
    Put32(s, 22, static_cast<uint32_t>(height));
    Put16(s, 26, 1);
    Put16(s, 28, 8);
    for (size_t i = 54; i < s.size(); ++i) s[i] = static_cast<char>(i * 37);
    return s;
}

std::string WithField32(std::string s, size_t at, uint32_t v) {
    Put32(s, at, v);
    return s;
}
std::string WithField16(std::string s, size_t at, uint16_t v) {
    Put16(s, at, v);
    return s;
}

const char* const PictureFiles[] = {"ZYMOLT.DA1", "ZYMOLT.DA2", "ZYMOLT.DA3", "ZYMOLT.DA5",
                                    "LEVEL1.PIC"};

// Start-up waits ended by keys, the high-score screen ("2", which loads the
// table) and its key, a game at level 1 ended at once with Esc (its score of
// 0 only makes the table when place 10 is below 0; then ZED is typed), the
// high-score screen after it, and quitting with "3" through the closing text.
const char* const Script =
    "1 key Space\n"
    "2 key Space\n"
    "60 key 2\n"
    "100 key Space\n"
    "130 key 1\n"
    "135 key 1\n"
    "140 key Esc\n"
    "150 type ZED\n"
    "155 key Enter\n"
    "190 key Space\n"
    "230 key 3\n";

std::string FirstLineOfClosingText() {
    return SplitCrLf(Delivered("ZYMOLT.DA6")).at(0);
}

struct DamageCase {
    std::string what;
    std::function<void(const fs::path&)> damage;
    int status;               // how the run ends
    std::string shown;        // text on the final text screen ("" for none)
    bool tableSaved = false;  // a new entry is saved in the table
    // Where the table really is, inside the game folder (under another case,
    // or behind a link).
    std::string table = "ZYMOLT.DA4";
};

std::function<void(const fs::path&)> Replace(const std::string& name, const std::string& bytes) {
    return [=](const fs::path& dir) { WriteBytes(dir / name, bytes); };
}
std::function<void(const fs::path&)> ReplaceEachPicture(const std::string& bytes) {
    return [=](const fs::path& dir) {
        for (const char* name : PictureFiles) WriteBytes(dir / name, bytes);
    };
}
std::function<void(const fs::path&)> FolderInstead(const std::string& name) {
    return [=](const fs::path& dir) {
        fs::remove(dir / name);
        fs::create_directory(dir / name);
    };
}
// A named pipe that no one writes to, and a device that never ends.
std::function<void(const fs::path&)> PipeInstead(const std::string& name) {
    return [=](const fs::path& dir) {
        fs::remove(dir / name);
        MakeNamedPipe(dir / name);
    };
}
std::function<void(const fs::path&)> DeviceInstead(const std::string& name) {
    return [=](const fs::path& dir) {
        fs::remove(dir / name);
        MakeEndlessDevice(dir / name);
    };
}

// The sum of the line values, as the integrity check adds them.
int32_t PieceSum(const std::vector<std::string>& lines) {
    int32_t sum = 0;
    for (const auto& line : lines) sum = RoundToInt32(static_cast<double>(sum) + ParseNumber(line));
    return sum;
}

// Every entry under the folder, links not followed: its kind and, for a
// file, its bytes.
std::map<std::string, std::pair<fs::file_type, std::string>> FolderState(const fs::path& dir) {
    std::map<std::string, std::pair<fs::file_type, std::string>> state;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const fs::file_type type = entry.symlink_status().type();
        state[fs::relative(entry.path(), dir)] = {
            type, type == fs::file_type::regular ? ReadBytes(entry.path()) : ""};
    }
    return state;
}

// Runs every case in a fresh copy of the game folder.  As
// RunAs::UnprivilegedUser the folder belongs to the user the run is made as,
// and a damage may then take rights away from that user.
void RunCases(const std::vector<DamageCase>& cases, RunAs user = RunAs::CurrentUser) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        CopyGameFolder(dir.path());
        if (user == RunAs::UnprivilegedUser) HandToUnprivilegedUser(dir.path());
        c.damage(dir.path());
        auto before = FolderState(dir.path());
        const bool tableIsFile = fs::is_regular_file(dir.path() / c.table);
        const std::string tableBefore = tableIsFile ? ReadBytes(dir.path() / c.table) : "";

        const SimResult r =
            RunSim({"--dir", dir.path().string(), "--max-ticks", "3000", "/Q"}, Script, user);
        // A case may have made the folder read-only.
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);

        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
        if (!c.shown.empty()) {
            EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
            // A failure is on standard error too.
            if (c.status == 1) {
                EXPECT_NE(r.err.find("zymolt: " + c.shown), std::string::npos) << r.err;
            }
        }

        // No file may appear in the folder (a temporary one left behind) or
        // go from it, no link become a file, and no file but the table change.
        auto after = FolderState(dir.path());
        if (tableIsFile) after[c.table].second = before[c.table].second;
        EXPECT_TRUE(after == before) << "the game folder changed beyond the table";
        if (!tableIsFile) continue;
        const std::string tableAfter = ReadBytes(dir.path() / c.table);
        if (!c.tableSaved) {
            EXPECT_EQ(tableAfter, tableBefore) << "the table file was not to be written";
        } else {
            // Rewritten whole, in the program's own form, with the new entry.
            const auto lines = SplitCrLf(tableAfter);
            EXPECT_EQ(lines.size(), 40u);
            EXPECT_EQ(tableAfter.substr(tableAfter.size() - 2), "\r\n");
            EXPECT_NE(std::find(lines.begin(), lines.end(), "ZED"), lines.end());
        }
    }
}

TEST(HardeningFiles, DamagedPicturesAreSkippedAndTheProgramGoesOn) {
    const std::string title = Delivered("ZYMOLT.DA1");
    const std::string good = Picture(16, 8);
    const std::string quit = FirstLineOfClosingText();
    RunCases({
        {"empty", ReplaceEachPicture(""), 0, quit},
        {"cut inside the header", ReplaceEachPicture(title.substr(0, 30)), 0, quit},
        {"cut inside the colour table", ReplaceEachPicture(title.substr(0, 600)), 0, quit},
        {"cut inside the pixel rows", ReplaceEachPicture(title.substr(0, title.size() / 2)), 0,
         quit},
        {"not BM", ReplaceEachPicture("XM" + good.substr(2)), 0, quit},
        {"24 bits a pixel", ReplaceEachPicture(WithField16(good, 28, 24)), 0, quit},
        {"two planes", ReplaceEachPicture(WithField16(good, 26, 2)), 0, quit},
        {"compressed", ReplaceEachPicture(WithField32(good, 30, 1)), 0, quit},
        {"size field one off", ReplaceEachPicture(WithField32(good, 2, uint32_t(good.size() + 1))),
         0, quit},
        {"top-down", ReplaceEachPicture(WithField32(good, 22, uint32_t(-8))), 0, quit},
        {"zero width", ReplaceEachPicture(WithField32(good, 18, 0)), 0, quit},
        {"huge sizes",
         ReplaceEachPicture(WithField32(WithField32(good, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)), 0,
         quit},
        {"most negative sizes",
         ReplaceEachPicture(WithField32(WithField32(good, 18, 0x80000000), 22, 0x80000000)), 0,
         quit},
        {"321 wide", ReplaceEachPicture(Picture(321, 1)), 0, quit},
        {"pixel offset past the end", ReplaceEachPicture(WithField32(good, 10, 0x7FFFFFFF)), 0,
         quit},
        {"pixel offset negative", ReplaceEachPicture(WithField32(good, 10, 0x80000000)), 0, quit},
        {"pixel offset inside the header", ReplaceEachPicture(WithField32(good, 10, 0)), 0, quit},
        {"the title is a folder", FolderInstead("ZYMOLT.DA1"), 0, "File missing:  ZYMOLT.DA1"},
        {"the title is a named pipe", PipeInstead("ZYMOLT.DA1"), 0, "File missing:  ZYMOLT.DA1"},
        {"the last level picture is a device", DeviceInstead("LEVEL10.PIC"), 0,
         "File missing:  LEVEL10.PIC"},
        {"a level picture is a folder", FolderInstead("LEVEL7.PIC"), 0,
         "File missing:  LEVEL7.PIC"},
    });
}

TEST(HardeningFiles, DamagedPieceSets) {
    const std::vector<std::string> delivered = SplitCrLf(Delivered("PIECE.DAT"));
    ASSERT_EQ(delivered.size(), 32u);
    ASSERT_EQ(PieceSum(delivered), PieceSetSum);

    auto changed = delivered;
    changed[9][3] = static_cast<char>(changed[9][3] + 1);

    auto shortFile = delivered;
    shortFile.pop_back();

    // 31 lines that keep the sum: the last line's value moves into the one
    // before it, whose digits stay in range.
    auto shortKeepingSum = delivered;
    shortKeepingSum[30] = std::to_string(std::stoll(delivered[30]) + std::stoll(delivered[31]));
    shortKeepingSum.pop_back();
    ASSERT_EQ(PieceSum(shortKeepingSum), PieceSetSum);

    // A 7 in line 1 paid for by lower digits elsewhere: the check passes and
    // the loader must refuse the line.
    auto sevenKeepingSum = delivered;
    sevenKeepingSum[0] = "11213147";
    sevenKeepingSum[1] = "11121311";
    sevenKeepingSum[3] = "11121311";
    ASSERT_EQ(delivered[0], "11213141");
    ASSERT_EQ(delivered[1], "11121314");
    ASSERT_EQ(delivered[3], "11121314");
    ASSERT_EQ(PieceSum(sevenKeepingSum), PieceSetSum);

    // A 0 (the unused index 0) paid for by a raised digit: loads and plays.
    auto zeroKeepingSum = delivered;
    zeroKeepingSum[0] = "11213140";
    zeroKeepingSum[5] = delivered[5];
    zeroKeepingSum[5].back() = static_cast<char>(zeroKeepingSum[5].back() + 1);
    ASSERT_EQ(PieceSum(zeroKeepingSum), PieceSetSum);
    for (char d : zeroKeepingSum[5]) ASSERT_TRUE(d >= '1' && d <= '4');

    auto binary = delivered;
    binary[12] = std::string("\x80\xfe\x00\x07\xff", 5);
    auto endByte = delivered;
    endByte[20] = "\x1a" + endByte[20];

    const std::string restart = "Trying to modify the piece data eh?";
    const std::string quit = FirstLineOfClosingText();
    RunCases({
        {"empty", Replace("PIECE.DAT", ""), 3, restart},
        {"31 lines", Replace("PIECE.DAT", JoinCrLf(shortFile)), 3, restart},
        {"a changed digit", Replace("PIECE.DAT", JoinCrLf(changed)), 3, restart},
        {"binary bytes", Replace("PIECE.DAT", JoinCrLf(binary)), 3, restart},
        {"byte 26 inside", Replace("PIECE.DAT", JoinCrLf(endByte)), 3, restart},
        {"31 lines with the right sum", Replace("PIECE.DAT", JoinCrLf(shortKeepingSum)), 1,
         "PIECE.DAT is damaged: it has fewer than 32 lines"},
        {"a 7 with the right sum", Replace("PIECE.DAT", JoinCrLf(sevenKeepingSum)), 1,
         "PIECE.DAT is damaged: line 1 names a box cell outside 1 to 4"},
        {"a 0 with the right sum", Replace("PIECE.DAT", JoinCrLf(zeroKeepingSum)), 0, quit},
        {"a folder", FolderInstead("PIECE.DAT"), 0, "File missing:  PIECE.DAT"},
        {"a named pipe", PipeInstead("PIECE.DAT"), 0, "File missing:  PIECE.DAT"},
        {"a device", DeviceInstead("PIECE.DAT"), 0, "File missing:  PIECE.DAT"},
    });
}

TEST(HardeningFiles, DamagedHighScoreTables) {
    const std::vector<std::string> delivered = SplitCrLf(Delivered("ZYMOLT.DA4"));
    ASSERT_EQ(delivered.size(), 40u);

    auto short39 = delivered;
    short39.pop_back();
    auto huge = delivered;
    huge[1] = "1E30";     // place 1 beyond any score
    huge[37] = "-1E30";   // place 10 below any score: the game's 0 makes the table
    huge[2] = "1E30";     // a level beyond its field
    huge[39] = "-99999";  // lines below theirs
    // The long name at place 1 wraps over the screen; a score below 0 at
    // place 10 lets the game's entry in, so the long name is saved again.
    auto longName = delivered;
    longName[0] = std::string(300, 'N');
    longName[37] = "-5";
    auto binary = delivered;
    binary[0] = std::string("\x00\xff\x80\x07\x08\x1b\n\x0c", 8);
    binary[5] = std::string("\x01\x02 12\x00", 6);
    auto endByte = delivered;
    endByte[20] =
        "AB\x1a"
        "CD";
    auto endByteLast = delivered;
    endByteLast[39] = " 35 \x1a trailing";

    const std::string pastEnd = "Input past end of file: ZYMOLT.DA4";
    const std::string quit = FirstLineOfClosingText();
    RunCases({
        {"empty", Replace("ZYMOLT.DA4", ""), 1, pastEnd},
        {"39 lines", Replace("ZYMOLT.DA4", JoinCrLf(short39)), 1, pastEnd},
        {"1E30 and -1E30", Replace("ZYMOLT.DA4", JoinCrLf(huge)), 0, quit, true},
        {"a 300-character name", Replace("ZYMOLT.DA4", JoinCrLf(longName)), 0, quit, true},
        {"binary bytes", Replace("ZYMOLT.DA4", JoinCrLf(binary)), 0, quit},
        {"byte 26 inside", Replace("ZYMOLT.DA4", JoinCrLf(endByte)), 1, pastEnd},
        {"byte 26 in the last line", Replace("ZYMOLT.DA4", JoinCrLf(endByteLast)), 0, quit},
        {"only line feeds",
         Replace("ZYMOLT.DA4",
                 [&] {
                     std::string text;
                     for (const auto& line : delivered) text += line + "\n";
                     return text;
                 }()),
         1, pastEnd},
        {"a folder", FolderInstead("ZYMOLT.DA4"), 0, "File missing:  ZYMOLT.DA4"},
        {"a named pipe", PipeInstead("ZYMOLT.DA4"), 0, "File missing:  ZYMOLT.DA4"},
        {"a device", DeviceInstead("ZYMOLT.DA4"), 0, "File missing:  ZYMOLT.DA4"},
    });
}

TEST(HardeningFiles, DamagedClosingTexts) {
    std::string longText;
    for (int i = 1; i <= 200; ++i) longText += "closing line " + std::to_string(i) + "\r\n";
    longText += std::string(500, 'w') + "\r\nthe very end";
    RunCases({
        {"empty", Replace("ZYMOLT.DA6", ""), 0, ""},
        {"longer than the screen", Replace("ZYMOLT.DA6", longText), 0, "the very end"},
        // The length takes in the literal's closing NUL as a twelfth byte: one
        // more control byte for the listing.
        {"binary bytes",
         // NOLINTNEXTLINE(bugprone-string-constructor)
         Replace("ZYMOLT.DA6", std::string("\x00\x07\x08\x09\x0a\x0d\xff\x1b[2J", 12)), 0, ""},
        {"byte 26 ends it", Replace("ZYMOLT.DA6", "shown\r\n\x1anot shown\r\n"), 0, "shown"},
        {"a folder", FolderInstead("ZYMOLT.DA6"), 0, "Access denied - ZYMOLT.DA6"},
        {"a named pipe", PipeInstead("ZYMOLT.DA6"), 0, "Access denied - ZYMOLT.DA6"},
        {"a device", DeviceInstead("ZYMOLT.DA6"), 0, "Access denied - ZYMOLT.DA6"},
        {"missing", [](const fs::path& dir) { fs::remove(dir / "ZYMOLT.DA6"); }, 0,
         "File not found - ZYMOLT.DA6"},
    });
}

TEST(HardeningFiles, UnreadableFiles) {
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    auto unreadable = [](const std::string& name) {
        return [=](const fs::path& dir) { fs::permissions(dir / name, fs::perms::none); };
    };
    RunCases(
        {
            {"piece set", unreadable("PIECE.DAT"), 0, "File missing:  PIECE.DAT"},
            {"title picture", unreadable("ZYMOLT.DA1"), 0, "File missing:  ZYMOLT.DA1"},
            {"high-score table", unreadable("ZYMOLT.DA4"), 0, "File missing:  ZYMOLT.DA4"},
            {"closing text", unreadable("ZYMOLT.DA6"), 0, "Access denied - ZYMOLT.DA6"},
        },
        RunAs::UnprivilegedUser);
}

// Where a game's entry gets into the table: place 10 below any score, so the
// game's 0 beats it.
std::string TableLettingAnEntryIn() {
    auto lines = SplitCrLf(Delivered("ZYMOLT.DA4"));
    lines[37] = "-5";
    return JoinCrLf(lines);
}

// Every file's name in small letters, except the ones given, which get the
// name given.
std::function<void(const fs::path&)> RenameAll(std::map<std::string, std::string> names) {
    return [=](const fs::path& dir) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename();
            std::string lower = name;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            const auto given = names.find(name);
            fs::rename(entry.path(), dir / (given != names.end() ? given->second : lower));
        }
    };
}

// Then and `more` after it.
std::function<void(const fs::path&)> Then(std::function<void(const fs::path&)> first,
                                          std::function<void(const fs::path&)> more) {
    return [=](const fs::path& dir) {
        first(dir);
        more(dir);
    };
}

// A game folder as players keep one: unpacked with small letters, a table in
// mixed case or beside a twin of another case, a table kept elsewhere through
// a link.  The program starts, plays, saves its entry into the table where it
// is found, and ends through the closing text; no second table appears.
TEST(HardeningFiles, FoldersAsPlayersKeepThem) {
    const std::string quit = FirstLineOfClosingText();
    const std::string entryIn = TableLettingAnEntryIn();
    const std::string otherTable = Delivered("ZYMOLT.DA4");
    auto keptIn = [&](const std::string& name, bool absolute) {
        return [=](const fs::path& dir) {
            fs::create_directory(dir / "KEPT");
            WriteBytes(dir / "KEPT" / name, entryIn);
            fs::remove(dir / "ZYMOLT.DA4");
            fs::create_symlink(absolute ? (dir / "KEPT" / name) : fs::path("KEPT") / name,
                               dir / "ZYMOLT.DA4");
        };
    };
    RunCases({
        {"every name in small letters, the table in mixed case",
         Then(Replace("ZYMOLT.DA4", entryIn), RenameAll({{"ZYMOLT.DA4", "Zymolt.Da4"}})), 0, quit,
         true, "Zymolt.Da4"},
        {"two tables whose names differ in case: the exact name is used",
         Then(Replace("ZYMOLT.DA4", entryIn), Replace("zymolt.da4", otherTable)), 0, quit, true},
        {"two tables, neither exact: the first in byte order is used",
         Then(RenameAll({}),
              Then(Replace("zymolt.DA4", otherTable), Replace("Zymolt.da4", entryIn))),
         0, quit, true, "Zymolt.da4"},
        {"the table behind a relative link", keptIn("TABLE.DA4", false), 0, quit, true,
         "KEPT/TABLE.DA4"},
        {"the table behind an absolute link", keptIn("TABLE.DA4", true), 0, quit, true,
         "KEPT/TABLE.DA4"},
    });
}

}  // namespace

namespace {

fs::perms ReadOnlyFolder() {
    return fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
}

}  // namespace

// A game folder the player cannot write into, with a table they can: the new
// entry is written into the table itself.  With the table read-only too, the
// save fails by name and the table stays as it was.
TEST(HardeningFiles, ReadOnlyFolder) {
    const std::string why = UnprivilegedRunUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    auto readOnly = [](const std::string& table, fs::perms tablePerms) {
        return [=](const fs::path& dir) {
            WriteBytes(dir / table, TableLettingAnEntryIn());
            fs::permissions(dir / table, tablePerms);
            fs::permissions(dir, ReadOnlyFolder());
        };
    };
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    RunCases(
        {
            {"the table writable", readOnly("ZYMOLT.DA4", rw), 0, FirstLineOfClosingText(), true},
            {"the table writable, in small letters",
             Then(RenameAll({}), readOnly("zymolt.da4", rw)), 0, FirstLineOfClosingText(), true,
             "zymolt.da4"},
            {"the table read-only too", readOnly("ZYMOLT.DA4", fs::perms::owner_read), 1,
             "Permission denied: ZYMOLT.DA4"},
        },
        RunAs::UnprivilegedUser);
}

// Lines nobody keeps cost no memory: a table with a 30 MB tail after its 40
// lines, and a piece set followed by millions of empty lines (which leave its
// sum as it was), load and play with the run's peak memory (as the system
// counts it for the process) close to that of the delivered folder.
TEST(HardeningFiles, LongTailsLoadInFlatMemory) {
    const std::string quit = FirstLineOfClosingText();
    // The file gets `tail` `count` times after its delivered contents.  It is
    // written piece by piece: a run's peak memory counts the test process's
    // own pages at the moment it starts the run, so this process must not
    // hold the tail either.
    auto run = [&](const std::string& file, const std::string& tail, size_t count) {
        ScratchDir dir;
        CopyGameFolder(dir.path());
        {
            std::ofstream out(dir.path() / file, std::ios::binary | std::ios::app);
            for (size_t i = 0; i < count; ++i) out << tail;
        }
        const SimResult r =
            RunSim({"--dir", dir.path().string(), "--max-ticks", "3000", "/Q"}, Script);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(quit), std::string::npos) << r.out;
        return r.peakKilobytes;
    };
    const long plain = run("ZYMOLT.DA6", "", 0);
    const long table = run("ZYMOLT.DA4", "a line nobody reads\r\n", (30u << 20) / 21);
    const long pieces = run("PIECE.DAT", "\r\n", 5'000'000);
    std::printf(
        "peak memory: delivered folder %ld KiB, 30 MB table tail %ld KiB, "
        "10 MB piece-set tail %ld KiB\n",
        plain, table, pieces);
    ASSERT_GT(plain, 0);
#if defined(__SANITIZE_ADDRESS__)
    std::printf(
        "not compared: under AddressSanitizer the figures are mostly its shadow memory "
        "and the test process's own pages, not the program's\n");
#else
    // Far less than either tail: the files are not held.
    EXPECT_LT(table - plain, 4096);
    EXPECT_LT(pieces - plain, 4096);
#endif
}
