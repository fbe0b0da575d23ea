// Scenario files are checked whole before anything runs: every number has a
// range, and a line that would save or run something other than what it says
// is refused with its file, its line and the reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Scenario.h"

namespace hr {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

struct Refused {
    std::string line;
    std::string says;
};

TEST(ScenarioParse, RefusesNumbersOutsideTheirRangeAndControlBytesNamingTheLine) {
    using namespace std::string_literals;
    const Refused cases[] = {
        // Would be saved cut to 32 bits, or as a float the next start cannot read.
        {"pref int coins 99999999999",
         "VALUE must be a whole number from -2147483648 to 2147483647, not '99999999999'"},
        {"pref int coins -2147483649", "VALUE must be a whole number from -2147483648"},
        {"pref int coins 99999999999999999999999", "VALUE must be a whole number"},
        {"pref float DistanceCovered 1e39", "VALUE must be a number from -3.40282e+38"},
        {"pref float DistanceCovered nan", "usage: pref int|float KEY VALUE"},
        // Would never end, or silently run no frame at all.
        {"frames 99999999999999999999", "N must be a whole number from 0 to 1000000"},
        {"frames 1000001", "N must be a whole number from 0 to 1000000, not '1000001'"},
        {"wait 1e300", "SECONDS must be a number from 0 to 3600, not '1e300'"},
        {"wait -0.5", "SECONDS must be a number from 0 to 3600"},
        {"swipe 0 0 0 900 0", "FRAMES must be a whole number from 1 to 1000"},
        {"swipe 0 0 0 1e9", "Y2 must be a number from -100000 to 100000"},
        {"touch began 100 1 1", "ID must be a whole number from 0 to 99"},
        {"axis Vertical 2", "VALUE must be a number from -1 to 1"},
        {"tilt 0 1", "usage: tilt X [Y Z]"},
        {"call Score.Add 3000000000", "ARG must be a whole number from -2147483648 to 2147483647"},
        {"call Score.Add 1e40", "ARG must be a number from -3.40282e+38"},
        {"expect scene 100", "N must be a whole number from 0 to 99"},
        {"expect timescale -1", "usage: expect timescale VALUE: VALUE must be a number from 0"},
        {"expect value Score.score 1 -0.5", "TOLERANCE must be a number from 0 to 1e+09"},
        {"expect pref coins 1e40", "usage: expect pref KEY VALUE"},
        // A NUL would cut the key and every message at it; others drive terminals.
        {"pref int coins\0 5"s, "control byte 0x00 at column 15 (only tab is allowed)"},
        {"say \"clear\x1b[2J\"", "control byte 0x1B at column 11"},
        {"say \"a\rb\"", "control byte 0x0D at column 7"},
        {"say \"bell\x7f\"", "control byte 0x7F"},
        // Echoed words are escaped.
        {"expect \"no\tthing\"", "unknown expectation 'no\\tthing'"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.line);
        Scenario s;
        std::string error;
        const std::string text = "wait 0.1\n\n" + c.line + "\nquit\n";
        EXPECT_FALSE(parseScenario("run.scn", text, s, error));
        EXPECT_THAT(error, StartsWith("run.scn:3: "));
        EXPECT_THAT(error, HasSubstr(c.says));
        EXPECT_THAT(error, Not(HasSubstr("\t")));
    }
}

TEST(ScenarioParse, AcceptsTheEndsOfEachRangeTabsAndCrlfEndings) {
    const char* text =
        "pref int coins 2147483647\r\n"
        "pref int coins -2147483648\n"
        "pref float DistanceCovered 3.4e38\n"
        "pref\tint\tlevel\t1\n"
        "say \"a\ttab inside\"\n"
        "wait 3600\n"
        "wait 0\n"
        "frames 1000000\n"
        "swipe -100000 0 100000 0 1000\n"
        "touch ended 99 0 0\n"
        "axis Horizontal -1\n"
        "tilt 100 -100 0\n"
        "call Score.Add 2147483647\n"
        "call LoadingSpinNew.set fast\n"
        "expect value Score.score 1.5 0\n"
        "expect value Level_Manager.paused false\n"
        "expect scene 2\n";
    Scenario s;
    std::string error;
    ASSERT_TRUE(parseScenario("run.scn", text, s, error)) << error;
    ASSERT_EQ(s.steps.size(), 17u);
    EXPECT_EQ(s.steps[0].words.back(), "2147483647");
    EXPECT_EQ(s.steps[3].words.size(), 4u);
    EXPECT_EQ(s.steps[4].words[1], "a\ttab inside");
}

TEST(ScenarioParse, ModuleVerbsPassUncheckedAndUnknownOnesAreRefused) {
    Scenario s;
    std::string error;
    EXPECT_TRUE(parseScenario("run.scn", "ads interstitial fill\n", s, error, {"ads"})) << error;
    EXPECT_FALSE(parseScenario("run.scn", "ads interstitial fill\n", s, error));
    EXPECT_THAT(error, HasSubstr("run.scn:1: unknown step 'ads'"));
}

}  // namespace
}  // namespace hr
