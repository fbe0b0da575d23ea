// The whole frame loop in a real SDL window: events in, frames out, a
// screenshot, the frame report and an orderly quit. Without a display the
// window opens on SDL's offscreen video driver (EGL), so the loop still runs.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "platform/defaults/ServiceDefaults.h"
#include "platform/desktop/DesktopRunner.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"

namespace hr {
namespace {

// Counts live outside the component: the orderly quit destroys the scene.
struct Counts {
    int clicks = 0;
    int quits = 0;
};

// Stands in the scene as the target of the button and as a listener for the quit, and writes what
// it sees to counters that outlast it.
class QuitWatcher : public Component {
    HR_COMPONENT(QuitWatcher)
public:
    // The button's click entry names its target method by the string "hit", so the handler has to
    // be registered under exactly that name.
    static void describe(TypeBuilder<QuitWatcher>& t) { t.handler("hit", &QuitWatcher::hit); }
    void hit() { ++counts->clicks; }
    void onApplicationQuit() override { ++counts->quits; }
    // Not owned. It must be set before the first click or quit, because both methods use it
    // without a null check.
    Counts* counts = nullptr;
};

// Queues a left button event in window coordinates, where y counts down from the top. The window
// is found through the current GL context, so this works only while runDesktop has its window
// open. SDL copies the event into its queue, so a local one is enough.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

struct WindowFixture : ::testing::Test {
    // Runs once before the first test of the suite, ahead of any window. A last argument of 1
    // forces the null audio driver, while 0 keeps a value that the caller's environment already
    // has.
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as no display, the same as an unset one.
        if (!display || !*display)
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    WindowFixture() {
        // The engine and runDesktop must share this one input object, or the events the loop feeds
        // in would not reach the code that reads input through the services.
        engine.services().input = &input;
        GameObject& cam = engine.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -5});
        cam.addComponent<Camera>();
        auto* box = engine.createObject("Box").addComponent<MeshRenderer>();
        box->mesh = makeBox(Vec3(1.0f));
        box->material = makeMaterial({1, 0, 0});
        auto* watcher = engine.createObject("Watcher").addComponent<QuitWatcher>();
        watcher->counts = &counts;
        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        GameObject& b = engine.createObject("Button", &canvas);
        auto* r = b.addComponent<UiRect>();
        // On the 1280 x 720 reference canvas this button covers x 20 to 220 and y 600 to 700, with
        // y up. The 640 x 360 window halves that to x 10 to 110 and y 300 to 350, so pixel (60,
        // 320) hits it.
        r->anchorMin = r->anchorMax = {0, 1};  // top-left corner
        r->offsetMin = {20, -120};
        r->offsetMax = {220, -20};
        b.addComponent<Image>();
        b.addComponent<Button>()->onClick.push_back({watcher->ref(), "hit"});
        options.width = 640;
        options.height = 360;
        // Without vsync the frames do not wait for the display's refresh, which keeps the runs
        // short.
        options.vsync = false;
    }

    Engine engine;

    // Declared after the engine it refers to, so it is built later and destroyed earlier.
    ServiceDefaults defaults{engine};
    Input input;
    Counts counts;
    DesktopOptions options;
};

TEST_F(WindowFixture, RunsTakesTheScreenshotReportsAndQuitsInOrder) {
    const std::string shot = "desktop_window_test.png";
    std::filesystem::remove(shot);
    options.screenshotPath = shot;
    options.screenshotAt = 0.25;
    options.frameReport = true;
    std::string report;
    options.print = [&](const std::string& line) {
        // Each printed line replaces the one before, so the checks below need the frame report to
        // be the last line printed.
        report = line;
    };
    int frames = 0;
    options.onFrame = [&](double) {
        ++frames;
    };
    std::string error;
    // Blocks until the run is over, so the callbacks may hold references to locals of this test.
    int result = runDesktop(engine, input, options, error);
    ASSERT_EQ(result, kDesktopOk) << error;
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(counts.quits, 1);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(frames, 2);
    EXPECT_NE(report.find("frame report: "), std::string::npos) << report;
    EXPECT_NE(report.find("first frame"), std::string::npos) << report;
    EXPECT_EQ(engine.app().screenWidth, 640);
    EXPECT_EQ(engine.app().screenHeight, 360);
}

// A window run asked to last a while ends by itself, as a headless one does,
// and leaves the quit to its caller.
TEST_F(WindowFixture, SecondsOrFramesEndTheRun) {
    struct Case {
        std::optional<double> seconds;
        std::optional<long> frames;
    };
    for (const Case& c : {Case{0.3, std::nullopt}, Case{std::nullopt, 5L}}) {
        // The copy keeps the fixture's window size and vsync setting, while the engine and input
        // are new for each case so that time and frame count start afresh.
        DesktopOptions o = options;
        o.seconds = c.seconds;
        o.frames = c.frames;
        Engine e;
        Input in;
        e.services().input = &in;
        std::string error;
        ASSERT_EQ(runDesktop(e, in, o, error), kDesktopOk) << error;
        EXPECT_FALSE(e.hasQuit());
        if (c.frames) {
            EXPECT_EQ(e.time().frameCount, 5u);
        }
        if (c.seconds) {
            EXPECT_GE(e.time().realtimeSinceStartup, 0.3 - 1e-9);
            // The run ends on a frame boundary and so may pass 0.3 s. The bound leaves room for
            // one frame of a third of a second, about 0.633 s in total.
            EXPECT_LT(e.time().realtimeSinceStartup, 0.3 + 1.0 / 3.0 + 1e-6);
        }
    }
}

// The frame callback acts as a script: it queues SDL events in one frame, and the loop has
// delivered them by the next. The steps therefore sit on separate frames, and moving one means
// moving the checks that follow it.
TEST_F(WindowFixture, EventsReachInputAndTheInterface) {
    int frame = 0;
    bool sawSpace = false, sawEscape = false, sawTouch = false, focusLost = false;
    options.onFocusChanged = [&](bool focused) {
        focusLost = focusLost || !focused;
    };
    options.onFrame = [&](double) {
        ++frame;
        // The flags latch, so one frame that sees the press is enough even though later frames do
        // not.
        sawSpace = sawSpace || input.getKeyDown(Key::Space);
        sawEscape = sawEscape || input.getKeyDown(Key::Escape);
        for (const Touch& t : input.touches())
            // The press at window point (60, 40) is pixel (60, 320) with y up.
            sawTouch = sawTouch || (t.phase == TouchPhase::Began && t.position == Vec2(60, 320));
        if (frame == 2) {
            pushKey(SDL_KEYDOWN, SDLK_SPACE);
            // No key-up follows for Escape. It is still held when the focus goes, which is what
            // the check in frame 7 depends on.
            pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        }
        if (frame == 3)
            pushKey(SDL_KEYUP, SDLK_SPACE);
        // The button sits in the top-left corner of the letterboxed canvas.
        if (frame == 4)
            pushMouse(SDL_MOUSEBUTTONDOWN, 60, 40);
        if (frame == 5)
            pushMouse(SDL_MOUSEBUTTONUP, 60, 40);
        if (frame == 6)
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        if (frame == 7) {
            EXPECT_FALSE(engine.app().hasFocus);
            EXPECT_FALSE(input.getKey(Key::Escape)) << "focus loss lets go of held keys";
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
        if (frame == 8) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    std::string error;
    ASSERT_EQ(runDesktop(engine, input, options, error), kDesktopOk) << error;
    EXPECT_TRUE(sawSpace);
    EXPECT_TRUE(sawEscape);
    EXPECT_TRUE(sawTouch);
    EXPECT_EQ(counts.clicks, 1);
    EXPECT_TRUE(focusLost);
    EXPECT_TRUE(engine.app().hasFocus);
    EXPECT_EQ(counts.quits, 1);
    EXPECT_EQ(frame, 9) << "closing the window runs exactly one more frame";
}

TEST_F(WindowFixture, SurvivesTinyHugeMinimisedAndRestored) {
    int frame = 0;
    // The starting values lie outside any real width, so the first frame replaces both.
    int smallest = 1 << 30, largest = 0;
    options.onFrame = [&](double) {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        ++frame;
        smallest = std::min(smallest, engine.app().screenWidth);
        largest = std::max(largest, engine.app().screenWidth);
        // Changes are spaced out so that at least one later frame runs with the new size and can
        // record it in smallest or largest.
        if (frame == 2)
            SDL_SetWindowSize(w, 1, 1);
        if (frame == 4)
            SDL_SetWindowSize(w, 7680, 4320);
        if (frame == 6)
            SDL_MinimizeWindow(w);
        if (frame == 8)
            SDL_RestoreWindow(w);
        if (frame == 9)
            SDL_SetWindowSize(w, 640, 360);
        // Quitting through the engine ends the run with this frame, so the count stays at 11. An
        // SDL quit event would be read one frame later.
        if (frame == 11)
            engine.quit();
    };
    std::string error;
    ASSERT_EQ(runDesktop(engine, input, options, error), kDesktopOk) << error;
    EXPECT_EQ(frame, 11);
    // AppInfo followed the drawable through both extremes.
    EXPECT_EQ(smallest, 1);
    EXPECT_GE(largest, 3840) << "the window manager may cap the size, but not below 4K";
    EXPECT_EQ(engine.app().screenWidth, 640);
}

TEST_F(WindowFixture, AScreenshotThatCannotBeWrittenEndsTheRunWithTheReason) {
    options.screenshotPath = "/nonexistent-folder/shot.png";
    // Time zero makes the screenshot due at once, so the failure comes early in the run.
    options.screenshotAt = 0.0;
    std::string error;
    EXPECT_EQ(runDesktop(engine, input, options, error), kDesktopFailed);
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
    EXPECT_EQ(counts.quits, 1) << "the run still ends in an orderly quit";
}

// The environment of one test, put back afterwards.
class EnvScope {
public:
    explicit EnvScope(std::vector<std::string> names) : names_(std::move(names)) {
        for (const std::string& n : names_) {
            const char* v = std::getenv(n.c_str());
            // The flag tells an unset variable from one set to an empty string. The value is
            // copied because a later setenv may invalidate the pointer from getenv.
            saved_.emplace_back(v != nullptr, v ? v : "");
        }
    }
    ~EnvScope() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (saved_[i].first)
                setenv(names_[i].c_str(), saved_[i].second.c_str(), 1);
            else
                unsetenv(names_[i].c_str());
        }
    }

private:
    std::vector<std::string> names_;
    // Runs parallel to names_: entry i holds whether name i was set, and its value.
    std::vector<std::pair<bool, std::string>> saved_;
};

TEST(DesktopUnavailable, ADriverWithoutOpenGl33IsExplained) {
    // Must list every variable the test changes and come before the first setenv. Being declared
    // first, it is destroyed last, after the engine and its services are gone.
    EnvScope env({"MESA_GL_VERSION_OVERRIDE", "SDL_VIDEODRIVER", "ALSOFT_DRIVERS"});
    // Mesa then reports OpenGL 3.0, below the 3.3 the window needs, so the refusal can be tested
    // on a machine whose driver is new enough.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Engine engine;
    ServiceDefaults defaults{engine};
    Input input;
    std::string error;
    EXPECT_EQ(runDesktop(engine, input, DesktopOptions{}, error), kDesktopUnavailable);
    EXPECT_NE(error.find("OpenGL 3.3"), std::string::npos) << error;
}

TEST(DesktopUnavailable, AMissingOrUnreachableDisplayIsExplained) {
    EnvScope env({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    unsetenv("SDL_VIDEODRIVER");  // the program's own default choice of driver
    // With Wayland also out of the way, DISPLAY alone decides the outcome of both cases.
    unsetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* display;  // nullptr: unset
        const char* expect;
    };
    const Case cases[] = {{nullptr, "there is no display"},
                          {":12345", "the display DISPLAY=:12345 cannot be reached"}};
    for (const Case& c : cases) {
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        // A new engine for each case means the hasQuit check below cannot see a state left by the
        // case before.
        Engine engine;
        ServiceDefaults defaults{engine};
        Input input;
        std::string error;
        EXPECT_EQ(runDesktop(engine, input, DesktopOptions{}, error), kDesktopUnavailable);
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_FALSE(engine.hasQuit()) << "no frame ran, so the headless demo can take over";
    }
}

}  // namespace
}  // namespace hr
