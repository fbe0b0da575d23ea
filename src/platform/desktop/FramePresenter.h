// Shows finished frames from a thread of its own, on the software
// rasteriser under X11, so that the game thread goes on with the next frame
// while the rasteriser is still shading this one.
//
// Why: llvmpipe's swap waits for the whole picture and then copies it into
// the window, on the thread that draws, so a frame cost the game thread's
// part plus the rasteriser's. And llvmpipe shades every context's work in one
// queue, in order, so a second context's draw or swap would wait behind the
// next frame's work. Here the game thread draws into one of two offscreen
// pictures and hands it over; the presenting thread waits for the picture's
// fence, reads it with a second context that shares it (a read queues no
// work), turns it upright and puts it into the window with X11. The game
// thread's part and the rasteriser's then overlap, and the window shows a
// frame at most one frame late.
//
// A graphics card's driver overlaps frames by itself, so the window keeps
// its own swap there (see isSoftwareRasteriser), as it does where start()
// says why not: no X11 window (Wayland, SDL's offscreen driver), pixels
// that are not 32-bit BGRX, no second context.
//
// Owns both pictures (textures, depth buffers, framebuffers), the second
// context, the X11 image and the thread. The game's side calls everything
// on the thread that called start(), with its own context current. Sizes
// are drawable pixels.
#pragma once

#include "platform/desktop/Gl.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Window;

namespace hr {

class FramePresenter {
public:
    // Null, and why, where frames cannot be shown this way.
    static std::unique_ptr<FramePresenter> start(SDL_Window* window, std::string& why);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Binds the picture this frame draws into, width x height, once the
    // presenting thread is done reading it. False, with nothing bound, when
    // a picture of that size cannot be made.
    bool beginFrame(int width, int height);
    // Hands the picture drawn since beginFrame over to be shown.
    void present();
    // Returns once every picture handed over is in the window.
    void waitShown();
    // Puts the last picture into the window again (after an expose, which
    // leaves the window's pixels undefined).
    void showAgain();

private:
    struct Picture {
        GLuint fbo = 0, colour = 0, depth = 0;  // the game thread's
        GLuint readFbo = 0;                     // the presenting thread's, on colour
        int width = 0, height = 0;
        unsigned generation = 0;      // bumped whenever colour is made anew
        unsigned readGeneration = 0;  // the generation readFbo was made for
        GLsync drawn = nullptr;       // set by present(), waited for and deleted by the thread
        bool handedOver = false;      // from present() until the thread has read it
    };
    struct X11Target;

    FramePresenter() = default;
    bool resize(Picture& p, int width, int height);
    void release(Picture& p);
    void run();
    void read(Picture& p);
    void put();
    bool idle() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext, current on the presenting thread
    std::unique_ptr<X11Target> target_;
    std::array<Picture, 2> pictures_;
    int drawing_ = 0;  // the picture beginFrame binds
    // The thread's: the last picture read, upright, rows of width * 4 bytes.
    std::vector<std::uint8_t> pixels_, rows_;
    int shownWidth_ = 0, shownHeight_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<int> queue_;  // pictures handed over, oldest first
    bool again_ = false;     // showAgain asked
    bool putting_ = false;   // the thread is between taking work and finishing it
    bool stopping_ = false;
    bool started_ = false, failed_ = false;
    std::string why_;
    std::thread thread_;
};

}  // namespace hr
