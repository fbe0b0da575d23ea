/*
 * Brings up SDL video, then a window, then an OpenGL context, and ties them to one object whose
 * destructor takes them down in reverse. open() hands out a window only when all three came up;
 * otherwise the caller gets null and a sentence built around SDL's last error. The other methods
 * query or change the live window, and toPixels() combines both size queries to map mouse points
 * to drawable pixels.
 */
#include "platform/desktop/DesktopWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

namespace hr {

namespace {

// Reads SDL's last error, so it has to run before another SDL call replaces that text. When both
// variables are set only DISPLAY is named: with DISPLAY=:0 the result is "the display DISPLAY=:0
// cannot be reached", then SDL's reason in brackets.
std::string noWindowReason() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string why = SDL_GetError();
    const std::string detail = why.empty() ? std::string() : " [" + why + "]";
    if ((!display || !*display) && (!wayland || !*wayland))
        return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)" + detail;
    std::string which = display && *display ? std::string("DISPLAY=") + display
                                            : std::string("WAYLAND_DISPLAY=") + wayland;
    return "the display " + which + " cannot be reached" + detail;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowShape& shape, std::string& error) {
    // Owns whatever has been set up so far, so an early return below releases the partial state
    // through the destructor.
    std::unique_ptr<DesktopWindow> w(new DesktopWindow);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = noWindowReason();
        return nullptr;
    }
    w->sdlStarted_ = true;
    // Without a display SDL falls back to drawing into memory, which would
    // run the game in a window nobody sees; only take that when asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // Puts the reason where noWindowReason() picks it up, since SDL itself reported success
        // here.
        SDL_SetError("only the %s video driver is available", driver.c_str());
        error = noWindowReason();
        return nullptr;
    }
    // A pad is a bonus: the game runs without the subsystem.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    // SDL applies these attributes to windows and contexts created afterwards, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (shape.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ =
        SDL_CreateWindow(shape.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(shape.width, 1), std::max(shape.height, 1), flags);
    if (!w->window_) {
        error = noWindowReason();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot get an OpenGL 3.3 core context from the display's driver: ") +
                SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(shape.vsync ? 1 : 0);
    return w;
}

DesktopWindow::~DesktopWindow() {
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

Vec2 DesktopWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

Vec2 DesktopWindow::pointSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// Scales by drawable pixels per point and flips y. With 1280 x 720 points on 2560 x 1440 pixels, k
// is (2, 2) and the mouse at (100, 20) becomes (200, 1400). Both sizes are at least 1, so the
// division has no zero divisor.
Vec2 DesktopWindow::toPixels(int x, int y) const {
    Vec2 points = pointSize();
    Vec2 pixels = drawableSize();
    Vec2 k = pixels / points;
    return {static_cast<float>(x) * k.x, (points.y - static_cast<float>(y)) * k.y};
}

bool DesktopWindow::minimized() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void DesktopWindow::toggleFullscreen() {
    // The desktop flag contains the plain fullscreen bit, so either kind of fullscreen counts as
    // full and toggles back to a window.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void DesktopWindow::setSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
}

void DesktopWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace hr
