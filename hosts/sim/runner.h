// The zymolt-sim command: its options and one whole run of the program on a
// virtual host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SimOptions {
    std::string dir;     // empty: stay in the current directory
    std::string script;  // empty: no input
    std::vector<float> randomFractions;
    bool seedGiven = false;
    uint64_t seed = 0;
    double startSecondsOfDay = 12 * 3600.0;
    double maxTicks = 200000;
    double maxSeconds = 0;       // real time; 0: no limit
    std::string tonesFile;       // empty: no tone list
    std::string recordFile;      // empty: no recording
    std::string replayFile;      // empty: the script's keys
    std::string resultsFile;     // empty: no results; "-": standard output
    std::string finalTableFile;  // empty: none
    bool startTimeGiven = false;
    bool maxTicksGiven = false;
    std::vector<std::string> tail;
    bool help = false;
};

// One option of zymolt-sim: its name, the word for its value in the usage
// text (none for an option without a value) and its explanation there.
struct SimOptionInfo {
    const char* name;
    const char* value;
    const char* help;
};
// Every option, in the order of the usage text.
extern const SimOptionInfo SimOptionList[];
extern const size_t SimOptionCount;
// The option of that name ("--dir"), or nullptr.
const SimOptionInfo* FindSimOption(const std::string& name);

// The usage text (--help): the synopsis, then every option with its
// explanation.  The synopsis alone is its first lines.
std::string SimSynopsis();
std::string SimUsage();

// Reads the arguments after the program name.  False with `error` set when
// they are wrong.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// Parsers of single option values (false when the text is not one).
bool ParseStartTime(const std::string& text, double& secondsOfDay);

// Exit status of the runner's own failures (usage, script, output files).
constexpr int SimUsageStatus = 2;
// Exit status of a run stopped by --max-seconds.
constexpr int SimTimeLimitStatus = 125;

// zymolt-sim itself: returns the exit status.
int SimMain(int argc, char** argv);
