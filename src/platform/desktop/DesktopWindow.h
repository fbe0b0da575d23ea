// The SDL2 window with its OpenGL 3.3 core context: resizable, HiDPI-aware
// (sizes in drawable pixels), with a fullscreen toggle. Opening fails with a
// message that says why (no display, no suitable OpenGL) so that the
// program can say it and fall back to its headless demo.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"

struct SDL_Window;

namespace hr {

struct WindowShape {
    std::string title = "horse-ride";
    int width = 1280, height = 720;  // screen points
    bool fullscreen = false;
    bool vsync = true;
};

class DesktopWindow {
public:
    static std::unique_ptr<DesktopWindow> open(const WindowShape& shape, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Drawable pixels (at least 1 x 1), and the window's size in screen points.
    Vec2 drawableSize() const;
    Vec2 pointSize() const;
    // A mouse position in screen points (y down) as drawable pixels with y up.
    Vec2 toPixels(int x, int y) const;
    bool minimized() const;
    void toggleFullscreen();
    void setSize(int width, int height);
    void swap();
    SDL_Window* handle() const { return window_; }

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool sdlStarted_ = false;
};

}  // namespace hr
