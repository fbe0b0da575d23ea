// Design note. The web build's frame loop behind the desktop runner's
// interface (runDesktop), so the program drives the game in a browser tab
// exactly as in a window. The browser owns the loop: each animation frame
// calls frame(), which does what one turn of the desktop loop does — the
// events gathered since the last frame go into Input, input.beginFrame,
// the program's hook, engine.tick with the picture drawn in its render
// phase, then the sound. runDesktop() never returns here: the main loop is
// installed with simulate_infinite_loop, so main()'s objects (the program,
// the engine) stay alive for as long as the page.
//
// Input: the mouse is one finger, as on the desktop; each touch point gets a
// PointerRouter of its own, so a thumb holding Run and another tapping a
// turn button are two fingers the game sees at once. Handlers return true,
// which keeps the browser from also sending emulated mouse events.
// Positions arrive in CSS pixels from the canvas's top left; the game wants
// drawable pixels with y up, so they are scaled by devicePixelRatio and flipped.
//
// Tilt: device motion's acceleration including gravity, turned from the
// device's axes into the screen's by the screen orientation angle, in g.
// The game expects the phone convention (lying flat reads z = -1), which is
// the negated sensor reading of Android browsers; iOS reports the other sign.
//
// Page hide pauses the ride like focus loss on the desktop and saves the
// progress (the prefs store's save hook copies it to the browser's storage).
//
// Resolution: the canvas is drawn at its CSS size times devicePixelRatio,
// limited by display.pixel_ratio_limit, and the browser scales it to the
// screen. A phone at ratio 2 to 3 would otherwise shade four to nine pixels
// per CSS pixel, which is where the frame's time goes (halving the ratio
// roughly doubles the frame rate with software WebGL).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/desktop/CanvasLayout.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/PointerRouter.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/SoundPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/web/BrowserPage.h"

namespace hr {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kGravity = 9.80665;
constexpr int kMaxFingers = 10;
constexpr double kReportSeconds = 5.0;

std::optional<Key> keyForCode(const char* code) {
    static const std::map<std::string, Key> keys = {
        {"Space", Key::Space},    {"ArrowUp", Key::Up},       {"ArrowDown", Key::Down},
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"KeyW", Key::W},
        {"KeyA", Key::A},         {"KeyS", Key::S},           {"KeyD", Key::D},
        {"Escape", Key::Escape}};
    const auto it = keys.find(code);
    if (it == keys.end())
        return std::nullopt;
    return it->second;
}

class BrowserLoop {
public:
    BrowserLoop(Engine& engine, Input& input, const DesktopOptions& options,
                std::unique_ptr<Renderer> renderer, std::unique_ptr<SoundPlayer> sound)
        : engine_(engine),
          input_(input),
          options_(options),
          renderer_(std::move(renderer)),
          sound_(std::move(sound)),
          mouse_(engine, input) {
        if (const Settings* settings = engine.services().settings)
            ratioLimit_ = static_cast<float>(settings->getNumber("display.pixel_ratio_limit"));
        mouse_.setOverlays(&overlays_);
        startedMs_ = emscripten_get_now();
        lastMs_ = startedMs_;
        reportFromMs_ = startedMs_;
    }

    void listen();
    void frame();

private:
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL onMotion(int type, const EmscriptenDeviceMotionEvent* e, void* self);
    static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
    static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* e, void* self);

    Vec2 toPixels(long cssX, long cssY) const {
        const float x = static_cast<float>(cssX) * ratio_;
        const float y = static_cast<float>(cssY) * ratio_;
        return {x, static_cast<float>(height_) - y};
    }
    PointerRouter& finger(long identifier);
    void syncSize();
    void focusChanged(bool focused);
    // Every held control lets go: the mouse, each finger, the keys.
    void releaseHeld();
    void report();

    Engine& engine_;
    Input& input_;
    // A copy: the caller's frame does not survive handing the loop to the
    // browser (the stack is rewound to main's), so a reference would dangle
    // once the first frames have reused that memory.
    const DesktopOptions options_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SoundPlayer> sound_;
    PointerRouter mouse_;
    std::map<long, std::unique_ptr<PointerRouter>> fingers_;  // by the browser's touch id
    int nextFinger_ = 1;                                      // 0 is the mouse's
    OverlayModel overlays_;
    FrameStats stats_;  // from one frame's start to the next one's
    FrameStats work_;   // inside frame()
    int width_ = 1, height_ = 1;
    float ratio_ = 1.0f;       // drawn pixels per CSS pixel
    float ratioLimit_ = 0.0f;  // 0: the device's own ratio
    double startedMs_ = 0, lastMs_ = 0, reportFromMs_ = 0;
    long frames_ = 0;
    bool ended_ = false;
};

void BrowserLoop::listen() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onKey);
    emscripten_set_mousedown_callback(kCanvas, this, true, &onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onMouse);
    emscripten_set_touchstart_callback(kCanvas, this, true, &onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, &onTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, &onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, &onTouch);
    emscripten_set_devicemotion_callback(this, true, &onMotion);
    emscripten_set_visibilitychange_callback(this, true, &onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &onBlur);
}

EM_BOOL BrowserLoop::onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    const std::optional<Key> key = keyForCode(e->code);
    if (!key)
        return EM_FALSE;  // the browser's own keys (reload, zoom) keep working
    if (!e->repeat)
        loop->input_.keyEvent(*key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL BrowserLoop::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    const Vec2 at = loop->toPixels(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        loop->mouse_.move(at);
        return EM_FALSE;
    }
    if (e->button != 0)
        return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        loop->mouse_.press(at);
    else
        loop->mouse_.release(at);
    return EM_TRUE;
}

PointerRouter& BrowserLoop::finger(long identifier) {
    auto& slot = fingers_[identifier];
    if (!slot) {
        slot = std::make_unique<PointerRouter>(engine_, input_, PointerRouter::Clipboard{},
                                               nextFinger_);
        nextFinger_ = nextFinger_ % kMaxFingers + 1;
        slot->setOverlays(&overlays_);
        slot->setLayout(
            CanvasLayout::fit({static_cast<float>(width_), static_cast<float>(height_)}));
    }
    return *slot;
}

EM_BOOL BrowserLoop::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged)
            continue;
        const Vec2 at = loop->toPixels(t.targetX, t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                if (static_cast<int>(loop->fingers_.size()) < kMaxFingers)
                    loop->finger(t.identifier).press(at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                if (loop->fingers_.count(t.identifier))
                    loop->finger(t.identifier).move(at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                if (loop->fingers_.count(t.identifier)) {
                    loop->finger(t.identifier).release(at);
                    loop->fingers_.erase(t.identifier);
                }
                break;
            default:  // cancelled: nothing clicks
                if (loop->fingers_.count(t.identifier)) {
                    loop->finger(t.identifier).cancel();
                    loop->fingers_.erase(t.identifier);
                }
                break;
        }
    }
    return EM_TRUE;
}

EM_BOOL BrowserLoop::onMotion(int, const EmscriptenDeviceMotionEvent* e, void* self) {
    auto* loop = static_cast<BrowserLoop*>(self);
    // Not supportedFields: emscripten 3.1.6 works it out but never stores
    // it, so it held whatever the event buffer's memory did, and tilt
    // steered or not by chance. A reading the browser lacks arrives as NaN.
    if (!std::isfinite(e->accelerationIncludingGravityX) ||
        !std::isfinite(e->accelerationIncludingGravityY) ||
        !std::isfinite(e->accelerationIncludingGravityZ))
        return EM_FALSE;
    const double angle = browserScreenAngle() * M_PI / 180.0;
    const double sign = browserMotionSign();
    const double ax = e->accelerationIncludingGravityX, ay = e->accelerationIncludingGravityY;
    const double sx = ax * std::cos(angle) - ay * std::sin(angle);
    const double sy = ax * std::sin(angle) + ay * std::cos(angle);
    const double sz = e->accelerationIncludingGravityZ;
    loop->input_.setAcceleration({static_cast<float>(sign * sx / kGravity),
                                  static_cast<float>(sign * sy / kGravity),
                                  static_cast<float>(sign * sz / kGravity)});
    return EM_FALSE;
}

EM_BOOL BrowserLoop::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<BrowserLoop*>(self)->focusChanged(!e->hidden);
    return EM_FALSE;
}

EM_BOOL BrowserLoop::onBlur(int, const EmscriptenFocusEvent*, void* self) {
    // A blurred but visible tab keeps running; only held controls let go.
    static_cast<BrowserLoop*>(self)->releaseHeld();
    return EM_FALSE;
}

void BrowserLoop::releaseHeld() {
    mouse_.cancel();
    for (auto& [id, router] : fingers_) router->cancel();
    fingers_.clear();
    input_.releaseAll();
}

void BrowserLoop::focusChanged(bool focused) {
    if (engine_.app().hasFocus == focused)
        return;
    engine_.app().hasFocus = focused;
    if (!focused) {
        releaseHeld();
        // The tab may never come back: the progress is saved now.
        if (PrefStore* prefs = engine_.services().prefs)
            prefs->flush();
    }
    if (options_.onFocusChanged)
        options_.onFocusChanged(focused);
}

void BrowserLoop::syncSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    ratio_ = static_cast<float>(emscripten_get_device_pixel_ratio());
    if (ratioLimit_ > 0.0f)
        ratio_ = std::min(ratio_, ratioLimit_);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio_)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio_)));
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
    }
    engine_.app().screenWidth = w;
    engine_.app().screenHeight = h;
    const CanvasLayout layout = CanvasLayout::fit({static_cast<float>(w), static_cast<float>(h)});
    mouse_.setLayout(layout);
    for (auto& [id, router] : fingers_) router->setLayout(layout);
}

void BrowserLoop::report() {
    // The page's own measure of its speed, for the browser tests and players alike.
    // The page's own share of each frame (the game, and the drawing calls
    // handed to the browser) tells it apart from the browser's drawing.
    const FrameSummary work = work_.summary();
    std::printf("[web] %s; the page's own work median %.2f ms, 95th %.2f ms\n",
                formatFrameReport(stats_.summary(), -1.0).c_str(), work.medianMs, work.p95Ms);
    std::fflush(stdout);
    stats_ = FrameStats();
    work_ = FrameStats();
}

void BrowserLoop::frame() {
    if (ended_)
        return;
    const double now = emscripten_get_now();
    const double dt = frames_ == 0 ? 1.0 / 60.0 : std::min((now - lastMs_) / 1000.0, 1.0 / 3.0);
    if (frames_ > 0)
        stats_.record((now - lastMs_) / 1000.0);
    lastMs_ = now;

    syncSize();
    mouse_.invalidate();
    for (auto& [id, router] : fingers_) router->invalidate();
    input_.beginFrame(static_cast<float>(dt));
    if (options_.onFrame)
        options_.onFrame(dt);
    overlays_.clear();
    if (options_.fillOverlays)
        options_.fillOverlays(overlays_);
    engine_.tick(dt, [this] {
        FrameView view;
        view.width = width_;
        view.height = height_;
        view.overlays = &overlays_;
        view.looks = fingers_.empty() ? &mouse_ : fingers_.begin()->second.get();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer_->drawFrame(engine_, view);
    });
    if (sound_)
        sound_->update(engine_);
    work_.record((emscripten_get_now() - now) / 1000.0);
    if (++frames_ == 1)
        browserFirstFrame();
    if (options_.frameReport && (now - reportFromMs_) / 1000.0 >= kReportSeconds) {
        report();
        reportFromMs_ = now;
    }
    if (engine_.hasQuit()) {
        ended_ = true;
        if (PrefStore* prefs = engine_.services().prefs)
            prefs->flush();
        emscripten_cancel_main_loop();
        browserShowEnded();
    }
}

void runFrame(void* loop) {
    static_cast<BrowserLoop*>(loop)->frame();
}

}  // namespace

int runDesktop(Engine& engine, Input& input, const DesktopOptions& options, std::string& error) {
    if (engine.hasQuit())
        return kDesktopOk;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) {
        error = "this browser offers no WebGL2, which the game needs to draw";
        return kDesktopUnavailable;
    }
    emscripten_webgl_make_context_current(context);
    auto renderer = Renderer::create(error, options.fontPath);
    if (!renderer)
        return kDesktopUnavailable;
    // The audio context starts suspended; the page resumes it on the first tap.
    auto sound = std::make_unique<SoundPlayer>(engine.log());
    // Owned by the page from here on: the loop outlives this call.
    auto* loop = new BrowserLoop(engine, input, options, std::move(renderer), std::move(sound));
    loop->listen();
    emscripten_set_main_loop_arg(&runFrame, loop, 0, EM_TRUE);
    return kDesktopOk;  // not reached: the browser runs the loop
}

}  // namespace hr
