// Pictures without a display: an OpenGL 3.3 core context on EGL's
// surfaceless platform (Mesa), drawing into a framebuffer object through the
// same Renderer the window uses. The headless program steps its frames itself
// and calls renderOffscreen at the moment it wants a screenshot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hr {

class Engine;
class Log;
class Renderer;
struct OverlayModel;

class OffscreenContext {
public:
    // nullptr and the reason when EGL, the context or the framebuffer cannot be had.
    static std::unique_ptr<OffscreenContext> create(int width, int height, std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Draws the engine's current state and reads it back as RGBA rows, top down.
    void render(const Engine& engine, const OverlayModel* overlays,
                std::vector<std::uint8_t>& rgba);
    // Draws and waits for the drawing to finish, without reading it back (for
    // timing). With sceneStill the renderer may keep the picture it has (see
    // Renderer::drawFrame); false when it did.
    bool draw(const Engine& engine, const OverlayModel* overlays, bool sceneStill = false);
    int width() const { return width_; }
    int height() const { return height_; }
    const Renderer& renderer() const { return *renderer_; }
    Renderer& renderer() { return *renderer_; }

private:
    OffscreenContext() = default;
    void makeCurrent() const;

    int width_ = 0, height_ = 0;
    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    std::unique_ptr<Renderer> renderer_;
};

// Whether this machine has EGL's surfaceless platform at all (why not, if not).
bool offscreenAvailable(std::string& why);

// One picture of the engine's current state saved as a PNG; false with the
// reason. What the driver made the picture do without goes to `log`, if given.
bool renderOffscreen(const Engine& engine, int width, int height, const std::string& pngPath,
                     std::string& error, const OverlayModel* overlays = nullptr,
                     Log* log = nullptr);

}  // namespace hr
