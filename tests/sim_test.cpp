// The headless runner: its script format, its option parsing, what it writes
// (code page 437 text, JSON, PNG, tones) and whole runs of the executable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "hosts/sim/runner.h"
#include "hosts/sim/script.h"
#include "hosts/sim/snapshot.h"
#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/lowlevel.h"
#include "machine/vga.h"
#include "tests/support/machine_fixture.h"

using namespace std::string_literals;

// ---- Script lines ----------------------------------------------------------

TEST(SimScript, GoodLines) {
    // One script line and the event it must parse to.
    struct Case {
        std::string line;
        double tick;
        ScriptAction action;
        std::string text;
    };
    // Ticks may have a fraction or start with a point, and key names ignore case. After the
    // action, '#' starts a comment, but "key #" names the key itself and a trailing CR is dropped.
    // "type" keeps everything after its one space, '#' included, and turns UTF-8 into code page
    // 437 bytes. Extended keys such as Up become a zero byte followed by a second code.
    const Case cases[] = {
        {"0 key a", 0, ScriptAction::Key, "a"},
        {"12.5 key Enter", 12.5, ScriptAction::Key, "\r"},
        {".5 key esc", 0.5, ScriptAction::Key, "\x1b"},
        {"  7\tkey   Up   # push the piece", 7, ScriptAction::Key, "\0\x48"s},
        {"3 key #", 3, ScriptAction::Key, "#"},
        {"3 key S", 3, ScriptAction::Key, "S"},
        {"3 key 1\r", 3, ScriptAction::Key, "1"},
        {"4 key CtrlC", 4, ScriptAction::CtrlC, ""},
        {"4 key ctrlbreak", 4, ScriptAction::CtrlBreak, ""},
        {"5 type hello world", 5, ScriptAction::Type, "hello world"},
        {"5 type  two  spaces # kept", 5, ScriptAction::Type, " two  spaces # kept"},
        {"5 type caf\xc3\xa9", 5, ScriptAction::Type, "caf\x82"},
        {"6 shot out/title.png", 6, ScriptAction::Shot, "out/title.png"},
        {"6 cells grid.json # after the title", 6, ScriptAction::Cells, "grid.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptEvent event;
        std::string error;
        // The stream message shows the parser's own error text if the line is rejected.
        ASSERT_EQ(ParseScriptLine(c.line, event, error), LineResult::Event) << error;
        EXPECT_EQ(event.tick, c.tick);
        EXPECT_EQ(event.action, c.action);
        EXPECT_EQ(event.text, c.text);
    }
}

// Blank or whitespace-only lines, tab and CR included, and lines whose first non-blank is '#' give
// Nothing. This holds even when the commented text would itself be a valid event.
TEST(SimScript, EmptyAndCommentLinesAreNothing) {
    for (const std::string line : {"", "   ", "\t\r", "# a comment", "   # indented 5 key a"}) {
        ScriptEvent event;
        std::string error;
        EXPECT_EQ(ParseScriptLine(line, event, error), LineResult::Nothing) << line;
    }
}

// Every line must give Error together with a non-empty message, so the runner always has something
// to report.
TEST(SimScript, BadLinesAreErrors) {
    const char* const lines[] = {
        "key a",                 // no tick
        "-1 key a",              // negative tick
        "1e3 key a",             // no exponents
        "1.2.3 key a",           // two points
        ". key a",               // no digits
        "10",                    // no action
        "10 # comment",          // still no action
        "10 press a",            // unknown action
        "10 Key a",              // actions are lower case
        "10 key",                // no key
        "10 key Escape",         // unknown key name
        "10 key ab",             // two characters
        "10 key a b",            // trailing word
        "10 key F13",            // no such function key
        "10 type",               // nothing to type
        "10 type ",              // nothing after the one space
        "10 type \xff\xfe",      // not UTF-8
        "10 type \xe2\x82\xac",  // a character code page 437 lacks (euro sign)
        "10 shot",               // no file
        "10 cells a.json b",     // trailing word
    };
    for (const char* line : lines) {
        ScriptEvent event;
        std::string error;
        EXPECT_EQ(ParseScriptLine(line, event, error), LineResult::Error) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// Names map to the texts PollKey returns: one byte for plain keys, or a zero byte and a code for
// extended keys. F11 and F12 do not continue the F1 to F10 run of codes. Name matching ignores
// case ("DEL"), and a single character, UTF-8 included, gives its code page 437 byte.
TEST(SimScript, KeyNamesGiveThePollKeyTexts) {
    const std::pair<const char*, std::string> cases[] = {
        {"Esc", "\x1b"},      {"Enter", "\r"},     {"Backspace", "\b"},      {"Tab", "\t"},
        {"Space", " "},       {"Up", "\0\x48"s},   {"Down", "\0\x50"s},      {"Left", "\0\x4b"s},
        {"Right", "\0\x4d"s}, {"Home", "\0\x47"s}, {"End", "\0\x4f"s},       {"PgUp", "\0\x49"s},
        {"PgDn", "\0\x51"s},  {"Ins", "\0\x52"s},  {"Del", "\0\x53"s},       {"F1", "\0\x3b"s},
        {"F10", "\0\x44"s},   {"F11", "\0\x85"s},  {"F12", "\0\x86"s},       {"DEL", "\0\x53"s},
        {"z", "z"},           {"Z", "Z"},          {"\xe2\x96\x88", "\xdb"},  // full block
    };
    for (const auto& [name, text] : cases) {
        std::string keyText;
        ASSERT_TRUE(KeyTextFromName(name, keyText)) << name;
        EXPECT_EQ(keyText, text) << name;
    }
    std::string keyText;
    // Ctrl-C is a separate action rather than a key text, so it is not a key name.
    EXPECT_FALSE(KeyTextFromName("CtrlC", keyText));
    EXPECT_FALSE(KeyTextFromName("", keyText));
}

// Events keep their file order, so the tick-5 line stays after the tick-10 line. Each event
// records its 1-based source line, and blank and comment lines are counted in that numbering.
TEST(SimScript, WholeScriptKeepsOrderAndNamesTheBadLine) {
    std::istringstream good("# start\n10 key 1\n\n5 type ab\n20 shot a.png\n");
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(good, events, error)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].line, 2);
    EXPECT_EQ(events[1].line, 4);
    EXPECT_EQ(events[2].action, ScriptAction::Shot);

    // Parsing stops at the first bad line, and the error starts with that line's number.
    std::istringstream bad("10 key 1\n11 key 2\n12 kee 3\n13 key 4\n");
    events.clear();
    EXPECT_FALSE(ParseScript(bad, events, error));
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
}

// ---- Options ---------------------------------------------------------------

TEST(SimOptionsTest, ValuesAndCommandTail) {
    // Values may follow as "--seed=42" or as the next argument. A non-option such as "/Q" joins
    // the tail, and everything after "--" joins it too, even "--dir".
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimOptions(
        {"--dir", "game", "/Q", "--seed=42", "--random", "0,0.5,.999", "--start-time", "23:59:30",
         "--max-ticks", "900", "--max-seconds", "2.5", "--tones", "t.txt", "--", "--dir", "/I"},
        o, error))
        << error;
    EXPECT_EQ(o.dir, "game");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.randomFractions, (std::vector<float>{0.0f, 0.5f, 0.999f}));
    // 23:59:30 gives 82800 + 3540 + 30 = 86370 seconds.
    EXPECT_EQ(o.startSecondsOfDay, 23 * 3600 + 59 * 60 + 30);
    EXPECT_EQ(o.maxTicks, 900);
    EXPECT_EQ(o.maxSeconds, 2.5);
    EXPECT_EQ(o.tonesFile, "t.txt");
    EXPECT_EQ(o.tail, (std::vector<std::string>{"/Q", "--dir", "/I"}));
}

TEST(SimOptionsTest, BadOptionsAreRejected) {
    // Random fractions must lie in [0, 1) after conversion to float, and a trailing comma leaves
    // an empty item. The seed must fit an unsigned 64-bit value, and 2^64 does not. Tick and
    // second limits must be positive, and seconds may not exceed one day. A start time needs
    // exactly three fields, with hours below 24 and minutes and seconds below 60.
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},
        {"--dir"},
        {"--dir="},
        {"--random", "1"},
        {"--random", "0.5,"},
        {"--random", "-0.1"},
        {"--random", "0.99999999"},  // 1 as a single
        {"--random", "nan"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "12x"},
        {"--max-ticks", "0"},
        {"--max-ticks", "lots"},
        {"--max-seconds", "0"},
        {"--max-seconds", "-1"},
        {"--max-seconds", "soon"},
        {"--max-seconds", "86401"},
        {"--start-time", "24:00:00"},
        {"--start-time", "12:60:00"},
        {"--start-time", "12:00"},
        {"--start-time", "12:00:60"},
        {"--start-time", "1:2:3:4"},
    };
    for (const auto& args : cases) {
        SimOptions o;
        std::string error;
        // The message names the first and last argument of the failing case.
        EXPECT_FALSE(ParseSimOptions(args, o, error)) << args[0] << " " << args.back();
        EXPECT_FALSE(error.empty());
    }
}

// The guide (docs/zymolt-sim.md) shows the synopsis as --help prints it and
// has a row for every option, in the list's order.
TEST(SimOptionsTest, TheGuideListsEveryOption) {
    // ZYMOLT_SOURCE_DIR points at the source tree, so the test reads the guide where it is kept,
    // not from the build folder.
    std::ifstream in(std::string(ZYMOLT_SOURCE_DIR) + "/docs/zymolt-sim.md");
    ASSERT_TRUE(in);
    std::stringstream guide;
    guide << in.rdbuf();

    std::string synopsis;
    std::istringstream lines(SimSynopsis());
    // Each synopsis line must appear in the guide indented four spaces, as a Markdown code block.
    for (std::string line; std::getline(lines, line);) synopsis += "    " + line + "\n";
    EXPECT_NE(guide.str().find(synopsis), std::string::npos)
        << "docs/zymolt-sim.md should show the synopsis as:\n"
        << synopsis;

    std::vector<std::string> rows, expected;
    std::istringstream guideLines(guide.str());
    for (std::string line; std::getline(guideLines, line);) {
        // A table row is any line starting "| `--"; only its first cell, up to and including the
        // closing backtick, is kept.
        if (line.rfind("| `--", 0) == 0) rows.push_back(line.substr(0, line.find("` |") + 1));
    }
    // The expected cells come from SimOptionList: the name, plus its value placeholder when it has
    // one. Comparing the vectors checks both which rows exist and their order.
    for (size_t i = 0; i < SimOptionCount; ++i) {
        const SimOptionInfo& option = SimOptionList[i];
        std::string row = "| `" + std::string(option.name);
        if (option.value != nullptr) row += " " + std::string(option.value);
        expected.push_back(row + "`");
    }
    EXPECT_EQ(rows, expected);
}

TEST(SimOptionsTest, StartTimes) {
    double s = 0;
    ASSERT_TRUE(ParseStartTime("00:00:00", s));
    EXPECT_EQ(s, 0);
    // Hours may have one digit and seconds a fraction: 9:05:07.5 gives 32400 + 300 + 7.5 =
    // 32707.5.
    ASSERT_TRUE(ParseStartTime("9:05:07.5", s));
    EXPECT_EQ(s, 9 * 3600 + 5 * 60 + 7.5);
    ASSERT_TRUE(ParseStartTime("23:59:59.9", s));
    // The sum is done in floating point, so the comparison allows a last-bit difference.
    EXPECT_DOUBLE_EQ(s, 86399.9);
}

// ---- Code page 437 ---------------------------------------------------------

TEST(SimCp437, CodesToUtf8) {
    // Code 0 becomes a plain space, while the other control codes and 0x7f become their display
    // symbols.
    const std::pair<unsigned char, const char*> cases[] = {
        {0x00, " "},      {0x01, "\u263a"}, {0x0d, "\u266a"}, {'A', "A"},       {'~', "~"},
        {0x7f, "\u2302"}, {0x80, "\u00c7"}, {0x9e, "\u20a7"}, {0xb3, "\u2502"}, {0xdb, "\u2588"},
        {0xe1, "\u00df"}, {0xeb, "\u03b4"}, {0xfe, "\u25a0"}, {0xff, "\u00a0"},
    };
    for (const auto& [code, utf8] : cases) {
        EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(code))), utf8) << int(code);
    }
    // Longer strings convert byte by byte.
    EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb"), "\u2554\u2550\u2557");
}

TEST(SimCp437, EveryCodeComesBackFromUtf8) {
    // The loop starts at 1 because code 0 turns into a space, and a space converts back to 32, not
    // 0.
    for (int code = 1; code < 256; ++code) {
        const std::string original(1, static_cast<char>(code));
        std::string back;
        ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(original), back)) << code;
        // ASCII control codes come back as themselves; the symbols shown for
        // them come back as the same codes.
        EXPECT_EQ(back, original) << code;
    }
    std::string out;
    // Each of these malformed or unmappable inputs must fail instead of giving some byte.
    EXPECT_FALSE(Utf8ToCp437("\xc3", out));              // cut short
    EXPECT_FALSE(Utf8ToCp437("\xc0\x80", out));          // overlong
    EXPECT_FALSE(Utf8ToCp437("\xed\xa0\x80", out));      // surrogate
    EXPECT_FALSE(Utf8ToCp437("\xf0\x9f\x98\x80", out));  // not in the code page
}

// A fresh Vga gives an empty string. Trailing spaces are cut from each row and empty rows at the
// end are dropped, but an empty row between rows with text is kept.
TEST(SimCp437, FinalTextScreenTrimsRowsAndDropsTrailingEmptyOnes) {
    Vga v;
    EXPECT_EQ(FinalTextScreen(v), "");
    std::memcpy(v.textChar[0], "Hello  ", 7);
    v.textChar[2][3] = 0xdb;
    v.textChar[2][79] = 'x';
    v.textChar[5][10] = ' ';  // a space alone is empty
    // Row 3 keeps its inner spaces: 3 spaces, the block, 75 spaces and x fill all 80 columns.
    const std::string expected = "Hello\n\n   \u2588" + std::string(75, ' ') + "x\n";
    EXPECT_EQ(FinalTextScreen(v), expected);
}

// ---- JSON and snapshots ----------------------------------------------------

TEST(SimSnapshot, JsonStringsAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {"\x01\x1f\x7f"s, "\"\\u0001\\u001f\\u007f\""},
        {"\u2588\u00e9", "\"\u2588\u00e9\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

class SimSnapshotMachine : public MachineTest {};

// Uses a local Vga rather than the machine's, so the JSON comes only from the cells set here.
TEST_F(SimSnapshotMachine, TextModeCells) {
    Vga v;
    v.textChar[0][0] = '"';
    v.textAttr[0][0] = 0x1e;  // yellow on blue: colour 14
    v.textChar[0][1] = 0xdb;
    v.textAttr[0][1] = 0x07;
    v.cursorRow = 3;
    v.cursorColumn = 9;
    const std::string json = CellsJson(v);
    // The cursor is written as [row, column].
    EXPECT_EQ(json.rfind("{\"mode\": 0,\n \"cursor\": [3, 9],", 0), 0u) << json;
    // The quote is escaped, the block byte becomes UTF-8, and the row is padded to 80 columns: 2 +
    // 78.
    EXPECT_NE(json.find("  \"\\\"\u2588" + std::string(78, ' ') + "\",\n"), std::string::npos);
    // Each cell's colour is the low half of its attribute: 0x1e gives 14 and 0x07 gives 7.
    EXPECT_NE(json.find("  [14, 7, 0, 0,"), std::string::npos);
}

// In mode 13 the cells are read back from the pixels, 40 to a row of 8-pixel-wide cells.
TEST_F(SimSnapshotMachine, GraphicsCellsAreRecognised) {
    ASSERT_EQ(RunToEnd([] {
                  SetScreenMode(13);
                  MoveCursor(2, 1);
                  SetColour(14);
                  PrintLine("A*");
                  // x = 41 and 42 fall in column 41 / 8 = 5 counted from 0, and y = 1 falls in the
                  // top cell row.
                  SetPixel(8 * 5 + 1, 1, 3);  // a stray pixel: cell (1, 6)
                  SetPixel(8 * 5 + 2, 1, 4);
              }),
              -1);
    const std::string json = CellsJson(vga);
    EXPECT_EQ(json.rfind("{\"mode\": 13,", 0), 0u);
    // A cell whose pixels match no glyph shows as U+FFFD: 5 spaces, the mark and 34 spaces make 40
    // columns.
    EXPECT_NE(json.find("  \"     \uFFFD" + std::string(34, ' ') + "\",\n"), std::string::npos)
        << json;
    EXPECT_NE(json.find("  \"A*" + std::string(38, ' ') + "\",\n"), std::string::npos);
    // That unmatched cell has colour -1, while blank cells have colour 0.
    EXPECT_NE(json.find("  [0, 0, 0, 0, 0, -1, 0,"), std::string::npos);
    EXPECT_NE(json.find("  [14, 14, 0,"), std::string::npos);
}

// Each tone becomes start, frequency and duration, separated by tabs, with start and duration to
// four decimals.
TEST(SimSnapshot, ToneLinesHaveFourDecimals) {
    EXPECT_EQ(ToneLines({{0, 50, 0.1}, {12.25, 2037, 0.5}}),
              "0.0000\t50\t0.1000\n12.2500\t2037\t0.5000\n");
}

// ---- The virtual host's timetable --------------------------------------------

class SimHost : public MachineTest {};

TEST_F(SimHost, PressesBeyondTheFifteenKeyQueueAreLost) {
    // All 26 presses fall due while the program is not reading: as in the
    // PC's keyboard buffer, the queue keeps the first 15.
    host.ScheduleText(2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The "!" falls due after the program has begun reading, so it finds room in the queue.
    host.ScheduleKey(20, "!");
    std::string typed;
    ASSERT_EQ(RunToEnd([&] {
                  WaitTicks(5);
                  // An empty poll rests until the next tick.
                  for (int polls = 0; host.Now() < 50; ++polls) {
                      // The cap makes the test fail, not hang, if an empty PollKey never moves the
                      // clock.
                      ASSERT_LT(polls, 100) << "the clock does not move";
                      typed += PollKey();
                  }
              }),
              -1);
    EXPECT_EQ(typed, "ABCDEFGHIJKLMNO!");
}

// The 5.5-tick action runs inside the 10-tick wait and sees the clock at exactly 5.5, so a wait
// stops at each due action before it reaches its end.
TEST_F(SimHost, ActionsRunAtTheFirstWaitAtOrAfterTheirTick) {
    double seen = -1;
    host.ScheduleAction(5.5, [&] { seen = host.Now(); });
    ASSERT_EQ(RunToEnd([] { WaitTicks(10); }), -1);
    EXPECT_EQ(seen, 5.5);
}

// With the guard, a break neither ends the program nor reaches PollKey. Without it, the run ends
// with status 130.
TEST_F(SimHost, BreakKeys) {
    struct Case {
        BreakKey key;
        bool guard;
        int status;       // -1: the program goes on
        std::string got;  // what PollKey returned meanwhile
    };
    const Case cases[] = {
        {BreakKey::CtrlC, true, -1, ""},
        {BreakKey::CtrlBreak, true, -1, ""},
        {BreakKey::CtrlC, false, 130, ""},
        {BreakKey::CtrlBreak, false, 130, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh host and a fresh machine state.
        host = VirtualHost{};
        SetUp();
        if (c.guard) InstallBreakGuard();
        host.ScheduleBreak(host.Now() + 1, c.key);
        std::string got;
        const int status = RunToEnd([&] {
            const double end = host.Now() + 5;
            for (int polls = 0; host.Now() < end; ++polls) {
                ASSERT_LT(polls, 100) << "the clock does not move";
                got += PollKey();
            }
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(got, c.got);
        // Removing the guard keeps it from carrying over into the unguarded cases that follow.
        if (c.guard) RemoveBreakGuard();
    }
}

// ---- Whole runs of zymolt-sim ------------------------------------------------

TEST(SimRun, HelpAndUsageErrors) {
    // --help exits 0 with the usage on standard output. Usage errors exit 2 with the usage on
    // standard error and nothing on standard output.
    SimResult help = RunSim({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: zymolt-sim"), std::string::npos);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"--random", "1"}, {"--seed"}}) {
        SimResult r = RunSim(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("usage: zymolt-sim"), std::string::npos) << args[0];
        EXPECT_EQ(r.out, "");
    }
}

TEST(SimRun, MalformedScriptStopsBeforeTheProgramStarts) {
    ScratchDir dir;
    SimResult r = RunSim({"--tones", "tones.txt"}, "1 key a\n2 shot x.png\n3 tipe b\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tones.txt"));

    // A missing script file or game folder also gives status 2, and the error names the folder.
    r = RunSim({"--script", "no-such-script.txt"});
    EXPECT_EQ(r.status, 2);
    r = RunSim({"--dir", "no-such-folder"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no-such-folder"), std::string::npos);
}

// An empty scratch folder gives a run with no game files.
TEST(SimRun, TheFinalTextScreenGoesToStandardOutput) {
    // Whatever the program shows when its files are missing, it ends in the
    // text screen: rows trimmed, ending in a line break.
    ScratchDir dir;
    SimResult r = RunSim({});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.out.find(" \n"), std::string::npos);
    // Twenty-five line breaks in a row would mean blank trailing rows had been kept.
    EXPECT_EQ(r.out.find("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"), std::string::npos);
}

// --dir changes where the program runs, but shot, cells and tones paths are taken from the
// starting folder. Hitting the 10-tick limit gives status 124. Events due by then are written and
// later ones are not, and the tones file is written anyway.
TEST(SimRun, OutputsLandInTheStartingFolderAndTonesSurviveATimeout) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "run");
    SimResult r = RunSim({"--dir", "run", "--max-ticks", "10", "--tones", "tones.txt"},
                         "2 shot screen.png\n2 cells screen.json\n500 shot late.png\n");
    EXPECT_EQ(r.status, 124);
    EXPECT_NE(r.err.find("10 ticks"), std::string::npos) << r.err;

    const std::string png = dir.Read("screen.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Text mode: 640 x 400 in the header.
    EXPECT_EQ(png.substr(16, 8), "\0\0\x02\x80\0\0\x01\x90"s);

    const std::string json = dir.Read("screen.json");
    EXPECT_EQ(json.rfind("{\"mode\": 0,", 0), 0u) << json;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "tones.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "late.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "run" / "screen.png"));
}

// Status 125 marks the real-time limit. The 5-second bound checks that the stop comes soon after
// the half second.
TEST(SimRun, TheRealTimeLimitStopsARunTheTickLimitWouldNot) {
    // The title waits for a key that never comes: ticks fly by, but a
    // trillion of them take far longer than half a second.
    ScratchDir dir;
    CopyGameFolder(dir.path());
    const auto start = std::chrono::steady_clock::now();
    SimResult r = RunSim({"--max-ticks", "1000000000000", "--max-seconds", "0.5", "/Q"},
                         "1 key Space\n2 key Space\n");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, 125);
    EXPECT_NE(r.err.find("zymolt-sim: the program did not end within 0.5 seconds of real time"),
              std::string::npos)
        << r.err;
    EXPECT_LT(took.count(), 5);
}

// A shot that cannot be written ends the run with status 2, and the error names the path.
TEST(SimRun, UnwritableShotEndsTheRunAsARunnerFailure) {
    ScratchDir dir;
    SimResult r = RunSim({"--max-ticks", "100"}, "1 shot no-such-folder/screen.png\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no-such-folder/screen.png"), std::string::npos) << r.err;
}

// A Ctrl-C at tick 0 ends the run with status 130 and names Ctrl-C on standard error.
TEST(SimRun, CtrlCWithoutTheGuardInterrupts) {
    // Right at the start, before the program could install its guard.
    ScratchDir dir;
    SimResult r = RunSim({}, "0 key CtrlC\n");
    EXPECT_EQ(r.status, 130);
    EXPECT_NE(r.err.find("Ctrl-C"), std::string::npos);
}
