/*
 * Sets up an EGL display, an OpenGL context without a surface, a framebuffer with colour and
 * depth, and a Renderer, in that order, because each step needs the one before. Drawing makes the
 * context current, binds the framebuffer, runs the renderer and waits; the pixels are then read
 * back if wanted and can be saved as a PNG. The context object owns all of it and takes it down in
 * reverse dependency order, also after a setup that stopped halfway.
 */
#include "platform/desktop/Offscreen.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/desktop/Renderer.h"
#include "platform/engine/Log.h"

namespace hr {

namespace {

// eglGetError reports on the latest EGL call of this thread and resets the code, so this must run
// before any other EGL call follows the failed one.
std::string eglFailure(const char* what) {
    return std::string("offscreen rendering: ") + what + " failed (EGL error 0x" + [] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(eglGetError()));
        return std::string(hex);
    }() + ")";
}

}  // namespace

// Opens the display and closes it again without making a context, so true means only that the
// platform can be initialised; create can still fail at a later step.
bool offscreenAvailable(std::string& why) {
    // Asking with EGL_NO_DISPLAY queries the client extensions, which can be read before any
    // display exists. The check comes first because the platform call below depends on this
    // extension.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        why = "EGL has no surfaceless platform (install libegl-mesa0)";
        return false;
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = eglFailure("opening the surfaceless EGL display");
        return false;
    }
    eglTerminate(display);
    return true;
}

// Each resource is stored in the object as soon as it is made, so an early return lets the
// destructor release just what was acquired. On failure the reason is in error.
std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height,
                                                           std::string& error) {
    if (width < 1 || height < 1) {
        error = "offscreen rendering: the picture must be at least 1 x 1 pixels";
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> c(new OffscreenContext);
    c->width_ = width;
    c->height_ = height;
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error = "offscreen rendering: EGL has no surfaceless platform (install libegl-mesa0)";
        return nullptr;
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = eglFailure("opening the surfaceless EGL display");
        return nullptr;
    }
    // Stored only once eglInitialize has succeeded, because the destructor terminates whatever
    // display it finds here.
    c->display_ = display;
    // EGL starts each thread on OpenGL ES, so desktop OpenGL must be chosen before
    // eglCreateContext, or the profile attributes below would be meant for the wrong API.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglFailure("choosing desktop OpenGL");
        return nullptr;
    }
    // Surfaceless needs no config; drivers without that extension get a pbuffer one.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                        EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
            error = eglFailure("finding an OpenGL configuration");
            return nullptr;
        }
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("creating an OpenGL 3.3 core context");
        return nullptr;
    }
    c->context_ = context;
    // With no surfaces there is no default framebuffer to draw to: every picture has to go into
    // fbo_. GL calls work only from here on.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = eglFailure("making the context current");
        return nullptr;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Checked ahead of the allocation, so the caller learns the limit instead of just hearing that
    // the framebuffer is incomplete.
    if (width > maxSize || height > maxSize) {
        error = "offscreen rendering: " + std::to_string(width) + " x " + std::to_string(height) +
                " is larger than the driver's limit of " + std::to_string(maxSize);
        return nullptr;
    }
    glGenFramebuffers(1, &c->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, c->fbo_);
    glGenRenderbuffers(1, &c->colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, c->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->colour_);
    glGenRenderbuffers(1, &c->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, c->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, c->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen rendering: the framebuffer is incomplete";
        return nullptr;
    }
    // Comes last because the renderer needs the context current while it is created, and its own
    // reason for failing passes through error.
    c->renderer_ = Renderer::create(error);
    if (!c->renderer_)
        return nullptr;
    return c;
}

// Without a display nothing else was made, so there is nothing to undo. A display without a
// context still has to be terminated.
OffscreenContext::~OffscreenContext() {
    if (!display_)
        return;
    if (context_) {
        // Object names belong to a context, so deleting them while another one is current would
        // hit that one's objects.
        makeCurrent();
        // Reset by hand: left to the member's own destruction, the renderer would go after this
        // body, when its context no longer exists.
        renderer_.reset();
        if (fbo_)
            glDeleteFramebuffers(1, &fbo_);
        if (colour_)
            glDeleteRenderbuffers(1, &colour_);
        if (depth_)
            glDeleteRenderbuffers(1, &depth_);
        // A context that is still current is only marked for deletion, so it is let go before it
        // is destroyed.
        eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       EGL_NO_CONTEXT);
        eglDestroyContext(static_cast<EGLDisplay>(display_), static_cast<EGLContext>(context_));
    }
    eglTerminate(static_cast<EGLDisplay>(display_));
}

void OffscreenContext::makeCurrent() const {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
}

// Leaves sceneStill at false, so the renderer is not told it may keep an earlier picture. The
// readback relies on draw having made this context current.
void OffscreenContext::render(const Engine& engine, const OverlayModel* overlays,
                              std::vector<std::uint8_t>& rgba) {
    draw(engine, overlays);
    readFramebuffer(width_, height_, rgba);
}

bool OffscreenContext::draw(const Engine& engine, const OverlayModel* overlays, bool sceneStill) {
    // Context and framebuffer are set on every draw, so a caller may use other contexts or
    // framebuffers in between.
    makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    FrameView view;
    view.width = width_;
    view.height = height_;
    view.overlays = overlays;
    view.sceneStill = sceneStill;
    const bool drawn = renderer_->drawFrame(engine, view);
    // Blocks until the GPU is done; without it a timer around this call would measure little more
    // than the queueing of commands.
    glFinish();
    return drawn;
}

// Builds a whole context for one picture and destroys it on return, so a caller who wants many
// pictures does better to keep an OffscreenContext and call render on it.
bool renderOffscreen(const Engine& engine, int width, int height, const std::string& pngPath,
                     std::string& error, const OverlayModel* overlays, Log* log) {
    auto context = OffscreenContext::create(width, height, error);
    if (!context)
        return false;
    if (log)
        for (const std::string& notice : context->renderer().notices()) log->info(notice);
    std::vector<std::uint8_t> rgba;
    context->render(engine, overlays, rgba);
    return writePng(pngPath, width, height, rgba, error);
}

}  // namespace hr
