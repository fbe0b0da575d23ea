/*
 * Draws the interface, the veil and the overlays as batches of coloured triangles in window
 * pixels. The draw methods convert layout rectangles to the window and pass them to quad and text,
 * which append vertices to a batch chosen by batchFor. Nothing reaches the screen until flush
 * uploads the batches as one vertex buffer and draws each with its shape's program and texture.
 * Programs and textures are made on first need and kept in the renderer's tables. An OpenGL
 * context must be current throughout, init has to succeed before anything is drawn, and the order
 * of the calls decides what covers what.
 */
#include "platform/desktop/UiRenderer.h"

#include <algorithm>

#include "platform/desktop/GlProgram.h"
#include "platform/desktop/UiTree.h"

namespace hr {

namespace {

// Positions arrive in window pixels with y growing upward and are mapped to clip space here: in a
// viewport 800 wide, x = 200 gives 200 / 800 * 2 - 1 = -0.5. The size and radius are the same at
// all the corners of a quad, so interpolation leaves them unchanged.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aParams;  // shape, width, height, corner radius (pixels)
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vParams = aParams;
    gl_Position = vec4(aPosUv.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled once per shape (SHAPE is defined in front): the software
// rasteriser would otherwise run every shape's distance function for every
// pixel of every panel.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uAtlas;
out vec4 fragColor;

float sdBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float chevron(vec2 p, float r) {
    vec2 tip = vec2(-0.3, 0.0) * r;
    return min(sdSegment(p, vec2(0.25, 0.55) * r, tip), sdSegment(p, tip, vec2(0.25, -0.55) * r)) -
           0.12 * r;
}

// One eighth note: an oval head, a stem and a flag.
float musicNote(vec2 q, float r) {
    vec2 h = (q - vec2(-0.2, -0.42) * r) * vec2(1.0, 1.35);
    float head = length(h) - 0.22 * r;
    float stem = sdSegment(q, vec2(0.0, -0.4) * r, vec2(0.0, 0.62) * r) - 0.06 * r;
    float flag = sdSegment(q, vec2(0.0, 0.62) * r, vec2(0.34, 0.3) * r) - 0.06 * r;
    return min(head, min(stem, flag));
}
// A shape with a bar across it, and a clear gap either side of the bar.
float struckThrough(float d, vec2 q, float r) {
    float bar = sdSegment(q, vec2(-0.62, -0.62) * r, vec2(0.62, 0.62) * r);
    return min(max(d, -(bar - 0.16 * r)), bar - 0.07 * r);
}
// A loudspeaker seen from the side: the magnet box and its cone.
float speaker(vec2 q, float r) {
    float box = sdBox(q - vec2(-0.5, 0.0) * r, vec2(0.14, 0.2) * r, 0.02 * r);
    float cone = sdTriangle(q, vec2(-0.5, 0.0) * r, vec2(0.02, -0.55) * r, vec2(0.02, 0.55) * r);
    return min(box, cone);
}
// Two arcs of sound in front of the cone.
float soundWaves(vec2 q, float r) {
    vec2 p = q - vec2(0.05, 0.0) * r;
    float inFront = abs(p.y) - 0.9 * p.x;
    float near = abs(length(p) - 0.38 * r) - 0.06 * r;
    float far = abs(length(p) - 0.64 * r) - 0.06 * r;
    return max(min(near, far), inFront);
}

void main() {
#if SHAPE == 1
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
#elif SHAPE == 13
    // Picture rows are stored top first; the quad's v grows upward.
    fragColor = vColor * texture(uAtlas, vec2(vUv.x, 1.0 - vUv.y));
#else
    vec2 size = vParams.yz;
    vec2 q = (vUv - 0.5) * size;  // pixels from the centre, y up
    float r = 0.5 * min(size.x, size.y);
    vec3 rgb = vColor.rgb;
#if SHAPE == 2
    float d = length(q) - r;
#elif SHAPE == 3
    float d = length(q) - r;
    if (abs(length(q) - 0.72 * r) < 0.07 * r) rgb *= 0.7;
#elif SHAPE == 4
    float d = sdStar5(q, r, 0.45);
#elif SHAPE == 5
    vec2 a = vec2(-0.55, 0.0) * r, b = vec2(-0.15, -0.45) * r, c = vec2(0.6, 0.5) * r;
    float d = min(sdSegment(q, a, b), sdSegment(q, b, c)) - 0.14 * r;
#elif SHAPE == 6
    float d = min(sdSegment(q, vec2(-0.5, -0.5) * r, vec2(0.5, 0.5) * r),
                  sdSegment(q, vec2(-0.5, 0.5) * r, vec2(0.5, -0.5) * r)) - 0.12 * r;
#elif SHAPE == 7
    float d = chevron(q, r);
#elif SHAPE == 8
    float d = chevron(vec2(-q.x, q.y), r);
#elif SHAPE == 9
    float d = chevron(vec2(-q.y, q.x), r);
#elif SHAPE == 10
    float d = chevron(vec2(q.y, q.x), r);
#elif SHAPE == 11
    vec2 bar = vec2(0.14, 0.55) * r;
    float d = min(sdBox(q - vec2(-0.3 * r, 0.0), bar, 0.03 * r),
                  sdBox(q - vec2(0.3 * r, 0.0), bar, 0.03 * r));
#elif SHAPE == 12
    float d = sdTriangle(q, vec2(-0.4, -0.55) * r, vec2(0.6, 0.0) * r, vec2(-0.4, 0.55) * r);
#elif SHAPE == 14 || SHAPE == 15
    float d = musicNote(q, r);
#if SHAPE == 15
    d = struckThrough(d, q, r);
#endif
#elif SHAPE == 16
    float d = min(speaker(q, r), soundWaves(q, r));
#elif SHAPE == 17
    vec2 x = q - vec2(0.5, 0.0) * r;
    float cross = min(sdSegment(x, vec2(-0.22, -0.22) * r, vec2(0.22, 0.22) * r),
                      sdSegment(x, vec2(-0.22, 0.22) * r, vec2(0.22, -0.22) * r)) - 0.08 * r;
    float d = min(speaker(q, r), cross);
#else
    float d = sdBox(q, 0.5 * size, min(vParams.w, r));
#endif
    fragColor = vec4(rgb, vColor.a * clamp(0.5 - d, 0.0, 1.0));
#endif
}
)";

Color rgba(float r, float g, float b, float a = 1.0f) {
    return Color{r, g, b, a};
}

}  // namespace

// Corner radii are in layout units, and drawUi multiplies them by the layout scale. A name that is
// not in the table still gives something visible, a rectangle with a radius of 10.
SpriteLook spriteLook(std::string_view s) {
    struct Entry {
        std::string_view name;
        SpriteLook look;
    };
    static constexpr Entry kTable[] = {
        {"", {Shape::Rect, 0.0f}},
        {"rounded", {Shape::Rect, 14.0f}},
        {"panel", {Shape::Rect, 14.0f}},
        {"button", {Shape::Rect, 14.0f}},
        {"circle", {Shape::Circle, 0.0f}},
        {"dot", {Shape::Circle, 0.0f}},
        {"coin", {Shape::Coin, 0.0f}},
        {"star", {Shape::Star, 0.0f}},
        {"check", {Shape::Check, 0.0f}},
        {"cross", {Shape::Cross, 0.0f}},
        {"arrow_left", {Shape::ArrowLeft, 0.0f}},
        {"arrow_right", {Shape::ArrowRight, 0.0f}},
        {"arrow_up", {Shape::ArrowUp, 0.0f}},
        {"arrow_down", {Shape::ArrowDown, 0.0f}},
        {"pause", {Shape::Pause, 0.0f}},
        {"play", {Shape::Play, 0.0f}},
        {"music_on", {Shape::MusicOn, 0.0f}},
        {"music_off", {Shape::MusicOff, 0.0f}},
        {"sound_on", {Shape::SoundOn, 0.0f}},
        {"sound_off", {Shape::SoundOff, 0.0f}},
    };
    for (const Entry& e : kTable)
        if (e.name == s)
            return e.look;
    return {Shape::Rect, 10.0f};
}

Color lookTint(Color c, ControlLook look) {
    switch (look) {
        case ControlLook::Normal:
            return c;
        case ControlLook::Hover:
            return {c.r + (1.0f - c.r) * 0.18f, c.g + (1.0f - c.g) * 0.18f,
                    c.b + (1.0f - c.b) * 0.18f, c.a};
        case ControlLook::Pressed:
            return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
        case ControlLook::Disabled:
            return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a * 0.6f};
    }
    return c;
}

// The context that made these objects must still be current. Names that were never created are
// skipped, so a renderer that did not get through init can be destroyed too.
UiRenderer::~UiRenderer() {
    for (auto& [atlas, texture] : atlases_) glDeleteTextures(1, &texture);
    for (auto& [picture, entry] : pictures_)
        if (entry.texture)
            glDeleteTextures(1, &entry.texture);
    if (white_)
        glDeleteTextures(1, &white_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    for (const Program& p : programs_)
        if (p.id)
            glDeleteProgram(p.id);
}

// Builds a shape's program on first request and returns the stored one afterwards. Null means the
// shape is out of range or its build failed, and callers have to cope with it; the error text is
// filled in only by the call that made the failed attempt.
const UiRenderer::Program* UiRenderer::program(Shape shape, std::string* error) {
    const int index = static_cast<int>(shape);
    if (index < 0 || index >= kShapes)
        return nullptr;
    Program& p = programs_[index];
    // A failure is remembered, otherwise flush would compile the same broken shader again in each
    // frame that uses the shape.
    if (p.id || p.failed)
        return p.id ? &p : nullptr;
    // The version directive has to come before all other code, so it is added here and not in
    // kUiFragment. SHAPE receives the enum's numeric value, which means the order of Shape must
    // agree with the numbers tested in the shader.
    std::string fragment =
        "#version 330 core\n#define SHAPE " + std::to_string(index) + "\n" + kUiFragment;
    std::string why;
    p.id = buildProgram("interface", kUiVertex, fragment.c_str(), why);
    if (!p.id) {
        p.failed = true;
        if (error)
            *error = why;
        return nullptr;
    }
    p.viewport = glGetUniformLocation(p.id, "uViewport");
    glUseProgram(p.id);
    // The sampler setting stays with the program, so once is enough; flush binds textures to the
    // same unit 0. In programs that never sample the atlas the location may be -1, which GL
    // ignores.
    glUniform1i(glGetUniformLocation(p.id, "uAtlas"), 0);
    return &p;
}

// The error text is set when one of the two programs built here fails, and no buffers or textures
// have been made at that point.
bool UiRenderer::init(std::string& error) {
    // Panels and text are built now, so a refusing driver is known at
    // start-up; the icon shapes are built when first drawn.
    if (!program(Shape::Rect, &error) || !program(Shape::Glyph, &error))
        return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // A vertex is three groups of four floats, matching locations 0 to 2 of the vertex shader, at
    // byte offsets 0, 16 and 32. Changing Vertex means changing this loop and the shader together.
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(a * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
    // Shapes never read the atlas, but a bound, complete texture keeps every driver quiet.
    const unsigned char white = 255;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Kept so that pictureTexture can turn down an oversized picture before it reaches GL.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    return true;
}

// Uploads an atlas the first time it is seen and finds it by address afterwards. Its coverage must
// therefore be final by then, and the atlas must stay in place while the renderer is in use.
GLuint UiRenderer::atlasTexture(const FontAtlas& atlas) {
    GLuint& texture = atlases_[&atlas];
    if (texture)
        return texture;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed one byte to a pixel. With GL's default alignment of 4, an atlas 510 wide
    // would be read as if its rows were 512 bytes long, which skews the glyphs and runs past the
    // end of the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.coverage.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Stops linear filtering at the border from blending in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Returns the texture for a picture, or 0 when it cannot be shown, which sends drawUi back to the
// sprite. The table is keyed by address, with a weak reference beside each texture to tell whether
// the picture that filled it is still alive.
GLuint UiRenderer::pictureTexture(const std::shared_ptr<const Picture>& picture) {
    PictureTexture& entry = pictures_[picture.get()];
    // A fresh entry counts as expired, and so does one whose picture has died and left its address
    // to a new one; both go on to upload. A live entry returns at once, even when its texture is
    // 0, so a rejected picture is not examined again.
    if (!entry.picture.expired())
        return entry.texture;
    entry.picture = picture;
    if (!picture->valid() || picture->width > maxTextureSize_ ||
        picture->height > maxTextureSize_) {
        // The entry may still own the texture of an earlier picture at this address.
        if (entry.texture)
            glDeleteTextures(1, &entry.texture);
        return entry.texture = 0;
    }
    // A texture name left by an earlier picture is used again, and glTexImage2D replaces its size
    // and contents.
    if (!entry.texture)
        glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, picture->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return entry.texture;
}

// Run-time pictures come and go (one per shown ad): without this their
// textures would pile up for the life of the window.
void UiRenderer::dropUnheldPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // Only the weak reference is consulted, so a picture that is held somewhere but not drawn
        // at present keeps its texture.
        if (!it->second.picture.expired()) {
            ++it;
            continue;
        }
        if (it->second.texture)
            glDeleteTextures(1, &it->second.texture);
        it = pictures_.erase(it);
    }
}

// Queues a rectangle given as x, y, width and height, cut off on the right according to fill. With
// a width of 200 and a fill of 0.25 the quad is 50 wide and u runs from 0 to 0.25, so a picture is
// cropped and not squeezed. A texture of 0 makes flush bind the white one.
void UiRenderer::quad(const Vec4& rect, Color c, Shape shape, float radius, float fill,
                      GLuint texture) {
    fill = clamp01(fill);
    // Dropping quads that would show nothing here also keeps them from opening a batch or widening
    // the bounds of one.
    if (rect.z <= 0.0f || rect.w <= 0.0f || fill <= 0.0f || c.a <= 0.0f)
        return;
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z * fill, y1 = rect.y + rect.w;
    Batch& batch = batchFor(shape, texture, {x0, y0, x1, y1});
    const auto s = static_cast<float>(shape);
    auto v = [&](float x, float y, float u, float t) {
        // The full width goes into the vertex even when fill cuts the quad, because the shader
        // measures the shape against its whole size. A half-filled rounded bar thus keeps its left
        // corners and ends in a straight edge.
        batch.vertices.push_back({x, y, u, t, c.r, c.g, c.b, c.a, s, rect.z, rect.w, radius});
    };
    // Two triangles share the diagonal from bottom left to top right; v is 0 at the bottom edge.
    v(x0, y0, 0.0f, 0.0f), v(x1, y0, fill, 0.0f), v(x1, y1, fill, 1.0f);
    v(x0, y0, 0.0f, 0.0f), v(x1, y1, fill, 1.0f), v(x0, y1, 0.0f, 1.0f);
}

void UiRenderer::text(Font& font, std::string_view s, float pixelsPerEm, const Vec4& rect,
                      Text::Align align, Color c) {
    if (s.empty() || c.a <= 0.0f)
        return;
    // The list is a member, so its storage serves one string after another.
    glyphs_.clear();
    font.layout(s, pixelsPerEm, rect, align, glyphs_);
    for (const GlyphQuad& g : glyphs_) {
        // Takes the smaller and larger of both corners, so the bounds hold whichever way round the
        // glyph's corners are given.
        const Vec4 bounds{std::min(g.p0.x, g.p1.x), std::min(g.p0.y, g.p1.y),
                          std::max(g.p0.x, g.p1.x), std::max(g.p0.y, g.p1.y)};
        // Asked for each glyph, since every one names its own atlas and a string may therefore
        // spread over several textures.
        Batch& batch = batchFor(Shape::Glyph, atlasTexture(*g.atlas), bounds);
        const float glyph = static_cast<float>(Shape::Glyph);
        auto v = [&](float x, float y, float u, float t) {
            // Size and radius stay 0: a glyph's form comes from the atlas coverage and not from a
            // distance function.
            batch.vertices.push_back({x, y, u, t, c.r, c.g, c.b, c.a, glyph, 0.0f, 0.0f, 0.0f});
        };
        v(g.p0.x, g.p0.y, g.uv0.x, g.uv0.y), v(g.p1.x, g.p0.y, g.uv1.x, g.uv0.y),
            v(g.p1.x, g.p1.y, g.uv1.x, g.uv1.y);
        v(g.p0.x, g.p0.y, g.uv0.x, g.uv0.y), v(g.p1.x, g.p1.y, g.uv1.x, g.uv1.y),
            v(g.p0.x, g.p1.y, g.uv0.x, g.uv1.y);
    }
}

namespace {

// Takes boxes as left, bottom, right and top, unlike the x, y, width and height used for
// rectangles elsewhere. Boxes that merely touch do not overlap: with one ending at x = 10 and the
// next starting there, 10 < 10 is false.
bool overlap(const Vec4& a, const Vec4& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}

}  // namespace

UiRenderer::Batch& UiRenderer::batchFor(Shape shape, GLuint texture, const Vec4& bounds) {
    // Back through the batches drawn after the latest one of this kind: a
    // quad may go before them only if it lies under none of them.
    for (std::size_t i = batchCount_; i-- > 0;) {
        Batch& b = batches_[i];
        // Tested before the overlap, because a quad appended to its own batch is still drawn after
        // the ones already there.
        if (b.shape == shape && b.texture == texture) {
            // The box may take in empty space between distant quads. That can cause a needless new
            // batch, but never a wrong order.
            b.bounds = {std::min(b.bounds.x, bounds.x), std::min(b.bounds.y, bounds.y),
                        std::max(b.bounds.z, bounds.z), std::max(b.bounds.w, bounds.w)};
            return b;
        }
        if (overlap(b.bounds, bounds))
            break;
    }
    // Batches are kept from frame to frame, so their vertex lists keep their room.
    if (batchCount_ == batches_.size())
        batches_.emplace_back();
    // The reference is good only until the next batchFor call, since adding a batch can move the
    // whole list; quad and text use it at once.
    Batch& b = batches_[batchCount_++];
    b.shape = shape;
    b.texture = texture;
    b.bounds = bounds;
    b.vertices.clear();
    return b;
}

// Draws the queued batches in order and empties the queue. Each public draw method ends with it,
// so batches are not merged across those methods.
void UiRenderer::flush(const CanvasLayout& layout) {
    vertices_.clear();
    // Batches are laid end to end in drawing order, which allows a single upload; each one is then
    // a range of the shared buffer.
    for (std::size_t i = 0; i < batchCount_; ++i)
        vertices_.insert(vertices_.end(), batches_[i].vertices.begin(), batches_[i].vertices.end());
    if (!vertices_.empty()) {
        // What is drawn later covers what came before, so depth must not interfere. Neither the
        // depth test nor culling is switched back on here, so a pass that needs them has to enable
        // them itself.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: a half-transparent quad
        // over alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
        // 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        streamBuffer(GL_ARRAY_BUFFER, vertices_.data(),
                     static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), capacity_);
        glActiveTexture(GL_TEXTURE0);
        GLsizei first = 0;
        for (std::size_t i = 0; i < batchCount_; ++i) {
            const Batch& b = batches_[i];
            const auto count = static_cast<GLsizei>(b.vertices.size());
            // An icon shape may be compiled at this point, on its first appearance. If that fails,
            // its batch is left out and the rest of the interface is still drawn.
            const Program* p = program(b.shape);
            if (p && count > 0) {
                glUseProgram(p->id);
                glUniform2f(p->viewport, layout.window.x, layout.window.y);
                glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white_);
                glDrawArrays(GL_TRIANGLES, first, count);
                ++drawCalls_;
            }
            // Advances past a skipped batch as well, as its vertices are in the buffer and later
            // ranges would otherwise be off.
            first += count;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    batchCount_ = 0;
}

// Paints the elements in the tree's order, each one's image beneath its text. The draw call count
// restarts here, and drawVeil and drawOverlays add to it, so it covers a frame only if this runs
// first.
void UiRenderer::drawUi(const UiTree& tree, const CanvasLayout& layout, Font& font,
                        const PointerRouter* looks) {
    drawCalls_ = 0;
    // Must come before any quad is queued, since a batch holds bare texture names and could be
    // left with a deleted one.
    dropUnheldPictures();
    for (const UiElement& e : tree.elements()) {
        Vec4 rect = layout.toWindow(e.rect);
        if (e.image) {
            Color c = e.image->color;
            // One control decides the tint, a button before a toggle before a trigger. An image
            // without any of them keeps its own colour.
            const Component* control = e.button   ? static_cast<const Component*>(e.button)
                                       : e.toggle ? static_cast<const Component*>(e.toggle)
                                                  : e.trigger;
            // Without a router there is no hover or press to show, so the look depends just on
            // whether the control can be used.
            if (control)
                c = lookTint(c, looks                           ? looks->lookOf(*control)
                                : controlInteractable(*control) ? ControlLook::Normal
                                                                : ControlLook::Disabled);
            const GLuint picture = e.image->picture ? pictureTexture(e.image->picture) : 0;
            if (picture) {
                quad(rect, c, Shape::Picture, 0.0f, e.image->fillAmount, picture);
            } else {
                // Reached when the element has no picture and also when its picture was turned
                // down.
                SpriteLook look = spriteLook(e.image->sprite);
                quad(rect, c, look.shape, look.cornerRadius * layout.scale, e.image->fillAmount);
            }
        }
        if (e.text)
            text(font, e.text->text, e.text->fontSize * layout.scale, rect, e.text->align,
                 e.text->color);
    }
    flush(layout);
}

void UiRenderer::drawVeil(const CanvasLayout& layout, float alpha) {
    // The window size is already in pixels, so it skips toWindow. With an alpha of 0 the quad is
    // dropped and nothing is drawn.
    quad({0.0f, 0.0f, layout.window}, rgba(0, 0, 0, alpha), Shape::Rect);
    flush(layout);
}

// Only queues the face and its caption; the caller has to flush. The rectangle and font size are
// in layout units and scaled here, so callers must not scale them beforehand.
void UiRenderer::button(const Vec4& rect, std::string_view caption, Color face, ControlLook look,
                        const CanvasLayout& layout, Font& font, Shape shape, float fontSize) {
    Vec4 r = layout.toWindow(rect);
    quad(r, lookTint(face, look), shape, 14.0f * layout.scale);
    Color ink = look == ControlLook::Disabled ? rgba(1, 1, 1, 0.5f) : rgba(1, 1, 1);
    text(font, caption, fontSize * layout.scale, r, Text::Align::Center, ink);
}

// Queues one overlay, either as a full-screen page, which returns early, or as a dimmed window
// with a panel on top. The index is what the router uses to tell stacked overlays apart, so it
// must be the position in the model's list.
void UiRenderer::overlay(const Overlay& o, std::size_t index, const CanvasLayout& layout,
                         Font& font, const PointerRouter* looks) {
    const OverlayGeometry g = overlayGeometry(o);
    const float k = layout.scale;
    auto lookOf = [&](OverlayControl c) {
        // With no router, a Close button is greyed out while the overlay may not be closed, and
        // other controls look normal.
        if (!looks)
            return c == OverlayControl::Close && !o.closable ? ControlLook::Disabled
                                                             : ControlLook::Normal;
        return looks->overlayLook(index, c);
    };
    const Vec4 window{0.0f, 0.0f, layout.window};
    if (g.fullScreen) {
        quad(window, rgba(0.06f, 0.07f, 0.1f), Shape::Rect);
        // Insets the panel by 16 units on each side: the origin moves by 16 and the size shrinks
        // by 32, so a width of 600 becomes 568.
        Vec4 inner = layout.toWindow(g.panel + Vec4(16.0f, 16.0f, -32.0f, -32.0f));
        quad(inner, rgba(0.12f, 0.15f, 0.22f), Shape::Rect, 24.0f * k);
        text(font, o.title, 56.0f * k, layout.toWindow(g.title), Text::Align::Center,
             rgba(1, 1, 1));
        for (std::size_t i = 0; i < o.lines.size(); ++i) {
            // Since y grows upward, lines are counted down from the top of the body: with a body
            // at y = 100 and 300 high, the first line starts at 356 and the second at 312.
            Vec4 line{g.body.x, g.body.y + g.body.w - 44.0f * static_cast<float>(i + 1), g.body.z,
                      44.0f};
            text(font, o.lines[i], 28.0f * k, layout.toWindow(line), Text::Align::Center,
                 rgba(0.85f, 0.88f, 0.95f));
        }
        text(font, countdownCaption(o), 30.0f * k, layout.toWindow(g.countdown), Text::Align::Left,
             rgba(1.0f, 0.85f, 0.3f));
        // Without a label the caption sits large in a round button; a label gets a rectangle and
        // smaller type.
        button(g.close, closeCaption(o), rgba(0.3f, 0.32f, 0.38f), lookOf(OverlayControl::Close),
               layout, font, o.closeLabel.empty() ? Shape::Circle : Shape::Rect,
               o.closeLabel.empty() ? 44.0f : 26.0f);
        return;
    }
    quad(window, rgba(0.0f, 0.0f, 0.0f, 0.6f), Shape::Rect);
    quad(layout.toWindow(g.panel), rgba(0.97f, 0.97f, 0.98f), Shape::Rect, 18.0f * k);
    const Color ink = rgba(0.1f, 0.12f, 0.18f);
    text(font, o.title, 40.0f * k, layout.toWindow(g.title), Text::Align::Center, ink);
    float top = g.body.y + g.body.w;
    // Takes the next strip off the top of the body and returns it. Each call moves top down, so
    // the calls must follow the reading order: with top at 500, a 46-unit row starts at y = 454
    // and the next one at 408.
    auto line = [&](float height) {
        top -= height;
        return Vec4(g.body.x, top, g.body.z, height);
    };
    if (o.kind == OverlayKind::Leaderboard) {
        for (const LeaderboardRow& row : o.rows) {
            Vec4 r = line(46.0f);
            // Queued before the row's text so that it lies behind it.
            if (row.highlight)
                quad(layout.toWindow(r), rgba(1.0f, 0.9f, 0.55f), Shape::Rect, 8.0f * k);
            // The three columns lie within the same row: for a row 700 wide, the name runs from 96
            // to 496 and the score ends at 688, 12 units short of the right edge.
            Vec4 rank{r.x + 8.0f, r.y, 80.0f, r.w};
            Vec4 name{r.x + 96.0f, r.y, r.z - 300.0f, r.w};
            Vec4 score{r.x, r.y, r.z - 12.0f, r.w};
            text(font, row.rank, 26.0f * k, layout.toWindow(rank), Text::Align::Left, ink);
            text(font, row.name, 26.0f * k, layout.toWindow(name), Text::Align::Left, ink);
            text(font, row.score, 26.0f * k, layout.toWindow(score), Text::Align::Right, ink);
        }
    }
    if (o.kind == OverlayKind::Share) {
        // An empty subject takes no strip, so the shared text moves up into its place.
        if (!o.subject.empty())
            text(font, o.subject, 28.0f * k, layout.toWindow(line(44.0f)), Text::Align::Left, ink);
        text(font, o.text, 24.0f * k, layout.toWindow(line(80.0f)), Text::Align::Left,
             rgba(0.2f, 0.3f, 0.6f));
    }
    for (const std::string& s : o.lines)
        text(font, s, 24.0f * k, layout.toWindow(line(38.0f)), Text::Align::Left, ink);
    const Color blue = rgba(0.2f, 0.45f, 0.85f);
    // A copy rectangle without width means that this overlay offers no copying.
    if (g.copy.z > 0.0f)
        button(g.copy, "Copy to clipboard", blue, lookOf(OverlayControl::Copy), layout, font,
               Shape::Rect, 26.0f);
    button(g.close, closeCaption(o), blue, lookOf(OverlayControl::Close), layout, font, Shape::Rect,
           26.0f);
}

void UiRenderer::drawOverlays(const OverlayModel& model, const CanvasLayout& layout, Font& font,
                              const PointerRouter* looks) {
    // Later overlays are queued after earlier ones and so cover them, each with its own dimming
    // layer.
    for (std::size_t i = 0; i < model.overlays.size(); ++i)
        overlay(model.overlays[i], i, layout, font, looks);
    // The notice comes last and lies over all overlays; it is shown even when there are none.
    if (!model.notice.empty()) {
        const Vec4 strip = layout.toWindow(noticeGeometry());
        quad(strip, rgba(0.55f, 0.12f, 0.1f, 0.92f), Shape::Rect, 12.0f * layout.scale);
        text(font, model.notice, 26.0f * layout.scale, strip, Text::Align::Center, rgba(1, 1, 1));
    }
    flush(layout);
}

}  // namespace hr
