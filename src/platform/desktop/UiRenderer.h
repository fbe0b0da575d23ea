// Draws the user interface and the overlays over the 3D picture: images as
// tinted shapes (with their fill amount), text labels from the glyph atlases,
// and the hover, pressed and disabled looks of buttons and toggles.
//
// Everything is a quad in one streamed vertex buffer; shapes are signed
// distance functions in the fragment shader, so a sprite needs no picture
// file and stays sharp at any size. Each shape has a program of its own, and
// each batch of one shape (and texture) is a draw call: a quad joins the
// latest batch of its kind unless a batch after that one overlaps it, so the
// panels, the labels and the icons of a screen go in a few calls while
// whatever lies on top of something still blends over it.
//
// Sprite names an Image may carry (anything else draws a rounded panel):
//   ""                         a flat rectangle
//   "rounded" "panel" "button" a rectangle with rounded corners
//   "circle" "dot"  "coin"  "star"  "check"  "cross"
//   "arrow_left" "arrow_right" "arrow_up" "arrow_down"  "pause" "play"
//   "music_on" "music_off" "sound_on" "sound_off"  (the off ones struck through)
// An Image with a run-time picture draws that instead, from a texture made
// once per picture and deleted once nobody holds the picture any more.
//
// Needs a current OpenGL 3.3 core context for its whole life.
#pragma once

#include "platform/desktop/Gl.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/desktop/CanvasLayout.h"
#include "platform/desktop/Font.h"
#include "platform/desktop/OverlayModel.h"
#include "platform/desktop/PointerRouter.h"
#include "platform/ui/Ui.h"

namespace hr {

class UiTree;

enum class Shape : int {
    Rect = 0,
    Glyph = 1,
    Circle = 2,
    Coin = 3,
    Star = 4,
    Check = 5,
    Cross = 6,
    ArrowLeft = 7,
    ArrowRight = 8,
    ArrowUp = 9,
    ArrowDown = 10,
    Pause = 11,
    Play = 12,
    Picture = 13,  // a run-time picture's texture, tinted
    MusicOn = 14,
    MusicOff = 15,
    SoundOn = 16,
    SoundOff = 17,
};

struct SpriteLook {
    Shape shape = Shape::Rect;
    float cornerRadius = 0.0f;  // reference pixels, rectangles only
};
SpriteLook spriteLook(std::string_view sprite);

// The colour a control's own image is drawn in for its look.
Color lookTint(Color base, ControlLook look);

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    bool init(std::string& error);
    // Draws the tree into the bound framebuffer; looks may be null (no pointer).
    void drawUi(const UiTree& tree, const CanvasLayout& layout, Font& font,
                const PointerRouter* looks);
    void drawOverlays(const OverlayModel& model, const CanvasLayout& layout, Font& font,
                      const PointerRouter* looks);
    // Darkens the whole window: black at `alpha` (a scene fading in).
    void drawVeil(const CanvasLayout& layout, float alpha);
    // Draw calls of the last drawn frame's interface, veil and overlays
    // (a frame's count starts at its drawUi).
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float shape, w, h, radius;
    };
    struct Batch {
        Shape shape;
        GLuint texture;  // the glyph atlas or the picture; 0 for shapes
        Vec4 bounds;     // what its quads cover so far: x0, y0, x1, y1
        std::vector<Vertex> vertices;
    };
    // One program per shape; see the note at the fragment shader.
    struct Program {
        GLuint id = 0;
        GLint viewport = -1;
        bool failed = false;
    };
    static constexpr int kShapes = static_cast<int>(Shape::SoundOff) + 1;

    void quad(const Vec4& rect, Color color, Shape shape, float radius = 0.0f, float fill = 1.0f,
              GLuint texture = 0);
    void text(Font& font, std::string_view s, float pixelsPerEm, const Vec4& rect,
              Text::Align align, Color color);
    void overlay(const Overlay& o, std::size_t index, const CanvasLayout& layout, Font& font,
                 const PointerRouter* looks);
    void button(const Vec4& rect, std::string_view caption, Color face, ControlLook look,
                const CanvasLayout& layout, Font& font, Shape shape, float fontSize);
    GLuint atlasTexture(const FontAtlas& atlas);
    // The picture's texture, uploaded on first use; 0 if the pixels cannot be uploaded.
    GLuint pictureTexture(const std::shared_ptr<const Picture>& picture);
    void dropUnheldPictures();
    // The batch a quad over `bounds` (x0, y0, x1, y1) joins.
    Batch& batchFor(Shape shape, GLuint texture, const Vec4& bounds);
    // The shape's program, built on first use; nullptr (and why) if it will not build.
    const Program* program(Shape shape, std::string* error = nullptr);
    void flush(const CanvasLayout& layout);

    Program programs_[kShapes];
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLsizeiptr capacity_ = 0;
    std::vector<Vertex> vertices_;  // the batches' quads, one after the other, to stream
    std::vector<Batch> batches_;    // the first batchCount_ hold this flush's quads
    std::size_t batchCount_ = 0;
    int drawCalls_ = 0;
    std::vector<GlyphQuad> glyphs_;
    std::unordered_map<const FontAtlas*, GLuint> atlases_;
    // Only a weak hold: the picture's owners decide how long it lives, and an
    // expired entry's address may come back as a different picture.
    struct PictureTexture {
        std::weak_ptr<const Picture> picture;
        GLuint texture = 0;  // 0: the upload was refused
    };
    std::unordered_map<const Picture*, PictureTexture> pictures_;
    GLint maxTextureSize_ = 0;  // pixels per side
};

}  // namespace hr
