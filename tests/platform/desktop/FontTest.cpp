// Text layout with the game's font: where lines break and how they align.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop/Font.h"

namespace hr {
namespace {

// Loads the default font anew for each test. Tests clear glyphs before laying out again, so that a
// count or extent covers one call alone.
struct FontFixture : ::testing::Test {
    // The loading sits here and not in a constructor because ASSERT needs a function returning
    // void. A failure here also skips the test body, which would otherwise use a null font.
    void SetUp() override {
        std::string error;
        font = Font::load(kDefaultFontPath, error);
        ASSERT_NE(font, nullptr) << error;
    }
    struct Box {
        float left, right, bottom, top;
    };
    static Box extent(const std::vector<GlyphQuad>& g) {
        // Starts inside out so that the first quad sets all four sides. With no quads the inverted
        // box comes back, so callers need at least one glyph for a meaningful result. p0 is the
        // lower left corner and p1 the upper right, with y up.
        Box b{1e9f, -1e9f, 1e9f, -1e9f};
        for (const GlyphQuad& q : g) {
            b.left = std::min(b.left, q.p0.x);
            b.right = std::max(b.right, q.p1.x);
            b.bottom = std::min(b.bottom, q.p0.y);
            b.top = std::max(b.top, q.p1.y);
        }
        return b;
    }
    std::unique_ptr<Font> font;
    std::vector<GlyphQuad> glyphs;
};

TEST(FontLoad, AMissingFileIsNamedInTheError) {
    std::string error;
    EXPECT_EQ(Font::load("/no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    // This file exists on common Linux systems but holds plain text, so it gets past opening and
    // must be refused for its content.
    EXPECT_EQ(Font::load("/etc/hostname", error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

TEST_F(FontFixture, AlignmentPlacesTheLineInsideItsRectangle) {
    const Vec4 rect{100, 200, 600, 80};
    for (Text::Align a : {Text::Align::Left, Text::Align::Center, Text::Align::Right}) {
        glyphs.clear();
        font->layout("Score 1200", 32.0f, rect, a, glyphs);
        ASSERT_EQ(glyphs.size(), 9u);  // the space has no quad
        Box b = extent(glyphs);
        float width = font->lineWidth("Score 1200", 32.0f);
        if (a == Text::Align::Left) {
            EXPECT_NEAR(b.left, rect.x, 4.0f);
        } else if (a == Text::Align::Right) {
            EXPECT_NEAR(b.right, rect.x + rect.z, 4.0f);
        } else {
            // The middle of the ink should be near x = 400. Ink and advance widths differ by the
            // space beside the outer letters, so the tolerance grows with the line: 5% of its
            // width.
            EXPECT_NEAR((b.left + b.right) / 2, rect.x + rect.z / 2, width * 0.05f);
        }
        // Vertically centred: the ink sits around the rectangle's middle line.
        EXPECT_LT(b.bottom, rect.y + rect.w / 2);
        EXPECT_GT(b.top, rect.y + rect.w / 2);
        EXPECT_GT(b.bottom, rect.y);
        EXPECT_LT(b.top, rect.y + rect.w);
    }
}

TEST_F(FontFixture, LongTextWrapsAtSpacesAndNewlinesBreakLines) {
    const Vec4 narrow{0, 0, 200, 400};
    font->layout("Watch a video to get one more chance", 24.0f, narrow, Text::Align::Left, glyphs);
    Box b = extent(glyphs);
    EXPECT_LE(b.right, narrow.z + 1.0f);
    // Several lines: the ink is much taller than one line of 24 px.
    EXPECT_GT(b.top - b.bottom, 24.0f * 3);

    glyphs.clear();
    font->layout("A\nB", 24.0f, {0, 0, 1000, 400}, Text::Align::Left, glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_GT(glyphs[0].p0.y, glyphs[1].p1.y);  // A above B
    // Both lines start at the same x, but the letters have different space on their left, hence
    // the 3 px of slack.
    EXPECT_NEAR(glyphs[0].p0.x, glyphs[1].p0.x, 3.0f);

    // A single word wider than the rectangle overflows instead of vanishing.
    glyphs.clear();
    font->layout("Supercalifragilistic", 24.0f, {0, 0, 50, 50}, Text::Align::Left, glyphs);
    // One quad for each of the 20 letters shows that none was dropped, although the box is only 50
    // wide.
    EXPECT_EQ(glyphs.size(), 20u);
}

TEST_F(FontFixture, SizesShareBucketsAndScale) {
    EXPECT_EQ(Font::bucketFor(23.0f), 24);
    EXPECT_EQ(Font::bucketFor(24.0f), 24);
    EXPECT_EQ(Font::bucketFor(1000.0f), 160);
    // Comparing addresses proves that both sizes use one atlas object, not two equal ones.
    EXPECT_EQ(&font->atlasFor(23.0f), &font->atlasFor(24.0f));
    float w24 = font->lineWidth("Level 2", 24.0f);
    // Sizes in different buckets may round their glyph metrics differently, so doubling the size
    // has to double the width only to within 2%.
    EXPECT_NEAR(font->lineWidth("Level 2", 48.0f), 2 * w24, w24 * 0.02f);
    // Beyond the largest bucket, text still grows with its size.
    EXPECT_NEAR(font->lineWidth("Level 2", 320.0f), 2 * font->lineWidth("Level 2", 160.0f), 1.0f);
    font->layout("", 24.0f, {0, 0, 100, 100}, Text::Align::Left, glyphs);
    font->layout("x", 0.0f, {0, 0, 100, 100}, Text::Align::Left, glyphs);
    // Neither call may add a quad: the first has no text, the second has text at size zero.
    EXPECT_TRUE(glyphs.empty());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(decodeUtf8("Ab"), U"Ab");
    // The two bytes carry 3 and 23 as payload, and 3 * 64 + 23 = 215, which is U+00D7.
    EXPECT_EQ(decodeUtf8("\xC3\x97"), U"\u00D7");
    EXPECT_EQ(decodeUtf8("\xE2\x98\x85!"), U"\u2605!");
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x90\xB4"), U"\U0001F434");
    EXPECT_EQ(decodeUtf8("\x80x"), U"\uFFFDx");          // stray continuation
    EXPECT_EQ(decodeUtf8("\xE2\x98"), U"\uFFFD\uFFFD");  // cut short
    // Only the bad lead byte is replaced. Decoding resumes at the very next byte, so the
    // parenthesis after it is kept.
    EXPECT_EQ(decodeUtf8("\xC3("), U"\uFFFD(");
    EXPECT_EQ(decodeUtf8("\xFF"), U"\uFFFD");
}

}  // namespace
}  // namespace hr
