// What the text checker lets through to a parser, and how pieces of hostile
// text are echoed in messages.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/TextLines.h"

namespace hr {
namespace {

using namespace std::string_literals;

// A passing text makes findTextFault return an empty result. The cases cover empty text, a last
// line without a line end, tabs, and the carriage return that is allowed as part of "\r\n".
TEST(TextLines, CleanTextPasses) {
    const std::string clean[] = {
        "",
        "no line end",
        "[app]\ntitle = \"Ride\"\n",
        "windows\r\nline ends\r\n",
        "a\ttab\n",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x8e [\xc9\x80\n",  // 2-, 3- and 4-byte characters
    };
    for (const std::string& text : clean) EXPECT_FALSE(findTextFault(text)) << text;
}

TEST(TextLines, FaultNamesTheLineAndTheByte) {
    struct Case {
        // A std::string and not a char pointer, because the first case holds a NUL: the s literal
        // keeps the bytes after \0, where a C string would end.
        std::string text;
        int line;
        const char* reason;
    };
    // A malformed sequence is named by its first byte, so ED A0 80 is reported as 0xED. C2 85 is
    // well-formed UTF-8 for U+0085, so that fault gives the code point instead of a byte.
    const Case cases[] = {
        {"a = 1\nb = \"x\0y\"\n"s, 2, "control character 0x00"},
        {"\x1b[2J\n", 1, "control character 0x1B"},
        {"ok\nok\nbell\x07\n", 3, "control character 0x07"},
        {"del\x7f", 1, "control character 0x7F"},
        {"lone\rcarriage return\n", 1, "control character 0x0D"},
        {"trailing\r", 1, "control character 0x0D"},
        {"c1 \xc2\x85 next line\n", 1, "control character U+0085"},
        {"[\xc9", 1, "not UTF-8 (byte 0xC9)"},  // cut off at the end
        {"\n\xff\n", 2, "not UTF-8 (byte 0xFF)"},
        {"\xc0\xaf", 1, "not UTF-8 (byte 0xC0)"},          // overlong '/'
        {"\xe0\x80\xaf", 1, "not UTF-8 (byte 0xE0)"},      // overlong, 3 bytes
        {"\xed\xa0\x80", 1, "not UTF-8 (byte 0xED)"},      // a surrogate
        {"\xf4\x90\x80\x80", 1, "not UTF-8 (byte 0xF4)"},  // above U+10FFFF
        {"x\x80", 1, "not UTF-8 (byte 0x80)"},             // a lone continuation byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(escapeText(c.text));
        const auto fault = findTextFault(c.text);
        // Must be an ASSERT, because the lines below dereference the result.
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->line, c.line);
        EXPECT_EQ(fault->reason, c.reason);
    }
}

TEST(TextLines, EscapedTextCarriesNoControlByte) {
    struct Case {
        std::string text;
        const char* shown;
    };
    // Escaping goes byte by byte: the control character C2 9B becomes two escapes, and so does the
    // cut-off E2 82, while the whole character C3 A9 passes unchanged.
    const Case cases[] = {
        {"plain words", "plain words"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"a\0b"s, "a\\x00b"},
        {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"line\r\nnext\t.", "line\\r\\nnext\\t."},
        {"c1 \xc2\x9b", "c1 \\xC2\\x9B"},
        {"cut \xe2\x82", "cut \\xE2\\x82"},
        {"\x7f", "\\x7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeText(c.text), c.shown);
    // The limit counts the text kept and not the dots: ten characters against 4 give "0123" plus
    // "...", seven in all. A text of exactly 4 loses nothing and gets no dots.
    EXPECT_EQ(escapeText("0123456789", 4), "0123...");
    EXPECT_EQ(escapeText("0123", 4), "0123");
}

}  // namespace
}  // namespace hr
