#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hr {

namespace {

// CLI11's own check would print the whole range of a double; say what is wanted.
CLI::Validator positiveNumber() {
    return CLI::Validator(
        [](std::string& text) {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !std::isfinite(v) || v <= 0.0)
                return "expected a number above 0, got '" + text + "'";
            return std::string();
        },
        "POSITIVE");
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App app{"horse-ride: ride a horse along a course, collect coins, jump the hurdles."};
    app.add_flag("--headless", o.headless, "No window and no sound; fixed frame rate");
    app.add_option("--data-dir", o.dataDir, "Folder for saved progress and the log");
    app.add_option("--settings", o.settingsFile, "Deployment settings file (TOML)")
        ->check(CLI::ExistingFile);
    double seconds = 0.0;
    long frames = 0;
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after this much game time")
                           ->check(positiveNumber());
    auto* framesOpt =
        app.add_option("--frames", frames, "Stop after this many frames")->check(positiveNumber());
    secondsOpt->excludes(framesOpt);
    app.add_option("--fps", o.fps, "Headless frame rate")->check(CLI::Range(1, 1000));
    std::string size;
    app.add_option("--size", size, "Screen size in pixels, WxH");
    app.add_option("--scene", o.scene, "Start in this scene instead of the boot scene")
        ->check(CLI::Range(0, 99));
    app.add_option("--seed", o.seed, "Seed of the random generator");
    app.add_option("--scenario", o.scenario, "Run a scenario script")->check(CLI::ExistingFile);
    app.add_flag("--dump-state", o.dumpState, "Print the state as JSON at the end");
    int list = -1;
    auto* listOpt = app.add_option("--list-scene", list, "Print a scene's objects and exit");
    app.add_flag("--mobile", o.mobile, "Phone controls: touches, swipes and tilt");
    auto* autoplay = app.add_option("--autoplay", o.autoplay, "Let the autopilot ride (on|crash)")
                         ->expected(0, 1)
                         ->default_str("on");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the frame at --at seconds");
    auto* atOpt = app.add_option("--at", o.screenshotAt,
                                 "Time of the screenshot; with --replay, where playback starts")
                      ->check(CLI::NonNegativeNumber);
    app.add_option("--replay", o.replay, "Play a recorded run back (see docs/runs.md)");
    app.add_flag("--frame-report", o.frameReport, "Print frame-time statistics at the end");
    app.add_flag(
        "--memory-prefs", o.memoryPrefs,
        "Keep saved progress in memory only (and, without --data-dir, use a scratch data folder)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            exitCode = app.exit(e);  // --help
            return std::nullopt;
        }
        // One line, like every other error of the program.
        std::fprintf(stderr, "horse-ride: %s (see --help)\n", e.what());
        exitCode = 2;
        return std::nullopt;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 ||
            h < 1 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "horse-ride: --size: expected WxH such as 1280x720, got '%s'\n",
                         size.c_str());
            exitCode = 2;
            return std::nullopt;
        }
        o.width = w;
        o.height = h;
    }
    o.atGiven = atOpt->count() > 0;
    if (*secondsOpt)
        o.seconds = seconds;
    if (*framesOpt)
        o.frames = frames;
    if (*listOpt)
        o.listScene = list;
    if (*autoplay) {
        if (o.autoplay.empty())
            o.autoplay = "on";
        if (o.autoplay != "on" && o.autoplay != "crash") {
            std::fprintf(stderr, "horse-ride: --autoplay: expected on or crash, got '%s'\n",
                         o.autoplay.c_str());
            exitCode = 2;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace hr
