// The window host's own options come before the program's words and never
// reach the program.
#include "hosts/sdl/sessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each case gives the words after the program name, the recording that should be chosen and the
// command tail that should be left, with its words joined by single spaces.
TEST(SessionsHostOptions, OnlyLeadingOptionsAreTheHostsTheRestIsTheCommandTail) {
    struct Case {
        std::vector<std::string> args;
        std::string replay;
        std::string tail;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{"/Q", "/I"}, "", "/Q /I"},
        {{"--replay", "a.zrc"}, "a.zrc", ""},
        {{"--replay=b.zrc", "/Q"}, "b.zrc", "/Q"},
        {{"--replay", "a.zrc", "--", "--replay", "x"}, "a.zrc", "--replay x"},
        // After the program's first word, everything is the program's.
        {{"/Q", "--replay", "a.zrc"}, "", "/Q --replay a.zrc"},
        {{"--", "--replay", "a.zrc"}, "", "--replay a.zrc"},
    };
    for (const Case& c : cases) {
        HostOptions options;
        std::string error;
        ASSERT_TRUE(ParseHostOptions(c.args, options, error)) << error;
        EXPECT_EQ(options.replayFile, c.replay);
        EXPECT_EQ(options.tail, c.tail);
    }
    // The three kinds of missing name are a --replay with no word after it, an empty value after
    // "=", and an empty following word; each is refused with the same message.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--replay"}, {"--replay="}, {"--replay", ""}}) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(ParseHostOptions(bad, options, error));
        EXPECT_EQ(error, "--replay needs the name of a recording");
    }
}
