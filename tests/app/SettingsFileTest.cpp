// The settings reader hands toml++ only ASCII: strings keep their exact
// values, whatever quotes, escapes and letters they hold, and lines keep
// their numbers.
#include "app/SettingsFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace hr {
namespace {

using ::testing::HasSubstr;

// Each line is loaded under [app] and the title compared byte for byte, with letters outside ASCII
// written as UTF-8 bytes.
TEST(SettingsFile, StringsKeepTheirValuesThroughEveryQuoting) {
    struct Case {
        const char* line;
        const char* title;
    };
    // The quotes at the end of a multi-line string are the subtle part: of five closing quotes,
    // three end the string and two belong to the value. A backslash at a line's end swallows the
    // break and the indent after it, giving "a \xc3\xa9".
    const Case cases[] = {
        {R"(title = "Caf\u00e9 Ride")", "Caf\xc3\xa9 Ride"},
        {"title = \"Caf\xc3\xa9 \\\"\xf0\x9f\x90\x8e\\\" \\\\\"",
         "Caf\xc3\xa9 \"\xf0\x9f\x90\x8e\" \\"},
        {"title = 'C:\\caf\xc3\xa9 \"quoted\"'", "C:\\caf\xc3\xa9 \"quoted\""},
        {"title = '''\nit's \xc3\xa9\\n'''", "it's \xc3\xa9\\n"},
        {"title = '''two quotes at the end \xc3\xa9'''''", "two quotes at the end \xc3\xa9''"},
        {"title = \"\"\"\n\xc3\xa9\t\"x\"\"\"\"\"", "\xc3\xa9\t\"x\"\""},
        {"title = \"\"\"a \\\n    \xc3\xa9\"\"\"", "a \xc3\xa9"},
        {"title = \"x\" # caf\xc3\xa9 'not a string \"", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Settings settings;
        // The defaults come first because a key that is not defined is refused as an unknown
        // setting.
        defineDefaultSettings(settings);
        std::string error;
        ASSERT_TRUE(
            loadSettingsText(std::string("[app]\n") + c.line + "\n", "s.toml", settings, error))
            << error;
        EXPECT_EQ(settings.getString("app.title"), c.title);
    }
}

TEST(SettingsFile, FaultsAfterRewrittenStringsNameTheirOwnLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"[app]\ntitle = '''\n\xc3\xa9\n\xc3\xa9'''\nversion_name = 3\n",
         "s.toml:5: setting 'app.version_name' must be a string"},
        {"[app]\ntitle = \"\"\"\\\n\xc3\xa9\"\"\"\n\"\xc3\xa9\" = 1\n",
         "s.toml:4: unknown setting 'app.\xc3\xa9'"},
        {"[app]\ntitle = \"\\\xc3\xa9\"\n", "s.toml:2: "},  // no such escape
        {"[app]\ntitle = 'unterminated \xc3\xa9\nversion_name = \"2\"\n", "s.toml:2: "},
        {"pixel =0\"\xc6\x90\"\n", "s.toml:1: "},  // found by fuzzing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings settings;
        defineDefaultSettings(settings);
        std::string error;
        EXPECT_FALSE(loadSettingsText(c.text, "s.toml", settings, error));
        EXPECT_THAT(error, HasSubstr(c.says));
        // A refused file changes nothing: the title in the first case is valid, yet the default
        // stays because a later line failed.
        EXPECT_EQ(settings.getString("app.title"), "Horse Ride");
    }
}

}  // namespace
}  // namespace hr
