// A save of the high-score table cut off at any moment (the process killed)
// leaves either the old or the new table on disk, each complete.  A killed
// save may leave its temporary file behind (a hidden ".ZYMOLT.DA4.tmp-<pid>"
// beside the table); it is never read, and the next save works as usual.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "machine/console.h"
#include "scores/scores.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Levels {
    int16_t level[HighScorePlaces + 1] = {};
    int16_t lines[HighScorePlaces + 1] = {};
};

// Fills the table: `seed` makes two tables that differ in every place and in
// length.
Levels FillTable(int seed) {
    Levels t;
    for (int place = 1; place <= HighScorePlaces; ++place) {
        HighScoreName[place] =
            std::string(static_cast<size_t>(seed * 7 + place), static_cast<char>('A' + seed));
        HighScoreScore[place] = (11 - place) * 1000 + seed;
        t.level[place] = static_cast<int16_t>(place + seed);
        t.lines[place] = static_cast<int16_t>(place * 10 + seed);
    }
    return t;
}

class HardeningSaveTest : public MachineTest {
  protected:
    ScratchDir dir;

    std::string SaveAndRead(int seed) {
        const Levels t = FillTable(seed);
        SaveHighScores(t.level, t.lines);
        return dir.Read("ZYMOLT.DA4");
    }
};

TEST_F(HardeningSaveTest, AKilledSaveLeavesTheOldOrTheNewTable) {
    const std::string tableB = SaveAndRead(1);
    const std::string tableA = SaveAndRead(0);
    ASSERT_NE(tableA, tableB);
    ASSERT_EQ(dir.Read("ZYMOLT.DA4"), tableA);

    std::mt19937 random(20260);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    std::set<std::string> childTemporaries;
    int sawA = 0, sawB = 0;
    const int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves B, says so, then goes on saving A and B in turn until
            // it is killed.
            close(ready[0]);
            try {
                for (int i = 1;; ++i) {
                    const Levels t = FillTable(i % 2);
                    SaveHighScores(t.level, t.lines);
                    if (i == 1 && write(ready[1], "s", 1) != 1) _exit(3);
                }
            } catch (const ProgramEnded&) {
                _exit(2);  // a save failed: the test reports it
            }
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the first save in the child did not finish";
        close(ready[0]);
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself, status " << WEXITSTATUS(status);
        childTemporaries.insert(".ZYMOLT.DA4.tmp-" + std::to_string(child));

        const std::string now = dir.Read("ZYMOLT.DA4");
        if (now == tableA) {
            ++sawA;
        } else if (now == tableB) {
            ++sawB;
        } else {
            FAIL() << "round " << round << ": the table is neither the old nor the new one ("
                   << now.size() << " bytes)";
        }
    }
    RecordProperty("old table", sawA);
    RecordProperty("new table", sawB);

    // What a kill can leave: at most one temporary file of each killed save.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename();
        if (name == "ZYMOLT.DA4") continue;
        EXPECT_EQ(childTemporaries.count(name), 1u) << "unexpected file " << name;
    }

    // The next save and load work as usual over whatever was left.
    EXPECT_EQ(SaveAndRead(1), tableB);
    Levels loaded;
    LoadHighScores(loaded.level, loaded.lines);
    const Levels expected = FillTable(1);
    for (int place = 1; place <= HighScorePlaces; ++place) {
        EXPECT_EQ(loaded.level[place], expected.level[place]);
        EXPECT_EQ(loaded.lines[place], expected.lines[place]);
    }
    EXPECT_EQ(HighScoreName[3], std::string(10, 'B'));
}

}  // namespace
