// The desktop program's frame loop: a window, sound, keyboard, mouse and
// gamepad around one hr::Engine.
//
// Each frame: the window's events go into Input (keys, the mouse as touch
// and as UI clicks, focus, size), the pad and the phone-scheme tilt are
// read, input.beginFrame(dt), the program's per-frame hook, engine.tick(dt)
// with the picture drawn in its render phase, the sound brought in line,
// and the buffers swapped. Closing the window asks the engine for an orderly
// quit, which runs in one more frame; the loop ends once the engine has quit,
// or once the run has lasted as long as asked (the caller shuts down then).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/Font.h"
#include "platform/desktop/OverlayModel.h"

namespace hr {

class Engine;
class Input;

struct DesktopOptions {
    std::string title = "horse-ride";
    int width = 1280, height = 720;  // window size in screen points
    bool fullscreen = false;
    bool vsync = true;
    std::string fontPath = kDefaultFontPath;

    // Called every frame before drawing; fills the stand-ins' screens.
    std::function<void(OverlayModel&)> fillOverlays;
    // Called when the window gains (true) or loses (false) the input focus,
    // after AppInfo::hasFocus has changed; the program pauses here if it wants to.
    std::function<void(bool hasFocus)> onFocusChanged;
    // Called every frame after input.beginFrame and before engine.tick (real seconds).
    std::function<void(double realDt)> onFrame;
    // Takes the place of engine.tick(realDt, draw) for each frame when set:
    // a replay runs as many recorded frames as its speed asks, or none while
    // paused, and calls draw once.
    std::function<void(double realDt, const std::function<void()>& draw)> tick;
    // False: the mouse reaches neither the game's buttons nor the overlays
    // (a replay must not be steered from outside).
    bool pointerToGame = true;

    // Frame pacing (frames per real second; 0 = no limit): the ride runs at
    // up to maxFps, and at up to idleFps while idle() says the player is only
    // looking at a menu or a paused ride, and while a stand-in's screen (an
    // ad, the share sheet) covers the game.
    double maxFps = 60.0;
    double idleFps = 30.0;
    std::function<bool()> idle;

    // --screenshot FILE --at SECONDS: save that frame as a PNG, then quit.
    std::string screenshotPath;
    double screenshotAt = 0.0;  // real seconds after the loop began

    // --seconds, --frames: end the run after this much real time (as the
    // engine counts it, each frame's time clamped) or this many frames, as a
    // headless run does. Unset: the run lasts until the game quits.
    std::optional<double> seconds;
    std::optional<long> frames;

    // --frame-report: print the frame-time summary when the run ends.
    bool frameReport = false;
    std::function<void(const std::string& line)> print;  // default: standard output
    // Start of the program, for the time to the first frame; default: the call.
    std::chrono::steady_clock::time_point startedAt{};
};

inline constexpr int kDesktopOk = 0;
inline constexpr int kDesktopFailed = 1;  // the run ended on an error (a screenshot not written)
inline constexpr int kDesktopUnavailable = 2;  // no window or no OpenGL: nothing ran

// Runs until the engine has quit or the run's length is reached. On kDesktopUnavailable or
// kDesktopFailed, error says why (for main() to print; on kDesktopUnavailable no frame ran, and the
// headless demo can take over).
int runDesktop(Engine& engine, Input& input, const DesktopOptions& options, std::string& error);

}  // namespace hr
