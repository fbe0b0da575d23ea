#include "platform/desktop/FramePresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace hr {

// The window as X11 sees it, and an image over the presenting thread's pixels.
struct FramePresenter::X11Target {
    Display* display = nullptr;  // SDL's connection; Xlib serialises its users
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;  // over pixels_, remade when the size changes

    ~X11Target() {
        dropImage();
        if (gc)
            XFreeGC(display, gc);
    }
    void dropImage() {
        if (!image)
            return;
        image->data = nullptr;  // the pixels are the presenter's
        XDestroyImage(image);
        image = nullptr;
    }
};

namespace {

// The window's pixels must be what the picture is read as: 32 bits, blue in
// the lowest byte, then green, then red (BGRX in memory on a little-endian
// machine, which Xlib swaps for a server of the other order). SDL may give
// a GL window a DirectColor visual (Xvfb does), laid out the same; its
// colour map is SDL's gamma ramp, straight unless the game sets one.
bool takesBgrx(Display* display, const XWindowAttributes& attributes, std::string& why) {
    const Visual* v = attributes.visual;
    if (!v || (v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xff0000 ||
        v->green_mask != 0xff00 || v->blue_mask != 0xff) {
        why = "the window's pixels are not 8-bit red, green and blue";
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fourBytes = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == attributes.depth)
            fourBytes = formats[i].bits_per_pixel == 32;
    if (formats)
        XFree(formats);
    if (!fourBytes)
        why = "the window's pixels are not 32 bits wide";
    return fourBytes;
}

}  // namespace

std::unique_ptr<FramePresenter> FramePresenter::start(SDL_Window* window, std::string& why) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        why = "the window is not an X11 window";
        return nullptr;
    }
    auto target = std::make_unique<X11Target>();
    target->display = info.info.x11.display;
    target->window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(target->display, target->window, &attributes) ||
        !takesBgrx(target->display, attributes, why))
        return nullptr;
    target->visual = attributes.visual;
    target->depth = attributes.depth;
    target->gc = XCreateGC(target->display, target->window, 0, nullptr);

    SDL_GLContext own = SDL_GL_GetCurrentContext();
    // A new context becomes current where it is made; this thread keeps its own.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext second = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window, own);
    if (!second) {
        why = std::string("no second context that shares the pictures: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<FramePresenter> p(new FramePresenter);
    p->window_ = window;
    p->context_ = second;
    p->target_ = std::move(target);
    p->thread_ = std::thread([raw = p.get()] { raw->run(); });
    std::unique_lock<std::mutex> lock(p->mutex_);
    p->changed_.wait(lock, [&] { return p->started_ || p->failed_; });
    if (p->failed_) {
        why = p->why_;
        lock.unlock();
        p.reset();  // joins the thread, deletes the context
    }
    return p;
}

FramePresenter::~FramePresenter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    for (Picture& p : pictures_) release(p);
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

void FramePresenter::release(Picture& p) {
    if (p.drawn)
        glDeleteSync(p.drawn);  // handed over but never read: the thread stopped
    if (p.fbo)
        glDeleteFramebuffers(1, &p.fbo);
    if (p.colour)
        glDeleteTextures(1, &p.colour);
    if (p.depth)
        glDeleteRenderbuffers(1, &p.depth);
    p.drawn = nullptr;
    p.fbo = p.colour = p.depth = 0;
    p.width = p.height = 0;
}

bool FramePresenter::resize(Picture& p, int width, int height) {
    release(p);
    ++p.generation;
    glGenTextures(1, &p.colour);
    glBindTexture(GL_TEXTURE_2D, p.colour);
    // Given as BGRA, the driver keeps it so, and the read is a plain copy.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &p.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, p.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &p.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release(p);
        return false;
    }
    p.width = width;
    p.height = height;
    return true;
}

bool FramePresenter::beginFrame(int width, int height) {
    Picture& p = pictures_[drawing_];
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !p.handedOver; });
    }
    if ((!p.fbo || p.width != width || p.height != height) && !resize(p, width, height))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
    return true;
}

void FramePresenter::present() {
    Picture& p = pictures_[drawing_];
    p.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();  // the rasteriser starts on the rest now, while this thread goes on
    {
        std::lock_guard<std::mutex> lock(mutex_);
        p.handedOver = true;
        queue_.push_back(drawing_);
    }
    changed_.notify_all();
    drawing_ ^= 1;
}

bool FramePresenter::idle() const {
    return queue_.empty() && !putting_ && !again_;
}

void FramePresenter::waitShown() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || idle(); });
}

void FramePresenter::showAgain() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        again_ = true;
    }
    changed_.notify_all();
}

// The presenting thread's: waits until the rasteriser has finished the
// picture, then copies it out, turning GL's bottom-up rows upright.
void FramePresenter::read(Picture& p) {
    glClientWaitSync(p.drawn, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(p.drawn);
    p.drawn = nullptr;
    if (!p.readFbo || p.readGeneration != p.generation) {
        if (p.readFbo)
            glDeleteFramebuffers(1, &p.readFbo);
        glGenFramebuffers(1, &p.readFbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, p.readFbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.colour,
                               0);
        p.readGeneration = p.generation;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, p.readFbo);
    const std::size_t row = static_cast<std::size_t>(p.width) * 4;
    rows_.resize(row * static_cast<std::size_t>(p.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, p.width, p.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows_.data());
    if (shownWidth_ != p.width || shownHeight_ != p.height) {
        target_->dropImage();
        pixels_.resize(rows_.size());
        shownWidth_ = p.width;
        shownHeight_ = p.height;
    }
    for (int y = 0; y < p.height; ++y)
        std::memcpy(pixels_.data() + static_cast<std::size_t>(y) * row,
                    rows_.data() + static_cast<std::size_t>(p.height - 1 - y) * row, row);
}

void FramePresenter::put() {
    if (shownWidth_ <= 0 || shownHeight_ <= 0)
        return;
    X11Target& t = *target_;
    if (!t.image) {
        t.image = XCreateImage(t.display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(pixels_.data()),
                               static_cast<unsigned>(shownWidth_),
                               static_cast<unsigned>(shownHeight_), 32, shownWidth_ * 4);
        if (!t.image)
            return;
        t.image->byte_order = LSBFirst;  // as the bytes lie: B, G, R, X
    }
    XPutImage(t.display, t.window, t.gc, t.image, 0, 0, 0, 0, static_cast<unsigned>(shownWidth_),
              static_cast<unsigned>(shownHeight_));
    // Waiting for the server paces the frames to what it can take in.
    XSync(t.display, False);
}

void FramePresenter::run() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        failed_ = true;
        why_ = std::string("the second context does not become current: ") + SDL_GetError();
        changed_.notify_all();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        started_ = true;
    }
    changed_.notify_all();
    for (;;) {
        int index = -1;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty() || again_; });
            if (stopping_)
                break;
            if (!queue_.empty()) {
                index = queue_.front();
                queue_.pop_front();
            }
            again_ = false;  // a newer picture does it as well
            putting_ = true;
        }
        if (index >= 0)
            read(pictures_[index]);
        {
            // The game thread may draw into it again: the pixels are copied out.
            std::lock_guard<std::mutex> lock(mutex_);
            if (index >= 0)
                pictures_[index].handedOver = false;
        }
        changed_.notify_all();
        put();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            putting_ = false;
        }
        changed_.notify_all();
    }
    for (Picture& p : pictures_)
        if (p.readFbo)
            glDeleteFramebuffers(1, &p.readFbo);
    SDL_GL_MakeCurrent(window_, nullptr);
}

}  // namespace hr
