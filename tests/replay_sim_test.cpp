// Recordings end to end through zymolt-sim: a session recorded from a random
// key script replays to the same screens, tones and high-score table; a
// recording that cannot be replayed (cut, damaged, foreign, newer, of another
// game) stops with its message and status and writes nothing; a replay that
// departs from its recording says so.  The file's streams are checked
// in-process.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hosts/common/replay_files.h"
#include "machine/recording.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A high-score table of ten places that any score above 5 enters.
std::string LowTable() {
    std::vector<std::string> lines;
    for (int place = 1; place <= 10; ++place) {
        lines.push_back("LOW" + std::to_string(place));
        lines.push_back(" " + std::to_string(11 - place) + " ");
        lines.push_back(" 1 ");
        lines.push_back(" 0 ");
    }
    return JoinCrLf(lines);
}

// The pieces of the opening: flat fours at columns 2, 6 and 10 and a square
// at 14 fill the top row; three more fours fill it again.  Seven pieces,
// two rows removed, 10 points at level 1.
struct Opening {
    char kind;   // 'I' flat four, 'O' square
    int column;  // where its box goes before it is pushed up
};
const Opening OpeningPieces[] = {{'I', 2}, {'I', 6},  {'I', 10}, {'O', 14}, {'I', 2},
                                 {'I', 6}, {'I', 10}, {'I', 6},  {'I', 6}};

// The random fractions the opening needs, in the order the game asks for
// them: the first piece and preview, then after each lock the colour of a
// removed row and the next preview.  After them the generator deals.
std::string OpeningFractions() {
    auto of = [](char kind) { return kind == 'I' ? "0,0.3" : "0.5,0"; };
    std::string random = std::string(of(OpeningPieces[0].kind)) + "," + of(OpeningPieces[1].kind);
    for (size_t k = 0; k < 7; ++k) {
        if (k == 3 || k == 6) random += ",0";
        random += std::string(",") + of(OpeningPieces[k + 2].kind);
    }
    return random;
}

// A session: through the start-up, a game at level 1 that opens with two
// rows removed and goes on with random moves until the well is full, a name
// for the new high score, the table, the sound switched, a second game at a
// random level ended with Esc, and quitting.  Shots and cells every 97
// ticks.
std::string RandomSession(uint32_t seed, int shots) {
    std::mt19937 random(seed);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    static const char* const moves[] = {"Left", "Right", "Down", "Up", "Left", "Right", "s"};
    std::string script = "1 key Space\n40 key Space\n120 key 1\n130 key 1\n";
    int tick = 130;
    for (size_t k = 0; k < 7; ++k) {
        const int shift = OpeningPieces[k].column - 6;
        for (int m = 0; m < std::abs(shift); ++m)
            script += std::to_string(tick + 3) + (shift < 0 ? " key Left\n" : " key Right\n");
        // The key queue holds 15 presses: the pushes come over two ticks.
        for (int u = 0; u < 18; ++u) script += std::to_string(tick + 4 + u / 9) + " key Up\n";
        tick += 20;
    }
    for (int i = 0; i < 300; ++i) {
        tick += pick(1, 9);
        script += std::to_string(tick) + " key " + moves[pick(0, 6)] + "\n";
    }
    tick += 20;
    script += std::to_string(tick) + " key Esc\n";
    script += std::to_string(tick + 80) + " type RIA\n";
    script += std::to_string(tick + 90) + " key Enter\n";
    script += std::to_string(tick + 200) + " key Space\n";
    script += std::to_string(tick + 260) + " key S\n";
    script += std::to_string(tick + 270) + " key 1\n";
    script += std::to_string(tick + 280) + " key " + std::to_string(pick(1, 9)) + "\n";
    for (int i = 0; i < 40; ++i) {
        script += std::to_string(tick + 290 + 3 * i) + " key " + moves[pick(0, 6)] + "\n";
    }
    script += std::to_string(tick + 420) + " key Esc\n";
    script += std::to_string(tick + 500) + " type OLE\n";
    script += std::to_string(tick + 510) + " key Enter\n";
    script += std::to_string(tick + 600) + " key Space\n";
    script += std::to_string(tick + 700) + " key 3\n";
    for (int i = 1; i <= shots; ++i) {
        script += std::to_string(97 * i) + " shot shot" + std::to_string(i) + ".png\n";
        script += std::to_string(97 * i + 50) + " cells cells" + std::to_string(i) + ".json\n";
    }
    return script;
}

// Every regular file of a folder with its bytes.
std::vector<std::pair<std::string, std::string>> FolderContents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(ReplaySim, ARecordedSessionReplaysToTheSameScreensTonesAndTable) {
    constexpr int Shots = 60;
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("script seed " + std::to_string(seed));
        ScratchDir work;
        const fs::path recorded = work.path() / "recorded";
        const fs::path replayed = work.path() / "replayed";
        fs::create_directories(recorded / "game");
        fs::create_directories(replayed / "game");
        CopyGameFolder(recorded / "game");
        CopyGameFolder(replayed / "game");
        WriteBytes(recorded / "game" / "ZYMOLT.DA4", LowTable());
        const std::string script = RandomSession(seed, Shots);

        fs::current_path(recorded);
        const SimResult first =
            RunSim({"--dir", "game", "--record", "../session.zrc", "--tones", "tones.txt",
                    "--results", "results.txt", "--final-table", "table.da4", "--random",
                    OpeningFractions(), "--max-ticks", "20000"},
                   script);
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_TRUE(fs::exists(work.path() / "session.zrc"));

        // The replay's game folder holds another table: the recorded one is
        // used, and the folder stays as it was.
        fs::current_path(replayed);
        const auto before = FolderContents(replayed / "game");
        const SimResult second =
            RunSim({"--dir", "game", "--replay", "../session.zrc", "--tones", "tones.txt",
                    "--results", "results.txt", "--final-table", "table.da4"},
                   script);
        ASSERT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.out, first.out);
        EXPECT_EQ(FolderContents(replayed / "game"), before);

        for (const char* name : {"tones.txt", "results.txt", "table.da4"})
            EXPECT_EQ(ReadBytes(replayed / name), ReadBytes(recorded / name)) << name;
        // The shots the session lived to take, in both runs alike.
        int taken = 0;
        for (int i = 1; i <= Shots; ++i) {
            for (const std::string& name :
                 {"shot" + std::to_string(i) + ".png", "cells" + std::to_string(i) + ".json"}) {
                EXPECT_EQ(fs::exists(replayed / name), fs::exists(recorded / name)) << name;
                if (!fs::exists(recorded / name)) continue;
                ++taken;
                EXPECT_EQ(ReadBytes(replayed / name), ReadBytes(recorded / name)) << name;
            }
        }
        EXPECT_GT(taken, 30);
        // The session played: a table that changed, two games reported.
        EXPECT_NE(ReadBytes(recorded / "table.da4"), LowTable());
        const std::string results = ReadBytes(recorded / "results.txt");
        EXPECT_NE(results.find("Game 2: score"), std::string::npos) << results;
        fs::current_path(work.path());
    }
}

TEST(ReplaySim, ResultsNameEachGameAndTheTableAfterIt) {
    ScratchDir work;
    CopyGameFolder(work.path());
    WriteBytes(work.path() / "ZYMOLT.DA4", LowTable());
    // A game at level 4 ended at once with Esc: score 0, not in the table.
    const SimResult r =
        RunSim({"--dir", work.path().string(), "--results", "-", "--max-ticks", "4000", "/Q"},
               "1 key Space\n40 key Space\n120 key 1\n130 key 4\n200 key Esc\n300 key Space\n"
               "400 key 3\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Game 1: score 0, rows 0, level 4\n"
                         "High scores after game 1:\n"
                         "   1  LOW1  score 10, level 1, rows 0\n"),
              std::string::npos)
        << r.out;
}

namespace {

// Little-endian 32-bit value at `at`.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The offsets at which the sections of a recording start, and its end.
std::vector<size_t> SectionStarts(const std::string& bytes) {
    std::vector<size_t> starts;
    size_t at = 14;
    while (at < bytes.size() - 4) {
        starts.push_back(at);
        size_t p = at + 1;
        uint64_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<unsigned char>(bytes[p++]);
            length |= static_cast<uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) break;
        }
        at = p + length;
    }
    return starts;
}

// The recording decoded, changed by `change` and encoded again (with a
// matching check).
std::string Reencoded(const std::string& bytes, const std::function<void(Recording&)>& change) {
    Recording r;
    std::string detail;
    EXPECT_EQ(DecodeRecording(bytes, r, detail), RecordingProblem::None) << detail;
    change(r);
    return EncodeRecording(r);
}

}  // namespace

TEST(ReplaySim, RecordingsThatCannotBeReplayedStopBeforeAnythingIsWritten) {
    ScratchDir work;
    const fs::path game = work.path() / "game";
    fs::create_directories(game);
    CopyGameFolder(game);
    const std::string script = "1 key Space\n40 key Space\n120 key 2\n200 key Space\n260 key 3\n";
    ASSERT_EQ(
        RunSim({"--dir", game.string(), "--record", (work.path() / "good.zrc").string()}, script)
            .status,
        0);
    const std::string good = ReadBytes(work.path() / "good.zrc");
    ASSERT_GT(good.size(), 40u);
    ASSERT_EQ(Get32(good, 10), good.size());

    struct Case {
        std::string name;
        std::function<void(const fs::path& file)> make;
        int status;
        std::string message;
    };
    auto bytes = [](std::string content) {
        return [content](const fs::path& file) { WriteBytes(file, content); };
    };
    std::vector<Case> cases = {
        {"empty", bytes(""), RecordingUnreadableStatus, "is not a Zymolt recording"},
        {"a picture", bytes(ReadBytes(game / "ZYMOLT.DA1")), RecordingUnreadableStatus,
         "is not a Zymolt recording"},
        {"half a header", bytes(good.substr(0, 11)), RecordingUnreadableStatus,
         "is cut short: 11 bytes, not even its header"},
        {"without its check", bytes(good.substr(0, good.size() - 4)), RecordingUnreadableStatus,
         "is cut short"},
        {"wrong check", bytes([&] {
             std::string b = good;
             b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
             return b;
         }()),
         RecordingUnreadableStatus, "is damaged: its check does not match its contents"},
        {"newer version", bytes([&] {
             std::string b = good;
             b[8] = 2;
             return b;
         }()),
         RecordingNewerStatus,
         "was made by a newer version of Zymolt (recording version 2; this version reads up to "
         "1)"},
        {"version 0", bytes([&] {
             std::string b = good;
             b[8] = 0;
             return b;
         }()),
         RecordingUnreadableStatus, "is damaged: its version is 0"},
        {"bytes after the end", bytes(good + "xyz"), RecordingUnreadableStatus,
         "is damaged: 3 bytes follow its end"},
        {"a key list that runs past the end",
         bytes(Reencoded(good, [](Recording& r) { r.keys += '\0'; })), RecordingUnreadableStatus,
         "is damaged: the key list runs past the end of its section"},
        {"a tick list that runs past the end",
         bytes(Reencoded(good, [](Recording& r) { r.ticks += '\x02'; })), RecordingUnreadableStatus,
         "is damaged: the tick list runs past the end of its section"},
        {"a run of tick readings beyond any session",
         bytes(Reencoded(good,
                         [](Recording& r) {
                             // Step 1, 2^49 times: read one by one, it would
                             // never end.
                             r.ticks += std::string("\x02\x80\x80\x80\x80\x80\x80\x80\x01", 9);
                         })),
         RecordingUnreadableStatus, "is damaged: the tick list holds an impossible entry"},
        {"a run of tick readings whose steps add up past any session",
         bytes(Reencoded(good,
                         [](Recording& r) {
                             // Step 2^39, 2^39 times: multiplied out, 2^78
                             // overflows and wraps to no move at all.
                             r.ticks += std::string("\x80\x80\x80\x80\x80\x20", 6);
                             r.ticks += std::string("\x80\x80\x80\x80\x80\x10", 6);
                         })),
         RecordingUnreadableStatus, "is damaged: the tick list holds an impossible entry"},
        {"a clock reading of no session",
         bytes(Reencoded(good,
                         [](Recording& r) {
                             r.exact += '\x01';
                             r.exact += std::string("\0\0\0\0\0\0\xf0\x7f", 8);  // infinity
                         })),
         RecordingUnreadableStatus, "is damaged: the clock list holds an impossible entry"},
        {"a start time past midnight",
         bytes(Reencoded(good, [](Recording& r) { r.startSecondsOfDay = 90000; })),
         RecordingUnreadableStatus, "is damaged: the start section makes no sense"},
        {"another piece set", bytes(Reencoded(good, [](Recording& r) { r.pieceSetCrc ^= 1; })),
         RecordingMismatchStatus,
         "was recorded with another piece set (PIECE.DAT) than this game's"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); },
         RecordingUnreadableStatus, "is a folder, not a recording"},
        {"missing", [](const fs::path&) {}, 2, "cannot read the recording"},
    };
    // Cut at the start of every section and in the middle of each.
    const std::vector<size_t> starts = SectionStarts(good);
    ASSERT_EQ(starts.size(), 6u);
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : good.size() - 4;
        for (size_t cut : {starts[i], (starts[i] + end) / 2}) {
            cases.push_back({"cut at " + std::to_string(cut), bytes(good.substr(0, cut)),
                             RecordingUnreadableStatus,
                             "is cut short: " + std::to_string(cut) + " of its " +
                                 std::to_string(good.size()) + " bytes"});
        }
    }

    const auto gameBefore = FolderContents(game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = work.path() / "out";
        fs::create_directories(out);
        const fs::path file = out / "bad.zrc";
        c.make(file);
        const auto outBefore = FolderContents(out);
        fs::current_path(out);
        const SimResult r =
            RunSim({"--dir", game.string(), "--replay", "bad.zrc", "--tones", "tones.txt",
                    "--results", "results.txt", "--final-table", "table.da4"},
                   "1 shot shot.png\n");
        fs::current_path(work.path());
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find("zymolt-sim: cannot replay: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(file.filename().string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(FolderContents(out), outBefore);
        EXPECT_EQ(FolderContents(game), gameBefore);
        fs::remove_all(out);
    }
}

TEST(ReplaySim, ASessionStoppedFromOutsideReplaysToWhereItStopped) {
    // Stopped by Ctrl-C before the break guard, and by the tick limit while
    // the menu waits for a key with no key left to come: the replay ends
    // where the recording does, with its status and its screen.
    struct Stop {
        std::string name;
        std::string script;
        std::vector<std::string> limits;
        int status;
    };
    const std::vector<Stop> stops = {
        {"Ctrl-C", "3 key CtrlC\n", {}, 130},
        {"the tick limit at the menu",
         "1 key Space\n40 key Space\n120 key S\n",
         {"--max-ticks", "900"},
         124},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        ScratchDir work;
        CopyGameFolder(work.path());
        const std::string recording = (work.path() / "stopped.zrc").string();
        std::vector<std::string> args = {"--dir",    work.path().string(),
                                         "--record", recording,
                                         "--tones",  (work.path() / "t1.txt").string()};
        args.insert(args.end(), stop.limits.begin(), stop.limits.end());
        const SimResult first = RunSim(args, stop.script);
        ASSERT_EQ(first.status, stop.status) << first.err;
        const SimResult second = RunSim({"--dir", work.path().string(), "--replay", recording,
                                         "--tones", (work.path() / "t2.txt").string()});
        EXPECT_EQ(second.status, stop.status) << second.err;
        EXPECT_EQ(second.out, first.out);
        EXPECT_EQ(ReadBytes(work.path() / "t2.txt"), ReadBytes(work.path() / "t1.txt"));
    }
}

TEST(ReplaySim, AReplayThatDepartsFromItsRecordingSaysSo) {
    ScratchDir work;
    const fs::path game = work.path() / "game";
    fs::create_directories(game);
    CopyGameFolder(game);
    const std::string script = "1 key Space\n40 key Space\n120 key 2\n200 key Space\n260 key 3\n";
    ASSERT_EQ(RunSim({"--dir", game.string(), "--record", (work.path() / "s.zrc").string()}, script)
                  .status,
              0);
    // Without the closing text the program ends as before but shows other
    // text: still followed.  Without its own file it stops at the file
    // check, long before the recording ends.
    fs::remove(game / "ZYMOLT.EXE");
    const SimResult r =
        RunSim({"--dir", game.string(), "--replay", (work.path() / "s.zrc").string()});
    EXPECT_EQ(r.status, RecordingMismatchStatus) << r.err;
    EXPECT_NE(r.err.find("departed from the recording: the program ended before the recorded "
                         "session did"),
              std::string::npos)
        << r.err;
}

TEST(ReplaySimRecording, StreamsComeBackAsWritten) {
    RecordingWriter writer;
    const std::vector<std::string> keys = {
        "", "", "a", std::string("\0H", 2), "", "\x1b", std::string("\0\0x", 3), "", ""};
    for (const std::string& key : keys) writer.Key(key);
    const std::vector<int64_t> ticks = {0, 0, 1, 2, 3, 4, 4, 9, 10, 11, 300000};
    for (int64_t t : ticks) writer.Ticks(t);
    // On the grid, off it, not needed, and a value below the last.
    const std::vector<std::pair<double, bool>> exact = {
        {100.5, true}, {100.1, true}, {0, false}, {200.0 + 1.0 / 65536, true}, {3.25, true}};
    for (const auto& [value, needed] : exact) writer.Exact(value, needed);
    const std::vector<double> arrivals = {1, 1, 2.5, 2.7182818, 1e6};
    for (double at : arrivals) writer.Arrival(at);

    Recording r;
    r.startSecondsOfDay = 43200.25;
    r.commandTail = "/Q /I";
    r.seedForced = true;
    r.forcedSeed = 0xFFFFFFFFFFFFFFFFull;
    r.scriptedFractions = {0.0f, 0.5f, 0.99999994f};
    r.table = Recording::Table::Present;
    r.tableBytes = std::string("A\r\n 1 \r\n\0\x1a", 10);
    r.pieceSetPresent = true;
    r.pieceSetLength = 330;
    r.pieceSetCrc = 0xDEADBEEF;
    r.endedByProgram = true;
    r.endStatus = -3;
    writer.Finish(r);

    Recording back;
    std::string detail;
    ASSERT_EQ(DecodeRecording(EncodeRecording(r), back, detail), RecordingProblem::None) << detail;
    EXPECT_EQ(back.startSecondsOfDay, r.startSecondsOfDay);
    EXPECT_EQ(back.commandTail, r.commandTail);
    EXPECT_EQ(back.forcedSeed, r.forcedSeed);
    EXPECT_EQ(back.scriptedFractions, r.scriptedFractions);
    EXPECT_EQ(back.tableBytes, r.tableBytes);
    EXPECT_EQ(back.pieceSetCrc, r.pieceSetCrc);
    EXPECT_EQ(back.endStatus, -3);
    EXPECT_EQ(EncodeRecording(back), EncodeRecording(r));

    RecordingReader reader(back);
    for (const std::string& key : keys) {
        std::string got;
        ASSERT_TRUE(reader.NextKey(got));
        EXPECT_EQ(got, key);
    }
    for (int64_t t : ticks) {
        int64_t got = -1;
        ASSERT_TRUE(reader.NextTicks(got));
        EXPECT_EQ(got, t);
    }
    for (const auto& [value, needed] : exact) {
        double got = -1;
        bool gotNeeded = false;
        ASSERT_TRUE(reader.NextExact(got, gotNeeded));
        EXPECT_EQ(gotNeeded, needed);
        if (needed) {
            EXPECT_EQ(got, value);
        }
    }
    for (double at : arrivals) {
        double got = -1;
        ASSERT_TRUE(reader.NextArrival(got));
        EXPECT_EQ(got, at);
    }
    std::string key;
    int64_t t = 0;
    double value = 0;
    bool needed = false;
    EXPECT_FALSE(reader.NextKey(key));
    EXPECT_FALSE(reader.NextTicks(t));
    EXPECT_FALSE(reader.NextExact(value, needed));
    EXPECT_FALSE(reader.NextArrival(value));
    EXPECT_TRUE(reader.AllFollowed());
}
