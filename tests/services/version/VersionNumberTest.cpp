/*
 * Checks how version text is read into parts and how the results compare. Reading never rejects a
 * text outright: it keeps the parts it understood and sets parsingFailed if one was left out.
 * Comparison goes part by part on numbers of unlimited length, with absent parts equal to zero, so
 * tables of texts and ordered pairs cover most of the rules.
 */
#include "services/VersionNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hr {
namespace {

TEST(VersionNumberTest, ReadsPartsTheWayTheServiceWritesThem) {
    struct Case {
        std::string text;
        std::string shown;  // text() of what counted
        bool failed;
    };
    // A bad part is dropped and the later ones move up: "1.x.3" gives 1.3, and so does "1..3" with
    // its empty middle part. Spaces around a part are fine, but not inside it, so "1. 2 3" keeps
    // only the 1. The NUL case passes its length of 13, as the string would otherwise end at the
    // NUL. The last text is split in two because a hex escape would swallow the digit 2 after it.
    const std::vector<Case> cases{
        {"1.2.3", "1.2.3", false},
        {"2.0", "2.0", false},
        {"1.10", "1.10", false},
        {"1.1\n", "1.1", false},
        {" 1 .\t2\r\n", "1.2", false},
        {"+1.-0.007", "1.0.7", false},
        {"-3.1", "-3.1", false},
        {"5", "5", false},
        {"1.x.3", "1.3", true},
        {"1..3", "1.3", true},
        {"1.", "1", true},
        {"", "0", true},
        {".", "0", true},
        {"1.2a", "1", true},
        {"1. 2 3", "1", true},
        {"+.1", "1", true},
        {"- 1", "0", true},
        {std::string("1.2\0after-nul", 13), "1", true},
        {"1.\xC2\xA0"
         "2",
         "1", true},
    };
    for (const Case& c : cases) {
        const VersionNumber::Reading r = VersionNumber::read(c.text);
        EXPECT_EQ(r.number.text(), c.shown) << '"' << c.text << '"';
        EXPECT_EQ(r.parsingFailed, c.failed) << '"' << c.text << '"';
    }
}

TEST(VersionNumberTest, ComparesPartByPartAsNumbers) {
    struct Case {
        const char* older;
        const char* newer;
    };
    // Every pair here is strictly ordered; folding the parts into one number
    // (1.10 and 2.0 both 20) gets several of them wrong or equal.
    const std::vector<Case> cases{
        {"1.0", "1.1"},
        {"1.9", "1.10"},
        {"1.10", "2.0"},
        {"1.2.3", "1.3"},
        {"1.2", "1.2.1"},
        {"0.9.9.9", "1"},
        {"-1.5", "0"},
        {"-2", "-1"},
        {"1.-1", "1"},
        {"9", "10"},
        // Long enough to wrap 32-bit and 64-bit arithmetic alike.
        {"1.2.3.4.5.6.7.8.9.10.10", "1.2.3.4.5.6.7.8.9.10.11"},
        {"4294967296", "4294967297"},
        {"99999999999999999999", "100000000000000000000"},
        {"1.99999999999999999999999999", "2"},
    };
    // Both directions and equality are checked, so an operator that disagrees with the others is
    // caught.
    for (const Case& c : cases) {
        const VersionNumber a = VersionNumber::read(c.older).number;
        const VersionNumber b = VersionNumber::read(c.newer).number;
        EXPECT_LT(a, b) << c.older << " < " << c.newer;
        EXPECT_GT(b, a) << c.newer << " > " << c.older;
        EXPECT_FALSE(a == b) << c.older << " == " << c.newer;
    }
}

TEST(VersionNumberTest, MissingPartsAndLeadingZerosCountAsZero) {
    // Each pair must compare equal although the texts differ: "01.002" reads as 1 and 2, and "-0"
    // as plain zero.
    const std::vector<std::pair<const char*, const char*>> same{
        {"1.2", "1.2.0"}, {"1", "1.0.0.0"}, {"01.002", "1.2"}, {"-0", "0"},
        {"", "0"},        {"+7", "7"},      {"1.x", "1"},  // the part that failed is left out
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(VersionNumber::read(a).number, VersionNumber::read(b).number) << a << " vs " << b;
}

TEST(VersionNumberTest, AThousandPartsReadAndCompareWithoutTrouble) {
    std::string installed = "1";
    for (int i = 0; i < 1000; ++i) installed += ".9";
    std::string online = installed + ".1";
    const auto a = VersionNumber::read(installed);
    const auto b = VersionNumber::read(online);
    EXPECT_FALSE(a.parsingFailed);
    // The leading 1 and the thousand nines make 1001 parts; the online text has one more, which
    // alone makes it newer.
    EXPECT_EQ(a.number.parts().size(), 1001u);
    EXPECT_LT(a.number, b.number);
    // Writing the number out and reading it again must lose nothing, even at this length.
    EXPECT_EQ(VersionNumber::read(a.number.text()).number, a.number);
}

}  // namespace
}  // namespace hr
