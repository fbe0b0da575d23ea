/*
 * Turns UTF-8 labels into textured glyph quads. load() reads the font file, atlasFor() picks a
 * size bucket and bakes its glyph atlas the first time it is needed, and layout() decodes the
 * text, breaks it into lines and places one quad per visible glyph. Atlas metrics are in pixels at
 * the bucket size, so layout() and lineWidth() scale them by the requested size over the bucket.
 * Each quad points at its atlas, which the Font owns, so quads must not outlive the Font.
 */
#include "platform/desktop/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

namespace hr {

namespace {

// Must stay in ascending order: bucketFor() returns the first entry that is large enough.
constexpr std::array<int, 24> kBuckets{8,  10, 12, 14, 16, 18, 20, 22, 24,  28,  32,  36,
                                       40, 44, 48, 56, 64, 72, 80, 96, 112, 128, 144, 160};

// Symbols the screens may use beyond Latin-1: dashes, quotes, bullet,
// ellipsis, euro, arrows, stars, check and cross, play.
constexpr std::array<int, 20> kExtraCodepoints{
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
    0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x2715, 0x25B6, 0x2764, 0xFFFD};

// The half-open range leaves out the space or newline that ended the line, and width leaves it out
// too, so alignment ignores it.
struct Line {
    std::size_t begin, end;  // indices into the decoded text
    float width;
};

}  // namespace

// stb_truetype does not copy the file: info points into data, so data must stay unchanged for as
// long as info is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Defined here because destroying impl_ needs the complete Impl type, which the header only
// declares.
Font::~Font() = default;

// The lead byte gives the number of continuation bytes, and each of those adds six bits: E2 82 AC
// starts with c = 2, goes to 0x82 and ends at 0x20AC, the euro sign.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        char32_t c = b;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else if (b >= 0x80) {
            // Makes i + extra < n fail below, so the byte is reported as malformed without reading
            // further.
            extra = n;  // a continuation or invalid lead byte
        }
        bool ok = i + extra < n;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            auto cb = static_cast<unsigned char>(s[i + k]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok || c > 0x10FFFF) {
            out.push_back(0xFFFD);
            // Skips one byte only, so decoding resumes at the very next one. A text cut off after
            // E2 82 therefore gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path +
                (path == kDefaultFontPath ? " (install the Debian package fonts-dejavu-core)" : "");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font);
    font->impl_ = std::make_unique<Impl>();
    font->impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* data = font->impl_->data.data();
    // A file too short for a font header gets the same error as an unrecognised one. Index 0 picks
    // the first font if the file is a collection.
    int offset = font->impl_->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, data, offset)) {
        error = "the font " + path + " is not a TrueType font this game can read";
        return nullptr;
    }
    return font;
}

// 17 gives bucket 18, drawn at 17/18 of its size. Above 160 there is no larger bucket, so 200
// gives 160 and the glyphs are magnified by 1.25.
int Font::bucketFor(float pixelsPerEm) {
    for (int b : kBuckets)
        if (static_cast<float>(b) >= pixelsPerEm)
            return b;
    return kBuckets.back();
}

// Characters that were not baked show as "?". Null comes back only when the atlas lacks "?" as
// well, so callers have to check for it.
const FontAtlas::Glyph* FontAtlas::find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it == glyphs.end())
        it = glyphs.find(U'?');
    return it == glyphs.end() ? nullptr : &it->second;
}

std::unique_ptr<FontAtlas> Font::bake(int bucket) const {
    auto atlas = std::make_unique<FontAtlas>();
    atlas->bucket = bucket;
    const auto em = static_cast<float>(bucket);
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c) codepoints.push_back(c);
    for (int c = 160; c < 256; ++c) codepoints.push_back(c);
    codepoints.insert(codepoints.end(), kExtraCodepoints.begin(), kExtraCodepoints.end());
    std::vector<stbtt_packedchar> packed(codepoints.size());
    // Small text gains a lot from horizontal oversampling; large text needs none.
    const unsigned oversample = bucket <= 32 ? 2 : 1;
    int side = 256;
    // Doubles the square atlas and packs everything again until all glyphs fit, starting from a
    // cleared bitmap each time. 8192 is the last size tried, and its result is kept whether or not
    // everything fitted.
    for (;; side *= 2) {
        atlas->width = atlas->height = side;
        atlas->coverage.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas->coverage.data(), side, side, 0, 1, nullptr))
            return atlas;
        stbtt_PackSetOversampling(&pc, oversample, 1);
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes stb measure the size per em instead of from ascent to descent,
        // matching the em-based scale used for the line metrics below.
        range.font_size = STBTT_POINT_SIZE(em);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok || side >= 8192)
            break;
    }
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        // The pen starts at 0 for each glyph, so the quad comes out relative to the pen and the x
        // that stb moves forward is the glyph's advance. The final 0 in the call turns off
        // rounding to whole pixels.
        float x = 0.0f, y = 0.0f;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), atlas->width, atlas->height, static_cast<int>(i), &x, &y,
                            &q, 0);
        atlas->glyphs[static_cast<char32_t>(codepoints[i])] = {q.x0, q.y0, q.x1, q.y1, q.s0,
                                                               q.t0, q.s1, q.t1, x};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, em);
    atlas->ascent = static_cast<float>(ascent) * scale;
    atlas->descent = static_cast<float>(descent) * scale;
    // The font's descent is normally negative, so subtracting it adds to the height: 800, -200 and
    // a gap of 90 units make 1090.
    atlas->lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    return atlas;
}

const FontAtlas& Font::atlasFor(float pixelsPerEm) {
    int bucket = bucketFor(pixelsPerEm);
    // The map holds pointers, so an atlas keeps its address when other buckets are added, and
    // earlier GlyphQuads stay valid.
    auto& slot = atlases_[bucket];
    if (!slot)
        slot = bake(bucket);
    return *slot;
}

// Adds up the same scaled advances as layout(), without kerning, but does no line breaking.
float Font::lineWidth(std::string_view utf8, float pixelsPerEm) {
    const FontAtlas& atlas = atlasFor(pixelsPerEm);
    float k = pixelsPerEm / static_cast<float>(atlas.bucket);
    float w = 0.0f;
    for (char32_t c : decodeUtf8(utf8))
        if (const auto* g = atlas.find(c))
            w += g->advance * k;
    return w;
}

void Font::layout(std::string_view utf8, float pixelsPerEm, const Vec4& rect, Text::Align align,
                  std::vector<GlyphQuad>& out) {
    // Written as a negated comparison so that a NaN size is rejected too.
    if (utf8.empty() || !(pixelsPerEm > 0.5f))
        return;
    const FontAtlas& atlas = atlasFor(pixelsPerEm);
    const float k = pixelsPerEm / static_cast<float>(atlas.bucket);
    const std::u32string text = decodeUtf8(utf8);
    auto advance = [&](char32_t c) {
        const auto* g = atlas.find(c);
        return g ? g->advance * k : 0.0f;
    };

    // Greedy breaking: a line ends at "\n", or at the last space before it
    // would grow wider than the rectangle.
    std::vector<Line> lines;
    std::size_t start = 0;
    // Using <= gives text that ends in a newline a final empty line, which counts towards the
    // block height.
    while (start <= text.size()) {
        float width = 0.0f, widthAtSpace = 0.0f;
        std::size_t i = start, lastSpace = std::u32string::npos;
        for (; i < text.size() && text[i] != U'\n'; ++i) {
            float a = advance(text[i]);
            if (text[i] == U' ') {
                lastSpace = i;
                widthAtSpace = width;
            } else if (width + a > rect.z && lastSpace != std::u32string::npos) {
                break;
            }
            width += a;
        }
        // True only after the break above, when lastSpace is set. It is never before start, so
        // start moves forward each time.
        if (i < text.size() && text[i] != U'\n') {
            lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
        } else {
            lines.push_back({start, i, width});
            start = i + 1;
        }
    }

    const float lineHeight = atlas.lineHeight * k;
    const float block = lineHeight * static_cast<float>(lines.size());
    // y points up, so the first baseline lies one ascent below the top of the centred block. For y
    // 100, height 60, two lines of 20 and ascent 15, the top is 150 and the baselines are 135 and
    // 115.
    float baseline = rect.y + rect.w * 0.5f + block * 0.5f - atlas.ascent * k;
    for (const Line& line : lines) {
        float x = rect.x;
        if (align == Text::Align::Center)
            x += (rect.z - line.width) * 0.5f;
        if (align == Text::Align::Right)
            x += rect.z - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const auto* g = atlas.find(text[i]);
            if (!g)
                continue;
            // Glyphs with an empty quad, such as the space, emit nothing but still move the pen.
            // The atlas has y down, so y1 and t1 belong to the lower corner.
            if (g->x1 > g->x0 && g->y1 > g->y0)
                out.push_back({{x + g->x0 * k, baseline - g->y1 * k},
                               {x + g->x1 * k, baseline - g->y0 * k},
                               {g->s0, g->t1},
                               {g->s1, g->t0},
                               &atlas});
            x += g->advance * k;
        }
        baseline -= lineHeight;
    }
}

}  // namespace hr
