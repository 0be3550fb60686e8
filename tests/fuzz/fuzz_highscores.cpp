// libFuzzer target: the high-score file.  Whatever ZYMOLT.DA4 holds, loading
// it either fills the table or ends with "Input past end of file"; a loaded
// table saves as exactly 40 lines, reloads to the same table and saves again
// to the same bytes, and no temporary file is left beside it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "hosts/sim/virtual_host.h"
#include "machine/console.h"
#include "scores/scores.h"
#include "tables/tables.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Table {
    std::string name[HighScorePlaces + 1];
    int32_t score[HighScorePlaces + 1] = {};
    int16_t level[HighScorePlaces + 1] = {};
    int16_t lines[HighScorePlaces + 1] = {};
};

bool SameTable(const Table& a, const Table& b) {
    for (int place = 1; place <= HighScorePlaces; ++place) {
        if (a.name[place] != b.name[place] || a.score[place] != b.score[place] ||
            a.level[place] != b.level[place] || a.lines[place] != b.lines[place])
            return false;
    }
    return true;
}

// Loads the file into `table`; returns the exit status when the program
// ended, or -1.
int Load(Table& table) {
    try {
        LoadHighScores(table.level, table.lines);
    } catch (const ProgramEnded& e) {
        return e.status;
    }
    for (int place = 1; place <= HighScorePlaces; ++place) {
        table.name[place] = HighScoreName[place];
        table.score[place] = HighScoreScore[place];
    }
    return -1;
}

int Save(const Table& table) {
    try {
        SaveHighScores(table.level, table.lines);
    } catch (const ProgramEnded& e) {
        return e.status;
    }
    return -1;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InScratchFolder here;
    fuzz::WriteFile("ZYMOLT.DA4", data, size);
    VirtualHost host;
    host.maxTicks = 1000;
    MachineStart(host, 0.0, "");
    CreateGlobalTables();

    Table first;
    const int loaded = Load(first);
    FUZZ_CHECK(loaded == -1 || loaded == 1);
    if (loaded != -1) {
        // A failed load leaves the file as it was.
        FUZZ_CHECK(fuzz::ReadFile("ZYMOLT.DA4") == std::string(data, data + size));
        return 0;
    }
    for (int place = 1; place <= HighScorePlaces; ++place) {
        // Names are whole lines: they never hold a line end or the end byte.
        FUZZ_CHECK(first.name[place].find('\r') == std::string::npos);
        FUZZ_CHECK(first.name[place].find('\x1a') == std::string::npos);
    }
    // Index 0 is never written.
    FUZZ_CHECK(HighScoreName[0].empty() && HighScoreScore[0] == 0);
    FUZZ_CHECK(first.level[0] == 0 && first.lines[0] == 0);

    FUZZ_CHECK(Save(first) == -1);
    const std::string saved = fuzz::ReadFile("ZYMOLT.DA4");
    FUZZ_CHECK(Count(saved, "\r\n") == 40);
    FUZZ_CHECK(saved.size() >= 2 && saved.compare(saved.size() - 2, 2, "\r\n") == 0);

    Table second;
    FUZZ_CHECK(Load(second) == -1);
    FUZZ_CHECK(SameTable(first, second));
    FUZZ_CHECK(Save(second) == -1);
    FUZZ_CHECK(fuzz::ReadFile("ZYMOLT.DA4") == saved);

    // Only the table itself is left in the folder.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++files;
    }
    FUZZ_CHECK(files == 1);
    return 0;
}
