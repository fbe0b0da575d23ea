/*
 * Checks that text from the network becomes a single printable log line: control characters and
 * invalid UTF-8 bytes turn into visible escapes, valid UTF-8 stays, and long input is cut with its
 * full size appended.
 */
#include "platform/net/LogSafe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hr {
namespace {

TEST(LogSafeTest, MakesNetworkTextOneBoundedHarmlessLine) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
        std::size_t max = kLogSafeMaxBytes;
    };
    // The cut never splits a character: with 199 letters and a two-byte one, a bound of 200 keeps
    // only the 199. The "... (201 bytes)" suffix gives the input's length and comes on top of the
    // bound.
    const std::vector<Case> cases{
        {"plain text", R"({"msg":"Success"})", R"({"msg":"Success"})"},
        {"line breaks and tabs", "a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {"NUL and other controls", std::string("1.2\0x\x1b[31m\x7f", 11),
         "1.2\\x00x\\x1B[31m\\x7F"},
        {"UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x8E",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x8E"},
        {"broken UTF-8",
         "a\xFF"
         "b\xC3",
         "a\\xFFb\\xC3"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"C1 control",
         "\xC2\x9B"
         "31m",
         "\\xC2\\x9B31m"},
        {"cut", std::string(250, 'a'), std::string(200, 'a') + "... (250 bytes)"},
        {"exactly the bound", std::string(200, 'a'), std::string(200, 'a')},
        {"cut inside a character", std::string(199, 'a') + "\xC3\xA9",
         std::string(199, 'a') + "... (201 bytes)"},
        {"smaller bound", "abcdef", "abc... (6 bytes)", 3},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logSafe(c.in, c.max), c.out);
    }
}

}  // namespace
}  // namespace hr
