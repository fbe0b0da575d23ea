/*
 * Runs the game in a desktop window: runDesktop brings up sound, window, renderer and, where it
 * helps, a presenter, and Loop::run repeats the frame until the engine quits or a set limit is
 * reached. In a frame, window events and the controller feed Input, then the engine's tick (or the
 * caller's own) gets render as a callback, and afterwards the sound is updated, the picture shown
 * and the pacer waits. Drawing and showing are separate steps, joined by drawn_: a picture that
 * was not redrawn is not shown again.
 */
#include "platform/desktop/DesktopRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include "platform/desktop/CanvasLayout.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FramePacer.h"
#include "platform/desktop/FramePresenter.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/GlProgram.h"
#include "platform/desktop/InputMapping.h"
#include "platform/desktop/PointerRouter.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/SoundPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace hr {

namespace {

using Clock = std::chrono::steady_clock;

// Below this time scale the world moves too little to redraw it every frame.
constexpr float kStillTimeScale = 0.01f;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// "; CPU 0.27 s a second": the process's CPU time per real second of the
// loop, every thread counted (1.0 is one core kept busy).
std::string formatCpuUse(double cpuSeconds, double wallSeconds) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(wallSeconds > 0.0))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "; CPU %.2f s a second", cpuSeconds / wallSeconds);
    return text;
}

// The first connected game controller, if any; the others wait their turn.
class Pad {
public:
    ~Pad() { close(); }
    // Does nothing while a controller is held, so one plugged in later does not take over. A
    // controller that fails to open is passed over for the next.
    void openAny() {
        if (pad_)
            return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i)))
                return;
    }
    // SDL's removal event carries the instance id, not the device index that opening uses, so the
    // ids are compared.
    bool removed(SDL_JoystickID id) const {
        return pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == id;
    }
    void close() {
        if (pad_)
            SDL_GameControllerClose(pad_);
        // Lets openAny look for another controller and makes a second close harmless.
        pad_ = nullptr;
    }
    bool present() const { return pad_ != nullptr; }
    // Call only while present(); readPad checks that. A full push to the positive side, 32767,
    // reads as 1.
    GamepadState read() const {
        GamepadState s;
        auto axis = [&](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f;
        };
        auto button = [&](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(pad_, b) != 0;
        };
        s.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        s.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);  // SDL's y grows downward
        s.a = button(SDL_CONTROLLER_BUTTON_A);
        s.start = button(SDL_CONTROLLER_BUTTON_START);
        s.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        s.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        s.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        s.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        return s;
    }

private:
    SDL_GameController* pad_ = nullptr;
};

// The state of one run. It borrows the engine, input, options, window and renderer, which must
// outlive it, and owns the sound player and the presenter.
class Loop {
public:
    Loop(Engine& engine, Input& input, const DesktopOptions& options, DesktopWindow& window,
         Renderer& renderer, std::unique_ptr<SoundPlayer> sound,
         std::unique_ptr<FramePresenter> presenter)
        : engine_(engine),
          input_(input),
          options_(options),
          window_(window),
          renderer_(renderer),
          sound_(std::move(sound)),
          presenter_(std::move(presenter)),
          pacer_(options.maxFps, options.idleFps),
          router_(engine, input,
                  [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }) {
        // Done in the body because overlays_ is declared after router_ and so is constructed
        // later. The router keeps this one object's address, and run refills it for each frame.
        router_.setOverlays(&overlays_);
        pad_.openAny();
    }

    int run(Clock::time_point startedAt, std::string& error);

private:
    void syncSize();
    void pumpEvents();
    void handleKey(const SDL_KeyboardEvent& key);
    void focusChanged(bool focused);
    void readPad();
    void render();
    void bindTarget(int width, int height);
    void show();
    bool lastedLongEnough() const;

    Engine& engine_;
    Input& input_;
    const DesktopOptions& options_;
    DesktopWindow& window_;
    Renderer& renderer_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<FramePresenter> presenter_;  // null: the window swaps by itself
    FramePacer pacer_;
    PointerRouter router_;
    GamepadMapper mapper_;
    Pad pad_;
    OverlayModel overlays_;
    FrameStats stats_;
    bool closeRequested_ = false;
    // Set by run when the screenshot's time has come and cleared by render once it draws that
    // frame.
    bool shotDue_ = false;
    bool drawn_ = false;  // this frame's picture was drawn (not the one on screen kept)
    std::string shotError_;
    std::vector<std::uint8_t> pixels_;
};

// The engine's screen size and the router's layout come from the same drawable size, so they have
// to be updated together: once before the first frame and again on each size change.
void Loop::syncSize() {
    Vec2 size = window_.drawableSize();
    engine_.app().screenWidth = static_cast<int>(size.x);
    engine_.app().screenHeight = static_cast<int>(size.y);
    router_.setLayout(CanvasLayout::fit(size));
}

void Loop::focusChanged(bool focused) {
    // A repeated focus event stops here, so the caller hears of real changes only.
    if (engine_.app().hasFocus == focused)
        return;
    engine_.app().hasFocus = focused;
    if (!focused) {
        // Nothing may stay held while another window has the keyboard.
        router_.cancel();
        mapper_.release(input_);
        input_.releaseAll();
    }
    if (options_.onFocusChanged)
        options_.onFocusChanged(focused);
}

void Loop::handleKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    // The repeat test keeps a held F11 from flipping the window back and forth. The early return
    // keeps the key press itself from the game.
    if (down && !key.repeat &&
        (key.keysym.sym == SDLK_F11 ||
         (key.keysym.sym == SDLK_RETURN && (key.keysym.mod & KMOD_ALT) != 0))) {
        window_.toggleFullscreen();
        return;
    }
    // Auto-repeat is dropped, so a held key reaches the input as a single press.
    if (key.repeat)
        return;
    // A key without a mapping is ignored and does not count as keyboard use either.
    if (auto k = keyForSdlKeycode(key.keysym.sym)) {
        input_.keyEvent(*k, down);
        input_.noteDevice(InputDevice::Keyboard);
    }
}

void Loop::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted here; run passes it to the engine once the queue is empty.
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    focusChanged(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    focusChanged(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    syncSize();
                // The window's content was lost, and the loop may not be drawing new pictures just
                // now, so the presenter puts its last one back.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED && presenter_)
                    presenter_->showAgain();
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(e.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL gives the mouse in window units, which can differ from drawable pixels on
                // dense displays; the router's layout is in pixels, hence toPixels.
                if (e.button.button == SDL_BUTTON_LEFT && options_.pointerToGame)
                    router_.press(window_.toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && options_.pointerToGame)
                    router_.release(window_.toPixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (options_.pointerToGame)
                    router_.move(window_.toPixels(e.motion.x, e.motion.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                pad_.openAny();
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Removing some other controller changes nothing. For the one in use, its held
                // input is released before it is closed, so no button stays down, and then another
                // connected controller is taken if there is one.
                if (pad_.removed(e.cdevice.which)) {
                    mapper_.release(input_);
                    pad_.close();
                    pad_.openAny();
                }
                break;
            default:
                break;
        }
    }
}

void Loop::readPad() {
    // Without focus the controller is not read, which keeps what focusChanged released from being
    // pressed again.
    if (pad_.present() && engine_.app().hasFocus)
        mapper_.apply(pad_.read(), input_, engine_.app().isMobile);
    // Runs even with no controller or focus, so the tilt is set on each mobile frame.
    if (engine_.app().isMobile)
        input_.setAcceleration(mobileTilt(input_, mapper_));
}

// Called back from within the tick, so it sees the state of the current frame. A still scene is
// reported through sceneStill, and drawFrame's answer tells whether there is a new picture to
// show.
void Loop::render() {
    Vec2 size = window_.drawableSize();
    FrameView view;
    view.width = static_cast<int>(size.x);
    view.height = static_cast<int>(size.y);
    view.overlays = &overlays_;
    view.looks = &router_;
    // A screenshot reads the back buffer: it must hold this frame.
    view.sceneStill = engine_.timeScale() < kStillTimeScale && !shotDue_;
    // Cleared first, so that the early return for a minimised window also tells run that there is
    // nothing to show.
    drawn_ = false;
    if (window_.minimized() && !shotDue_)
        return;
    bindTarget(view.width, view.height);
    drawn_ = renderer_.drawFrame(engine_, view);
    if (!shotDue_)
        return;
    shotDue_ = false;
    // Read before run shows the frame: after a swap the back buffer's content is undefined.
    readFramebuffer(view.width, view.height, pixels_);
    if (!writePng(options_.screenshotPath, view.width, view.height, pixels_, shotError_))
        engine_.log().error(shotError_);
    // Ends the run even when the file could not be written; shotError_ then makes run return a
    // failure.
    engine_.quit();
}

void Loop::bindTarget(int width, int height) {
    // When the presenter has no picture to draw into, it is dropped for good. The second test
    // below then binds the window's own framebuffer, so this same frame is still drawn, and show()
    // swaps from here on.
    if (presenter_ && !presenter_->beginFrame(width, height)) {
        engine_.log().error("Frames are shown by the window's swap from now on: no picture of " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            " pixels to draw into");
        presenter_.reset();
    }
    if (!presenter_)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Loop::show() {
    if (presenter_)
        presenter_->present();
    else
        window_.swap();
}

// The limit reached first ends the loop; with neither set, only a quit does. The tiny margin is
// there because a sum of frame times can land just under the exact number of seconds.
bool Loop::lastedLongEnough() const {
    const Time& t = engine_.time();
    return (options_.frames && t.frameCount >= static_cast<unsigned long long>(*options_.frames)) ||
           (options_.seconds && t.realtimeSinceStartup + 1e-9 >= *options_.seconds);
}

int Loop::run(Clock::time_point startedAt, std::string& error) {
    // Before the first tick, so that the game and the router start with the real window size.
    syncSize();
    const double cpuAtStart = processCpuSeconds();
    const Clock::time_point loopStart = Clock::now();
    Clock::time_point last = loopStart;
    // Negative until the first frame is done, so it also serves as the mark for the first pass
    // through the loop.
    double firstFrameMs = -1.0;
    bool shotTaken = false;
    while (!engine_.hasQuit() && !lastedLongEnough()) {
        const Clock::time_point now = Clock::now();
        // The first frame has no predecessor to measure from and takes a nominal 1/60 s. That
        // value is made up, so it stays out of the statistics.
        const double dt = firstFrameMs < 0.0 ? 1.0 / 60.0 : secondsBetween(last, now);
        if (firstFrameMs >= 0.0)
            stats_.record(dt);
        last = now;

        router_.invalidate();
        pumpEvents();
        // Asked now, the quit runs at the end of this very tick.
        if (closeRequested_)
            engine_.quit();
        // After the events, so that a controller just plugged in or removed is already dealt with.
        readPad();
        // The time counts from the start of the loop, not from startedAt. shotTaken stays set,
        // which limits a run to one screenshot, while render clears shotDue_.
        if (!options_.screenshotPath.empty() && !shotTaken &&
            secondsBetween(loopStart, now) >= options_.screenshotAt)
            shotDue_ = shotTaken = true;
        // Comes after the keys, pointer and controller have been fed in, so the input starts the
        // frame with all of them.
        input_.beginFrame(static_cast<float>(dt));
        if (options_.onFrame)
            options_.onFrame(dt);
        // Cleared only after pumpEvents: while clicks arrive, the router still has the overlays of
        // the previous frame, the ones the player was looking at.
        overlays_.clear();
        if (options_.fillOverlays)
            options_.fillOverlays(overlays_);
        // A caller's own tick replaces the engine's and receives the same render callback.
        if (options_.tick)
            options_.tick(dt, [this] { render(); });
        else
            engine_.tick(dt, [this] { render(); });
        // After the tick, so a source that started or stopped in this frame is heard without a
        // frame's delay.
        sound_->update(engine_);
        if (window_.minimized()) {
            SDL_Delay(16);  // nothing to show; do not spin
        } else if (drawn_) {
            show();  // else the window keeps showing this very picture
        }
        if (firstFrameMs < 0.0) {
            if (presenter_)
                presenter_->waitShown();  // counted once it is in the window
            // Measured from startedAt, so it includes opening the window and the renderer, not
            // just the first pass of the loop.
            firstFrameMs = secondsBetween(startedAt, Clock::now()) * 1000.0;
        }
        // A stand-in's screen (an ad, the share sheet) covers the game: idle too.
        pacer_.wait(now, !overlays_.overlays.empty() || (options_.idle && options_.idle()));
    }
    // Both clocks cover the loop alone; start-up is left out of the CPU figure.
    const double cpuSeconds = processCpuSeconds() - cpuAtStart;
    const double wallSeconds = secondsBetween(loopStart, Clock::now());
    if (options_.frameReport) {
        const SceneRenderer::Stats& s = renderer_.sceneStats();
        std::string line = formatFrameReport(stats_.summary(), firstFrameMs) + "; last frame " +
                           std::to_string(s.drawn) + " renderers in " +
                           std::to_string(s.drawCalls) + " draw calls, the interface in " +
                           std::to_string(renderer_.uiDrawCalls()) +
                           formatCpuUse(cpuSeconds, wallSeconds);
        if (options_.print)
            options_.print(line);
        else
            std::printf("%s\n", line.c_str());
    }
    // A failed screenshot is reported only now, after the loop has ended and the frame report is
    // out.
    if (!shotError_.empty()) {
        error = shotError_;
        return kDesktopFailed;
    }
    return kDesktopOk;
}

}  // namespace

// Brings the pieces up in the order they depend on each other: the window gives the GL context,
// the renderer needs that context, and the presenter needs the window's handle. A window or
// renderer that cannot be made returns kDesktopUnavailable with the reason in error; a missing
// presenter is only logged.
int runDesktop(Engine& engine, Input& input, const DesktopOptions& options, std::string& error) {
    // A default time point means the caller gave no start time, so the clock starts here.
    const Clock::time_point startedAt =
        options.startedAt == Clock::time_point{} ? Clock::now() : options.startedAt;
    if (engine.hasQuit())
        return kDesktopOk;
    // The sound device opens and the clips are synthesised while the window
    // and its driver come up; only this thread touches the player afterwards.
    std::future<std::unique_ptr<SoundPlayer>> sound = std::async(
        std::launch::async, [&engine] { return std::make_unique<SoundPlayer>(engine.log()); });
    WindowShape shape;
    shape.title = options.title;
    shape.width = options.width;
    shape.height = options.height;
    shape.fullscreen = options.fullscreen;
    shape.vsync = options.vsync;
    auto window = DesktopWindow::open(shape, error);
    // On an early return the future's destructor waits for the sound thread, because it came from
    // std::async; the thread therefore never outlives this call and the log it borrowed.
    if (!window)
        return kDesktopUnavailable;
    auto renderer = Renderer::create(error, options.fontPath);
    if (!renderer)
        return kDesktopUnavailable;
    for (const std::string& notice : renderer->notices()) engine.log().info(notice);
    // A graphics card's driver queues frames by itself (see FramePresenter.h).
    std::unique_ptr<FramePresenter> presenter;
    // With a software rasteriser a presenter shows the frames from its own thread. If it cannot
    // start, the pointer stays null and the loop swaps the window itself.
    if (isSoftwareRasteriser()) {
        std::string why;
        presenter = FramePresenter::start(window->handle(), why);
        engine.log().info(presenter ? "Frames are shown from a thread of their own"
                                    : "Frames are shown by the window's swap: " + why);
    }
    int result = kDesktopOk;
    {
        // sound.get() waits until the player is ready. The block around loop ends its life, and
        // with it the presenter and the player, before the renderer and window it refers to are
        // torn down.
        Loop loop(engine, input, options, *window, *renderer, sound.get(), std::move(presenter));
        result = loop.run(startedAt, error);
    }
    renderer.reset();  // GL objects go while their context still exists
    return result;
}

}  // namespace hr
