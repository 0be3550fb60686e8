/*
 * Holds the option table of zymolt-sim and builds both the usage text and the argument parser from
 * it. SimOptionList drives FindSimOption, SimSynopsis and SimUsage, so a change to an option's
 * name or value word changes the help and the parsing together. ParseSimOptions sorts each word
 * into the command tail, the "--" separator, --help, or an option that takes a value. It looks
 * each such option up in the table and then calls SetSimOption, which checks the value and stores
 * it in SimOptions. The Given flags record what was set on the command line, and these flags are
 * used for the replay checks made after all words are read.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/sim/runner.h"
#include "hosts/sim/script.h"

namespace {

// The longest --max-seconds: a day.
constexpr double MaxRealSeconds = 86400;

// --help is the only entry with no value word, so the synopsis leaves it out and "--help=x" is
// refused as an unknown option.
const char* const HelpOption = "--help";

// The column at which the usage text explains each option.
constexpr size_t HelpColumn = 24;
// The width the usage text's first lines wrap at.
constexpr size_t UsageWidth = 78;

const char* const UsageEnd =
    "Words that are not options, and everything after --, form the program's\n"
    "command tail.  When the program ends in text mode its screen is written to\n"
    "standard output; the exit status is the program's.\n";

bool ParseWholeNumber(const std::string& text, uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars for an unsigned type accepts no sign or leading space; text left over, empty text
    // or a value above the uint64_t range makes this false.
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

// Every option of zymolt-sim, in the order of its usage text.  The usage text
// is made from this list, and a test checks docs/zymolt-sim.md against it.
// An explanation's further lines continue under its first.
const SimOptionInfo SimOptionList[] = {
    {"--dir", "DIR", "the program's current directory (default: this one)"},
    {"--script", "FILE",
     "input script, one `TICK ACTION [ARG]` a line:\n"
     "  key K, type TEXT, shot FILE.png, cells FILE.json"},
    {"--random", "LIST",
     "comma-separated values in [0, 1) that the random\n"
     "generator hands out first"},
    {"--seed", "N", "seed of the random generator after them"},
    {"--start-time", "HH:MM:SS", "time of day at the start (default 12:00:00)"},
    {"--max-ticks", "N", "stop with status 124 after N ticks (default 200000)"},
    {"--max-seconds", "S",
     "stop with status 125 after S seconds of real time\n"
     "(default: no limit)"},
    {"--tones", "FILE", "write every tone: start tick, frequency, duration"},
    {"--record", "FILE", "record the session into FILE"},
    {"--replay", "FILE",
     "replay the recorded session in FILE instead of\n"
     "the script's keys, as fast as it goes"},
    {"--results", "FILE",
     "write every game's score, rows and level and the\n"
     "high-score table after it (- for standard output)"},
    {"--final-table", "FILE", "copy the high-score table as the run left it to FILE"},
    {HelpOption, nullptr, "this text"},
};
const size_t SimOptionCount = std::size(SimOptionList);

const SimOptionInfo* FindSimOption(const std::string& name) {
    for (const SimOptionInfo& option : SimOptionList) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

std::string SimSynopsis() {
    const std::string start = "usage: zymolt-sim";
    const std::string indent(start.size(), ' ');
    std::string text = start, line = start;
    auto add = [&](const std::string& item) {
        // If adding " item" would go past 78 columns, a new line is started, indented 17 spaces to
        // line up under "usage: zymolt-sim".
        if (line.size() + 1 + item.size() > UsageWidth) {
            text += "\n" + indent;
            line = indent;
        }
        text += " " + item;
        line += " " + item;
    };
    for (const SimOptionInfo& option : SimOptionList) {
        // Only options that take a value are listed, each shown as "[--name VALUE]".
        if (option.value != nullptr) add("[" + std::string(option.name) + " " + option.value + "]");
    }
    add("[--]");
    add("[command tail words...]");
    return text + "\n";
}

std::string SimUsage() {
    std::string text = SimSynopsis();
    text += "\nRuns the program headless on a virtual clock, with input from a script.\n\n";
    for (const SimOptionInfo& option : SimOptionList) {
        std::string left = "  " + std::string(option.name);
        if (option.value != nullptr) left += " " + std::string(option.value);
        // The padding goes to column 24 and always leaves at least one space; "  --start-time
        // HH:MM:SS" is 23 characters and is padded to 24.
        left.resize(std::max(left.size() + 1, HelpColumn), ' ');
        text += left;
        for (const char* c = option.help; *c != '\0'; ++c) {
            text += *c;
            // Each further line of an explanation is indented to column 24, under its first line.
            if (*c == '\n') text += std::string(HelpColumn, ' ');
        }
        text += "\n";
    }
    return text + "\n" + UsageEnd;
}

bool ParseStartTime(const std::string& text, double& secondsOfDay) {
    const size_t first = text.find(':');
    // Two colons are required; with fewer, second is npos and the text is refused.
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos) return false;
    const std::string hh = text.substr(0, first);
    const std::string mm = text.substr(first + 1, second - first - 1);
    const std::string ss = text.substr(second + 1);
    uint64_t h = 0, m = 0;
    double s = 0;
    // The count of digits before any '.'; with no '.' find gives npos, and the min gives the whole
    // length.
    const size_t secondDigits = std::min(ss.find('.'), ss.size());
    // Hours and minutes may have one or two digits and seconds one or two before an optional
    // fraction, so "7:05:30.5" is accepted.
    if (hh.size() > 2 || mm.size() > 2 || secondDigits == 0 || secondDigits > 2 ||
        !ParseWholeNumber(hh, h) || !ParseWholeNumber(mm, m) || !ParseDecimal(ss, s))
        return false;
    if (h > 23 || m > 59 || s >= 60) return false;
    // Continuing the example: 7·3600 + 5·60 + 30.5 = 25530.5 seconds.
    secondsOfDay = static_cast<double>(h * 3600 + m * 60) + s;
    return true;
}

static bool ParseRandomList(const std::string& text, std::vector<float>& fractions) {
    std::vector<float> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0;
        if (!ParseDecimal(item, value)) return false;
        // The generator hands out singles: the value must stay below 1 as one.
        const auto single = static_cast<float>(value);
        // The check is written as a negation so that a NaN also fails it; 0.99999999 rounds to
        // 1.0f and is refused.
        if (!(single >= 0.0f && single < 1.0f)) return false;
        values.push_back(single);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The old list is replaced only when every item is valid, so a later --random replaces an
    // earlier one.
    fractions = std::move(values);
    return true;
}

// Sets the option `name` (an option with a value) from `value`; false with
// `error` set when the value is not one the option takes.
static bool SetSimOption(const std::string& name, const std::string& value, SimOptions& options,
                         std::string& error) {
    // Every option that names a file or directory refuses an empty value; for these, a repeated
    // option replaces the earlier value.
    if ((name == "--dir" || name == "--script" || name == "--tones" || name == "--record" ||
         name == "--replay" || name == "--results" || name == "--final-table") &&
        value.empty()) {
        error = name + " needs a name";
        return false;
    }
    if (name == "--dir") {
        options.dir = value;
    } else if (name == "--script") {
        options.script = value;
    } else if (name == "--tones") {
        options.tonesFile = value;
    } else if (name == "--record") {
        options.recordFile = value;
    } else if (name == "--replay") {
        options.replayFile = value;
    } else if (name == "--results") {
        options.resultsFile = value;
    } else if (name == "--final-table") {
        options.finalTableFile = value;
    } else if (name == "--random") {
        if (!ParseRandomList(value, options.randomFractions)) {
            error =
                "--random needs comma-separated numbers from 0 up to (not including) 1: " + value;
            return false;
        }
    } else if (name == "--seed") {
        if (!ParseWholeNumber(value, options.seed)) {
            // Accepts the full range of uint64_t; seedGiven records that a seed was given even
            // when it is 0.
            error = "--seed needs a whole number from 0 to 18446744073709551615: " + value;
            return false;
        }
        options.seedGiven = true;
    } else if (name == "--start-time") {
        if (!ParseStartTime(value, options.startSecondsOfDay)) {
            error = "--start-time needs a time of day HH:MM:SS: " + value;
            return false;
        }
        options.startTimeGiven = true;
    } else if (name == "--max-ticks") {
        // ParseDecimal stores into options.maxTicks itself, so the value is checked after parsing
        // and must be above 0.
        if (!ParseDecimal(value, options.maxTicks) || options.maxTicks <= 0) {
            error = "--max-ticks needs a number of ticks above 0: " + value;
            return false;
        }
        options.maxTicksGiven = true;
    } else if (name == "--max-seconds") {
        // There is no Given flag here: maxSeconds of 0 means no limit, and this check keeps a
        // given value in (0, 86400].
        if (!ParseDecimal(value, options.maxSeconds) || options.maxSeconds <= 0 ||
            options.maxSeconds > MaxRealSeconds) {
            error = "--max-seconds needs a number of seconds above 0 (at most a day): " + value;
            return false;
        }
    } else {
        error = "unknown option " + name;
        return false;
    }
    return true;
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                     std::string& error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Words without a leading "--", including "-" and "/Q", go to the tail, as does every word
        // once "--" has been seen.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            options.tail.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // --help only sets a flag; parsing goes on, so a later wrong word still gives an error.
        if (arg == HelpOption) {
            options.help = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string name = arg, value;
        bool haveValue = false;
        // The split is at the first '=', so "--dir=a=b" sets the directory to "a=b".
        if (const size_t equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            haveValue = true;
        }
        const SimOptionInfo* option = FindSimOption(name);
        if (option == nullptr || option->value == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        if (!haveValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            // The next word is taken as the value even when it starts with "--", so "--dir --seed"
            // sets the directory to "--seed".
            value = args[++i];
        }
        if (!SetSimOption(name, value, options, error)) return false;
    }
    // A replay takes the time of day, the command tail and the random
    // generator's settings from its recording.
    if (!options.replayFile.empty()) {
        // --max-ticks is still allowed with a replay, since it changes how long the run may last.
        if (!options.tail.empty() || options.startTimeGiven || options.seedGiven ||
            !options.randomFractions.empty()) {
            error =
                "--replay takes the time of day, the command tail and the random settings "
                "from the recording";
            return false;
        }
        if (!options.recordFile.empty()) {
            error = "--replay and --record cannot be used together";
            return false;
        }
    }
    return true;
}
