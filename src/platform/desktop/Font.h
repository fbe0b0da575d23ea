// Text for the user interface: DejaVu Sans read with stb_truetype, glyph
// atlases baked on first use for a few size buckets, and the layout of a
// label in its rectangle.
//
// Sizes are pixels per em. A label of any size is drawn from the smallest
// bucket at least as large (a slight minification stays crisp; a
// magnification would blur), so a window resized to any size bakes at most
// one atlas per bucket. Atlases live as long as the Font; the renderer keys
// its GPU textures on their addresses.
//
// Layout: lines break at "\n" and, where the rectangle is too narrow, at
// spaces; the block of lines is centred vertically in the rectangle and each
// line aligned by the label's alignment. A word wider than the rectangle
// overflows it rather than being cut.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Ui.h"

namespace hr {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontAtlas {
    int bucket = 0;  // pixels per em it was baked at
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;                      // width * height, rows top to bottom
    float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;  // pixels at the bucket size
    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen, pixels, y down
        float s0, t0, s1, t1;  // atlas coordinates 0 … 1, t down
        float advance;
    };
    std::map<char32_t, Glyph> glyphs;
    const Glyph* find(char32_t c) const;
};

// One glyph of laid-out text, in window pixels (y up).
struct GlyphQuad {
    Vec2 p0, p1;    // lower-left and upper-right corners
    Vec2 uv0, uv1;  // atlas coordinates at p0 and p1
    const FontAtlas* atlas = nullptr;
};

class Font {
public:
    // Reads a TrueType file; nullptr and a message naming the problem (and
    // the Debian package for the default font) when it cannot be used.
    static std::unique_ptr<Font> load(const std::string& path, std::string& error);

    // The atlas that text of this many pixels per em is drawn from (baked now if new).
    const FontAtlas& atlasFor(float pixelsPerEm);
    static int bucketFor(float pixelsPerEm);

    // Appends the glyphs of a label; rect is (x, y, width, height) in window pixels.
    void layout(std::string_view utf8, float pixelsPerEm, const Vec4& rect, Text::Align align,
                std::vector<GlyphQuad>& out);
    // Width in pixels of one line of text.
    float lineWidth(std::string_view utf8, float pixelsPerEm);

    ~Font();

private:
    Font() = default;
    std::unique_ptr<FontAtlas> bake(int bucket) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace hr
