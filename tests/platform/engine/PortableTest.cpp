// The web build's fallbacks must read and write numbers exactly as the
// library versions the native build uses, or the two would parse a course
// layout or show a reward differently.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Portable.h"

namespace hr {
namespace {

TEST(Portable, FloatFallbackReadsWhatFromCharsReads) {
    const char* cases[] = {"0",  "1.5", "-2.25", "1e3", "3.4e38", "1e39", "-0",  ".5",
                           "5.", "+1",  " 1",    "1 ",  "0x10",   "abc",  "",    "1.2.3",
                           "-",  "1e",  "12ab",  "inf", "-1e-3",  "7",    "\t2", "0.1"};
    for (const char* text : cases) {
        float viaLibrary = -99.0f, viaFallback = -99.0f;
        const bool libraryOk = parseFloat(text, viaLibrary);
        const bool fallbackOk = portable::parseFloatFallback(text, viaFallback);
        EXPECT_EQ(libraryOk, fallbackOk) << "'" << text << "'";
        EXPECT_EQ(bitCast<std::uint32_t>(viaLibrary), bitCast<std::uint32_t>(viaFallback))
            << "'" << text << "'";
    }
}

TEST(Portable, FixedFallbackWritesWhatToCharsWrites) {
    const double values[] = {0.0,     10.0, 2.5,  1000000.0,         0.1,
                             123.456, -7.0, 1e21, 0.3333333333333333};
    for (double v : values) {
        for (int precision : {-1, 0, 2}) {
            char a[512], b[512];
            char* endA = formatFixed(a, a + sizeof a, v, precision);
            char* endB = portable::formatFixedFallback(b, b + sizeof b, v, precision);
            ASSERT_TRUE(endA && endB) << v;
            EXPECT_EQ(std::string(a, endA), std::string(b, endB)) << v << " at " << precision;
        }
    }
    char tiny[3];
    EXPECT_EQ(portable::formatFixedFallback(tiny, tiny + sizeof tiny, 1234.0, -1), nullptr);
    EXPECT_EQ(formatFixed(tiny, tiny + sizeof tiny, 1234.0, -1), nullptr);
}

}  // namespace
}  // namespace hr
