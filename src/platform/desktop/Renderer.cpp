#include "platform/desktop/Renderer.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/desktop/CanvasLayout.h"

namespace hr {

int currentGlVersion() {
    return epoxy_gl_version();
}

std::unique_ptr<Renderer> Renderer::create(std::string& error, const std::string& fontPath) {
    int version = currentGlVersion();
    if (version < 33 || epoxy_is_desktop_gl() == 0) {
        error =
            "OpenGL 3.3 core is needed; the driver offers " +
            std::string(version ? std::to_string(version / 10) + "." + std::to_string(version % 10)
                                : "none");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer);
    r->font_ = Font::load(fontPath, error);
    if (!r->font_ || !r->scene_.init(error) || !r->ui_.init(error))
        return nullptr;
    return r;
}

void Renderer::drawFrame(const Engine& engine, const FrameView& view) {
    const int w = std::max(view.width, 1), h = std::max(view.height, 1);
    scene_.draw(engine, w, h);
    CanvasLayout layout = CanvasLayout::fit({static_cast<float>(w), static_cast<float>(h)});
    tree_.rebuild(engine);
    ui_.drawUi(tree_, layout, *font_, view.looks);
    if (view.overlays && !view.overlays->empty())
        ui_.drawOverlays(*view.overlays, layout, *font_, view.looks);
}

void readFramebuffer(int width, int height, std::vector<std::uint8_t>& rgba) {
    const auto row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom-up; pictures run top-down.
    std::vector<std::uint8_t> swap(row);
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
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 ||
        !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace hr
