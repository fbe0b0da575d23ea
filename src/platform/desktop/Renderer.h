// One frame's picture, the same in the window and offscreen: the 3D scene,
// then the user interface laid out on the reference canvas, then the
// overlays. Also reads the picture back and saves it as a PNG.
//
// Needs a current OpenGL 3.3 core context for its whole life; draws into
// whatever framebuffer is bound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Font.h"
#include "platform/desktop/OverlayModel.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/desktop/UiTree.h"

namespace hr {

class Engine;
class PointerRouter;

struct FrameView {
    int width = 0, height = 0;  // drawable pixels
    const OverlayModel* overlays = nullptr;
    const PointerRouter* looks = nullptr;  // hover and pressed looks; null: none
};

class Renderer {
public:
    // nullptr and the reason when the context is not OpenGL 3.3 core, a
    // shader does not build or the font cannot be read.
    static std::unique_ptr<Renderer> create(std::string& error,
                                            const std::string& fontPath = kDefaultFontPath);

    void drawFrame(const Engine& engine, const FrameView& view);
    const SceneRenderer::Stats& sceneStats() const { return scene_.stats(); }

private:
    Renderer() = default;
    SceneRenderer scene_;
    UiRenderer ui_;
    std::unique_ptr<Font> font_;
    UiTree tree_;
};

// The "major.minor" OpenGL version of the current context, 0 when unknown.
int currentGlVersion();
// The bound framebuffer's pixels as RGBA rows from the top down.
void readFramebuffer(int width, int height, std::vector<std::uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace hr
