/*
 * Builds a text report of the games played in one run by watching which files the program opens.
 * StartGameReport clears the shared state (inGame, games, report) and passes Opened to
 * MachineWatchFileOpens. Opened starts a game when a LEVEL….PIC file is opened outside a game, and
 * it reports the game when ZYMOLT.DA3 is opened during one. Each report line takes its figures
 * from LastGameFigures and is followed by the high-score table read from ZYMOLT.DA4.
 * FinishGameReport stops the watching, reports a game that is still open as not finished, and
 * returns the text.
 */
#include "hosts/sim/game_report.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "machine/replay.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

// True from a game's first level picture until the table picture; games counts the games begun and
// so numbers them from 1.
bool inGame = false;
int games = 0;
std::string report;

// Upper-cases ASCII letters only, so "level1.pic" becomes "LEVEL1.PIC"; all other bytes are left
// as they are.
std::string Capitals(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

// Only spaces are removed, not tabs; a text that is empty or all spaces gives "".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The high-score table of the current folder (found by name in any case, as
// the program finds it), one place a line.
std::string TableText() {
    fs::path table = "ZYMOLT.DA4";
    std::error_code ec;
    if (!fs::exists(table, ec)) {
        // An error while reading the folder ends the scan silently; if several names match, the
        // last one seen is used.
        for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
            if (Capitals(it->path().filename().string()) == "ZYMOLT.DA4") table = it->path();
        }
    }
    std::ifstream in(table, std::ios::binary);
    if (!in) return "  (no high-score table)\n";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Lines end at CR; an LF after it is skipped; a byte 26 ends the data.
    std::vector<std::string> lines;
    std::string line;
    // Reading stops after 40 lines, which is ten places of four lines each: name, score, level and
    // rows.
    for (size_t i = 0; i < bytes.size() && bytes[i] != 26 && lines.size() < 40; ++i) {
        if (bytes[i] == '\r') {
            lines.push_back(line);
            line.clear();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += bytes[i];
        }
    }
    // Keeps a last line that has no CR after it, if there is still room.
    if (!line.empty() && lines.size() < 40) lines.push_back(line);
    std::string text;
    for (size_t place = 0; place * 4 + 3 < lines.size(); ++place) {
        char head[32];
        // The place number is right-aligned in two columns, so place 1 prints as "   1  ".
        std::snprintf(head, sizeof head, "  %2zu  ", place + 1);
        text += head + lines[place * 4] + "  score " + Trimmed(lines[place * 4 + 1]) + ", level " +
                Trimmed(lines[place * 4 + 2]) + ", rows " + Trimmed(lines[place * 4 + 3]) + "\n";
    }
    // A short table is noted with its line count; an empty file reports "0 lines".
    if (lines.size() < 40)
        text += "  (the table has only " + std::to_string(lines.size()) + " lines)\n";
    return text;
}

void ReportGame(bool finished) {
    int32_t score = 0;
    int16_t lines = 0, level = 0;
    LastGameFigures(score, lines, level);
    report += "Game " + std::to_string(games) + (finished ? "" : " (not finished)") + ": score " +
              std::to_string(score) + ", rows " + std::to_string(lines) + ", level " +
              std::to_string(level) + "\n";
    report += "High scores after game " + std::to_string(games) + ":\n" + TableText();
}

void Opened(const std::string& name) {
    const std::string capitals = Capitals(name);
    // A second level picture during a game does not count it again; the size check protects the
    // ".PIC" comparison.
    if (!inGame && capitals.rfind("LEVEL", 0) == 0 && capitals.size() > 4 &&
        capitals.compare(capitals.size() - 4, 4, ".PIC") == 0) {
        inGame = true;
        ++games;
    } else if (inGame && capitals == "ZYMOLT.DA3") {
        inGame = false;
        ReportGame(true);
    }
}

}  // namespace

void StartGameReport() {
    inGame = false;
    games = 0;
    report.clear();
    // Must be called before the run; otherwise no open is seen and no game is counted.
    MachineWatchFileOpens(Opened);
}

std::string FinishGameReport() {
    // The watch is removed first so that Opened cannot change the report after it is returned.
    MachineWatchFileOpens(nullptr);
    if (inGame) ReportGame(false);
    inGame = false;
    if (games == 0) report += "No game was played.\n";
    return report;
}
