// The command-line switches and the machine report.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/host.h"
#include "shell/shell.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

namespace {

// The rows the /? switch prints, in this order; RecognitionTable expects them at the top whenever
// a tail holds "/?".
const std::vector<std::string> HelpLines = {
    "Slash (/) commands listed below:",
    "",
    "I        = System information",
    "Q        = Quiet Mode (Sounds Off.  'S' key toggles sound in game.)",
    "",
    "Example:",
    "ZYMOLT /Q   (Runs program without sounds.)",
};
// Printed once after any help rows when the tail holds a q switch, and before any report.
const std::string QuietNotice = "Sounds are off.  Use 'S' key to toggle sounds on/off within game.";
// The report's lines as patterns: labels exact, values any number.
const std::vector<std::string> ReportPatterns = {
    "-= INFORMATION SPECS =-",
    "",
    "System:",
    "Est\\. CPU speed=-?[0-9]+Mhz",
    "Memory=-?[0-9]+",
    "Parallel=-?[0-9]+",
    "Serial=-?[0-9]+",
    "DOS\\(major\\)=-?[0-9]+",
    "CurrDrive=[A-Z]",
    "SmartDrive is (not )?in use\\.",
    "",
    "Screen:",
    "BIOS Mode=-?[0-9]+",
    "Screen Width=-?[0-9]+",
    "Active Page=-?[0-9]+",
};

// Each Run starts a fresh machine with the given command tail and drives only ProcessSwitches, so
// the printed rows come from the switch step alone.
class ShellSwitchesTest : public MachineTest {
  protected:
    // Runs the switch step for this command tail; returns the printed rows.
    std::vector<std::string> Run(const std::string& tail) {
        // 12 * 3600.0 starts the clock at noon, given as seconds of the day.
        MachineStart(host, 12 * 3600.0, tail);
        CreateGlobalTables();
        SoundOn = 7;  // neither value, so the step must set it
        // -1 from RunToEnd means the step returned without ending the program.
        EXPECT_EQ(RunToEnd(ProcessSwitches), -1);
        std::vector<std::string> rows;
        // Rows 1 up to the one above the cursor are the lines printed so far; the cursor row
        // itself is still empty.
        for (int r = 1; r < CursorRow(); ++r) rows.push_back(TextRow(r));
        return rows;
    }
};

// Checks the report block that starts at row `first`; regex_match needs each whole row to fit its
// pattern, not just a part of it.
void ExpectReport(const std::vector<std::string>& rows, size_t first) {
    ASSERT_GE(rows.size(), first + ReportPatterns.size());
    for (size_t i = 0; i < ReportPatterns.size(); ++i) {
        EXPECT_TRUE(std::regex_match(rows[first + i], std::regex(ReportPatterns[i])))
            << "line " << i + 1 << ": \"" << rows[first + i] << "\"";
    }
}

TEST_F(ShellSwitchesTest, RecognitionTable) {
    struct Case {
        std::string tail;
        bool help, quiet, info;
    };
    // A switch counts only when a slash comes right before its letter, in either case: "x/qz" and
    // "/quiet" both give q, while "q i ? -q \q" gives nothing.
    const std::vector<Case> cases = {
        {"", false, false, false},      {"/q", false, true, false},
        {"/Q", false, true, false},     {"x/qz", false, true, false},
        {"/quiet", false, true, false}, {"/info", false, false, true},
        {"/I", false, false, true},     {"/?", true, false, false},
        {"/?/q/i", true, true, true},   {"/I /q /?", true, true, true},
        {"  /Q", false, true, false},   {"q i ? -q \\q", false, false, false},
        {"/x /y", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("tail \"" + c.tail + "\"");
        const auto rows = Run(c.tail);
        EXPECT_EQ(SoundOn, c.quiet ? 0 : -1);
        // The three outputs always come in the order help, notice, report.
        std::vector<std::string> expected;
        if (c.help) expected.insert(expected.end(), HelpLines.begin(), HelpLines.end());
        if (c.quiet) expected.push_back(QuietNotice);
        // /i adds the report's 15 pattern rows after the help rows and the notice.
        ASSERT_EQ(rows.size(), expected.size() + (c.info ? ReportPatterns.size() : 0));
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i], expected[i]);
        if (c.info) ExpectReport(rows, expected.size());
    }
}

// /i alone prints only the report, so its 15 rows are the whole output. The heading row is skipped
// because it starts with '-' and has spaces after its '='.
TEST_F(ShellSwitchesTest, ReportValuesHaveNoSpaces) {
    const auto rows = Run("/i");
    ASSERT_EQ(rows.size(), 15u);
    for (const auto& row : rows) {
        const auto eq = row.find('=');
        if (eq != std::string::npos && row.front() != '-') {
            EXPECT_EQ(row.find(' ', eq), std::string::npos) << row;
        }
    }
    // The program has not changed the start-up text screen yet.
    EXPECT_EQ(rows[12], "BIOS Mode=3");
    EXPECT_EQ(rows[13], "Screen Width=80");
    EXPECT_EQ(rows[14], "Active Page=0");
}

}  // namespace
