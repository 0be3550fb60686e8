// The waits of the screens that only wait for a key: once the program polls
// nothing but the keyboard, the host is not woken again until a key comes, and
// that key is taken at once.  Whole runs in process on the virtual host, which
// counts its wake-ups.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"
#include "shell/shell.h"
#include "tests/support/machine_fixture.h"

namespace {

const std::string Esc = "\x1b";
const std::string Enter = "\r";

// A key press, or a break key, at a tick.
struct Press {
    double tick;
    std::string key;  // empty: Ctrl-C
};

// A high-score table in which any score gets in: every place holds -1.
std::string TableAnyScoreEnters() {
    std::string text;
    for (int place = 1; place <= 10; ++place)
        text += "N" + std::to_string(place) + "\r\n-1 \r\n 1 \r\n 0 \r\n";
    return text;
}

class MachineKeyWaitTest : public MachineTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        MachineTest::SetUp();
        CopyGameFolder(dir.path());
        dir.Write("ZYMOLT.DA4", TableAnyScoreEnters());
    }
    void Schedule(const std::vector<Press>& presses) {
        for (const Press& p : presses) {
            if (p.key.empty()) {
                host.ScheduleBreak(p.tick, BreakKey::CtrlC);
            } else {
                host.ScheduleKey(p.tick, p.key);
            }
        }
    }
};

// The start-up pauses cut short by a key each; the title is up by tick 60.
const std::vector<Press> ToTitle = {{5, "x"}, {6, "y"}};

// Every run ends here, by an action of the host.
constexpr int Stopped = 77;

TEST_F(MachineKeyWaitTest, WaitingScreensRestUntilAKeyAndTakeItAtOnce) {
    struct Case {
        const char* screen;
        std::vector<Press> reach;  // after ToTitle
        // Keys that the screen reads and that leave it where it is.
        std::vector<Press> meanwhile;
        std::string leave;  // the key that leaves the screen
    };
    // The screen is reached and drawn by tick 400; it is watched from 500 to
    // the leaving key some 18 minutes later.
    constexpr double Watch = 500, Leave = 20500;
    const Case cases[] = {
        {"title menu", {}, {}, "2"},
        {"title menu, sound switched", {}, {{900, "S"}, {1000, "S"}}, "1"},
        {"title menu, keys it ignores",
         {},
         {{900, "s"}, {1000, Esc}, {1100, std::string("\0H", 2)}},
         "2"},
        {"title menu, Ctrl-C held by the guard", {}, {{900, ""}}, "1"},
        {"high-score screen", {{100, "2"}}, {}, "x"},
        {"level choice", {{100, "1"}}, {}, "5"},
        {"level choice, keys that are no level", {{100, "1"}}, {{900, "0"}, {1000, "x"}}, "9"},
        {"name field", {{100, "1"}, {110, "1"}, {130, Esc}}, {}, "Z"},
        {"name field, letters typed",
         {{100, "1"}, {110, "1"}, {130, Esc}},
         {{900, "A"}, {1000, "B"}, {1100, "\b"}},
         Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        host = VirtualHost();
        SetUp();
        Schedule(ToTitle);
        Schedule(c.reach);
        long long wakesAtWatch = -1, wakesAtLeave = -1;
        uint32_t versionAtLeave = 0;
        int queuedAfter = -1;
        bool changedAfter = false;
        host.ScheduleAction(Watch, [&] { wakesAtWatch = host.wakes; });
        Schedule(c.meanwhile);
        // The action comes before the key of the same tick.
        host.ScheduleAction(Leave, [&] {
            wakesAtLeave = host.wakes;
            versionAtLeave = VgaVersion.load();
        });
        host.ScheduleKey(Leave, c.leave);
        host.ScheduleAction(Leave + 0.5, [&] {
            queuedAfter = MachineQueuedKeys();
            changedAfter = VgaVersion.load() != versionAtLeave;
            throw ProgramEnded{Stopped};
        });
        EXPECT_EQ(RunZymolt(host, 12 * 3600.0, ""), Stopped);

        // Each key or action of the host wakes the program at most twice (on a
        // virtual clock: at the tick before it, then at the key itself) and a
        // key that draws once more, for the tick after it; the 20,000 ticks of
        // waiting wake it not at all.
        const auto events = static_cast<long long>(c.meanwhile.size()) + 1;
        ASSERT_GE(wakesAtWatch, 0);
        EXPECT_LE(wakesAtLeave - wakesAtWatch, 3 * events);
        // The leaving key was taken at its tick: half a tick later the queue
        // is empty and the next screen is being drawn.
        EXPECT_EQ(queuedAfter, 0);
        EXPECT_TRUE(changedAfter);
    }
}

TEST_F(MachineKeyWaitTest, AGameWakesNoMoreThanOncePerTick) {
    // No one plays: the pieces rise until the well is full.  Over 100 ticks
    // of a game the program reads the clock at every tick, and the host
    // wakes once for each (sound off: no tone waits besides).
    for (const int level : {1, 9}) {
        SCOPED_TRACE(level);
        host = VirtualHost();
        SetUp();
        Schedule(ToTitle);
        Schedule({{100, "1"}, {110, std::to_string(level)}});
        long long wakesAtStart = -1, wakesAtEnd = -1;
        host.ScheduleAction(120, [&] { wakesAtStart = host.wakes; });
        host.ScheduleAction(220, [&] {
            wakesAtEnd = host.wakes;
            throw ProgramEnded{Stopped};
        });
        EXPECT_EQ(RunZymolt(host, 12 * 3600.0, "/Q"), Stopped);
        ASSERT_GE(wakesAtStart, 0);
        EXPECT_GE(wakesAtEnd - wakesAtStart, 99);
        EXPECT_LE(wakesAtEnd - wakesAtStart, 101);
    }
}

}  // namespace
