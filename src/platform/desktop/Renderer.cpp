/*
 * Draws a frame in layers and avoids work while the world stands still. drawFrame rebuilds the
 * interface tree, then compares a hash of it with the one last shown to decide whether to draw at
 * all. If it draws, drawScene either renders the 3D scene straight to the caller's framebuffer or
 * copies it from a cached texture, and the interface, veil and overlays go on top. The cached
 * picture and the last hash are the state carried between frames; moving or animated frames reset
 * them so that nothing stale is reused.
 */
#include "platform/desktop/Renderer.h"

#include <stb/stb_image_write.h>
#include "platform/desktop/Gl.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/desktop/CanvasLayout.h"
#include "platform/desktop/PointerRouter.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

namespace hr {

int currentGlVersion() {
#if defined(__EMSCRIPTEN__)
    return 30;  // a WebGL2 context is OpenGL ES 3.0, which the shaders are adapted to
#else
    return epoxy_gl_version();
#endif
}

std::unique_ptr<Renderer> Renderer::create(std::string& error, const std::string& fontPath) {
    int version = currentGlVersion();
#if !defined(__EMSCRIPTEN__)
    // The version is major times ten plus minor, so 21 is reported as "2.1" and 0 as "none". The
    // web build skips this test, which its fixed 30 would fail.
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        error =
            "OpenGL 3.3 core is needed; the driver offers " +
            std::string(version ? std::to_string(version / 10) + "." + std::to_string(version % 10)
                                : "none");
        return nullptr;
    }
#endif
    std::unique_ptr<Renderer> r(new Renderer);
    r->font_ = Font::load(fontPath, error);
    if (!r->font_ || !r->scene_.init(error) || !r->ui_.init(error))
        return nullptr;
    return r;
}

namespace {

// How long a still scene's picture is reused, on the engine's real clock (so
// a slow draw does not age it, and a headless run renews it as a window would).
constexpr double kStillPictureSeconds = 0.5;
constexpr double kFadeInSeconds = 0.35;  // a new scene comes up out of black

// How dark the veil over a scene this many seconds old is: 1 at its first
// frame, gone by kFadeInSeconds. Counted on the engine's clock, so a headless
// screenshot at a given time shows what the window would.
float fadeVeil(double sinceLoad) {
    // Written as a negated comparison so that NaN, like a negative age, gives no veil.
    if (!(sinceLoad >= 0.0) || sinceLoad >= kFadeInSeconds)
        return 0.0f;
    // Smoothstep, inverted: at 0.175 s t is 0.5 and the veil 0.5; at 0.0875 s t is 0.25 and the
    // veil about 0.84.
    const double t = sinceLoad / kFadeInSeconds;
    return static_cast<float>(1.0 - t * t * (3.0 - 2.0 * t));
}

// FNV-1a over what a still frame's picture depends on.
class Signature {
public:
    // Hashes the object's raw bytes, so it suits only types without padding. A std::string passed
    // here would hash its internals rather than its characters, hence the string_view conversions
    // at the calls.
    template <typename T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i) byte(bytes[i]);
    }
    void add(std::string_view text) {
        // The length goes first, so "ab" followed by "c" hashes differently from "a" followed by
        // "bc".
        add(text.size());
        for (char c : text) byte(static_cast<unsigned char>(c));
    }
    // Zero is kept free because shownSignature_ uses it for "none".
    std::uint64_t value() const { return hash_ ? hash_ : 1; }

private:
    void byte(unsigned char b) { hash_ = (hash_ ^ b) * 1099511628211ull; }
    std::uint64_t hash_ = 14695981039346656037ull;
};

// Whatever the interface's drawing depends on must be added here: a change this hash misses stays
// off the screen until the still picture expires. Overlays and the veil are left out because
// drawFrame never skips a frame that has them.
std::uint64_t interfaceSignature(const UiTree& tree, const FrameView& view) {
    Signature sig;
    sig.add(view.width);
    sig.add(view.height);
    for (const UiElement& e : tree.elements()) {
        sig.add(e.rect);
        if (e.image) {
            sig.add(e.image->color);
            sig.add(e.image->fillAmount);
            sig.add(std::string_view(e.image->sprite));
            // The picture counts by its address, not its pixels.
            sig.add(e.image->picture.get());
        }
        if (e.text) {
            sig.add(std::string_view(e.text->text));
            sig.add(e.text->fontSize);
            sig.add(e.text->color);
            sig.add(e.text->align);
        }
        // Hover and press change a control's look without changing the component itself, so the
        // look is hashed separately.
        for (const Component* c :
             {static_cast<const Component*>(e.button), static_cast<const Component*>(e.toggle),
              static_cast<const Component*>(e.trigger)})
            if (c)
                sig.add(view.looks ? view.looks->lookOf(*c) : ControlLook::Normal);
        if (e.toggle)
            sig.add(e.toggle->isOn);
    }
    return sig.value();
}

}  // namespace

Renderer::~Renderer() {
    releaseStillPicture();
}

void Renderer::releaseStillPicture() {
    if (still_.fbo)
        glDeleteFramebuffers(1, &still_.fbo);
    if (still_.colour)
        glDeleteTextures(1, &still_.colour);
    if (still_.depth)
        glDeleteRenderbuffers(1, &still_.depth);
    still_ = {};
}

// A picture taken at 10.0 s still fits at 10.4 s but not at 10.5 s. The negative takenAt of an
// empty or dropped picture never fits.
bool Renderer::stillPictureFits(const Engine& engine, int width, int height, double now) const {
    return still_.takenAt >= 0.0 && still_.width == width && still_.height == height &&
           still_.sceneIndex == engine.activeScene().buildIndex &&
           now - still_.takenAt < kStillPictureSeconds;
}

// Ensures storage of the right size, not a valid picture. When the size is unchanged it returns
// without binding anything, so the caller has to bind the framebuffer itself.
bool Renderer::prepareStillPicture(int width, int height) {
    if (still_.fbo && still_.width == width && still_.height == height)
        return true;
    releaseStillPicture();
    glGenTextures(1, &still_.colour);
    glBindTexture(GL_TEXTURE_2D, still_.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &still_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, still_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &still_.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, still_.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, still_.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
        releaseStillPicture();  // drawn afresh every frame, as when moving
    still_.width = complete ? width : 0;
    still_.height = complete ? height : 0;
    return complete;
}

void Renderer::drawScene(const Engine& engine, int w, int h, bool still) {
    if (!still) {
        // The world has moved, so a picture taken earlier must not return when it next stands
        // still. The GL objects are kept for reuse.
        still_.takenAt = -1.0;
        scene_.draw(engine, w, h);
        return;
    }
    // Read before prepareStillPicture, which changes the binding.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const double now = engine.time().realtimeSinceStartup;
    if (!stillPictureFits(engine, w, h, now)) {
        if (!prepareStillPicture(w, h)) {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
            scene_.draw(engine, w, h);
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
        scene_.draw(engine, w, h);
        still_.takenAt = now;
        still_.sceneIndex = engine.activeScene().buildIndex;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    // Source and target sizes are equal, so pixels copy one to one; GL accepts a depth copy only
    // with GL_NEAREST.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    // Puts the read binding back too, so a later readFramebuffer reads the caller's target and not
    // the cached scene.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

bool Renderer::drawFrame(const Engine& engine, const FrameView& view) {
    // A window of zero size would otherwise divide by zero in the aspect ratio.
    const int w = std::max(view.width, 1), h = std::max(view.height, 1);
    tree_.rebuild(engine);
    // Overlays count down and animate, a notice comes and goes, a fade moves:
    // such frames are always drawn.
    const bool overlaid =
        view.overlays && (!view.overlays->empty() || !view.overlays->notice.empty());
    const SceneInfo& scene = engine.activeScene();
    const float veil = scene.buildIndex < 0  // objects made by hand, in no scene
                           ? 0.0f
                           : fadeVeil(engine.time().realtimeSinceStartup - scene.loadedAt);
    if (view.sceneStill && !overlaid && veil == 0.0f) {
        const std::uint64_t signature = interfaceSignature(tree_, view);
        // An unchanged interface is not enough: once the 3D picture is half a second old, the
        // frame is drawn again to renew it.
        if (signature == shownSignature_ &&
            stillPictureFits(engine, w, h, engine.time().realtimeSinceStartup))
            return false;
        shownSignature_ = signature;
    } else {
        // Forces the next still frame to be drawn. Otherwise a closed overlay could stay on
        // screen, because the interface beneath it still matches the old hash.
        shownSignature_ = 0;
    }
    // Takes sceneStill alone, so a paused scene under an overlay still reuses its 3D picture.
    drawScene(engine, w, h, view.sceneStill);
    CanvasLayout layout = CanvasLayout::fit({static_cast<float>(w), static_cast<float>(h)});
    ui_.drawUi(tree_, layout, *font_, view.looks);
    // Before the overlays, so they are not darkened by the fade.
    if (veil > 0.0f)
        ui_.drawVeil(layout, veil);
    if (overlaid)
        ui_.drawOverlays(*view.overlays, layout, *font_, view.looks);
    return true;
}

void readFramebuffer(int width, int height, std::vector<std::uint8_t>& rgba) {
    const auto row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    // Rows must be packed tightly to match the buffer: at width 3 a row is 12 bytes, which an
    // alignment of 8 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom-up; pictures run top-down.
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in; with height 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // The size is checked first because the PNG writer reads width * height * 4 bytes without
    // knowing the vector's length. A short buffer and a failed write give the same error.
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace hr
