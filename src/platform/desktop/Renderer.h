// One frame's picture, the same in the window and offscreen: the 3D scene,
// then the user interface laid out on the reference canvas, then (for a
// scene just built) a fading black veil, then the overlays. Also reads the
// picture back and saves it as a PNG.
//
// While the world stands still (a paused ride runs at a thousandth of real
// speed) the 3D picture is drawn into a texture and reused for half a
// second at a time; and a frame whose interface is the same as the one on
// screen is not drawn at all (drawFrame says so, and the window keeps its
// picture). A pause menu then costs the interface's walk, not the scene.
//
// Needs a current OpenGL 3.3 core context for its whole life; draws into
// whatever framebuffer is bound.
#pragma once

#include "platform/desktop/Gl.h"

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
    bool sceneStill = false;  // the world barely moves: the last 3D picture may be reused
};

class Renderer {
public:
    // nullptr and the reason when the context is not OpenGL 3.3 core, a
    // shader does not build or the font cannot be read.
    static std::unique_ptr<Renderer> create(std::string& error,
                                            const std::string& fontPath = kDefaultFontPath);

    // False when nothing was drawn because the picture on screen is already
    // this frame's (a still scene under an unchanged interface).
    bool drawFrame(const Engine& engine, const FrameView& view);
    const SceneRenderer::Stats& sceneStats() const { return scene_.stats(); }
    int uiDrawCalls() const { return ui_.drawCalls(); }
    // What this driver cannot show (see SceneRenderer::notices).
    const std::vector<std::string>& notices() const { return scene_.notices(); }
    // Skinning in the shaders or on the CPU (see SceneRenderer::setGpuSkinning).
    void setGpuSkinning(bool on) { scene_.setGpuSkinning(on); }
    // Whether ground no shadow reaches skips the lookup (see SceneRenderer::setShadowFreeCells).
    void setShadowFreeCells(bool on) { scene_.setShadowFreeCells(on); }

    ~Renderer();

private:
    // The still scene's picture: a colour texture and a depth buffer.
    struct StillPicture {
        GLuint fbo = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
        int sceneIndex = -1;
        double takenAt = -1.0;  // the engine's real seconds; < 0: none
    };
    Renderer() = default;
    void drawScene(const Engine& engine, int width, int height, bool still);
    bool stillPictureFits(const Engine& engine, int width, int height, double now) const;
    bool prepareStillPicture(int width, int height);
    void releaseStillPicture();

    StillPicture still_;
    std::uint64_t shownSignature_ = 0;  // of the still frame last drawn; 0: none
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
