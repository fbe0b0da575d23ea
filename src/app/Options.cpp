#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/TextLines.h"

namespace hr {

namespace {

// Every number of the command line has a range, and its message says it in
// the words a player would use; CLI11's own checks would print the whole
// range of a double, or "not in range" for a value that is in it but not a
// whole number. A range also keeps each value castable where it is used: a
// frame count is seconds times the frame rate.
constexpr double kMaxSeconds = 86400.0;  // a day
constexpr long long kMaxFrames = 100000000;

std::string plain(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// A number in [low, high]; above `low` only when `lowOpen`.
CLI::Validator numberIn(double low, double high, bool lowOpen) {
    const std::string wanted = lowOpen
                                   ? "a number above " + plain(low) + " and at most " + plain(high)
                                   : "a number from " + plain(low) + " to " + plain(high);
    return CLI::Validator(
        [=](std::string& text) {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            const bool above = lowOpen ? v > low : v >= low;
            if (text.empty() || *end != '\0' || !(above && v <= high))
                return "expected " + wanted + ", got '" + text + "'";
            return std::string();
        },
        "NUMBER");
}

// A whole number in [low, high], written in digits.
CLI::Validator wholeNumberIn(long long low, long long high) {
    const std::string wanted =
        "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [=](std::string& text) {
            long long v = 0;
            const char* first = text.data();
            const char* last = first + text.size();
            const auto [ptr, ec] = std::from_chars(first, last, v);
            if (text.empty() || ec != std::errc{} || ptr != last || v < low || v > high)
                return "expected " + wanted + ", got '" + text + "'";
            return std::string();
        },
        "INTEGER");
}

// A path option given as "" would fall back to a default the player did not ask for.
CLI::Validator notEmpty(const char* what) {
    return CLI::Validator(
        [what](std::string& text) {
            return text.empty() ? std::string("expected ") + what + ", got an empty value"
                                : std::string();
        },
        "PATH");
}

}  // namespace

std::optional<Options> parseOptions(int argc, char** argv, int& exitCode) {
    Options o;
    CLI::App app{"horse-ride: ride a horse along a course, collect coins, jump the hurdles."};
    app.add_flag("--headless", o.headless, "No window and no sound; fixed frame rate");
    app.add_option("--data-dir", o.dataDir, "Folder for saved progress and the log")
        ->check(notEmpty("a folder"));
    app.add_option("--settings", o.settingsFile, "Deployment settings file (TOML)")
        ->check(CLI::ExistingFile);
    double seconds = 0.0;
    long frames = 0;
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after this much game time")
                           ->check(numberIn(0.0, kMaxSeconds, true));
    auto* framesOpt = app.add_option("--frames", frames, "Stop after this many frames")
                          ->check(wholeNumberIn(1, kMaxFrames));
    secondsOpt->excludes(framesOpt);
    app.add_option("--fps", o.fps, "Headless frame rate")->check(wholeNumberIn(1, 1000));
    std::string size;
    app.add_option("--size", size, "Screen size in pixels, WxH");
    app.add_option("--scene", o.scene, "Start in this scene instead of the boot scene")
        ->check(wholeNumberIn(0, 99));
    app.add_option("--seed", o.seed, "Seed of the random generator")
        ->check(wholeNumberIn(0, 4294967295LL));
    app.add_option("--scenario", o.scenario, "Run a scenario script")->check(CLI::ExistingFile);
    app.add_flag("--dump-state", o.dumpState, "Print the state as JSON at the end");
    int list = -1;
    auto* listOpt = app.add_option("--list-scene", list, "Print a scene's objects and exit")
                        ->check(wholeNumberIn(0, 99));
    app.add_flag("--mobile", o.mobile, "Phone controls: touches, swipes and tilt");
    auto* autoplay = app.add_option("--autoplay", o.autoplay, "Let the autopilot ride (on|crash)")
                         ->expected(0, 1)
                         ->default_str("on");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the frame at --at seconds")
        ->check(notEmpty("a file name"));
    auto* atOpt = app.add_option("--at", o.screenshotAt,
                                 "Time of the screenshot; with --replay, where playback starts")
                      ->check(numberIn(0.0, kMaxSeconds, false));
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
        // One line, like every other error of the program, and the player's
        // words in it escaped: an argument may hold any byte.
        std::fprintf(stderr, "horse-ride: %s (see --help)\n", escapeText(e.what(), 300).c_str());
        exitCode = 2;
        return std::nullopt;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 ||
            h < 1 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "horse-ride: --size: expected WxH such as 1280x720, got '%s'\n",
                         escapeText(size, 80).c_str());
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
                         escapeText(o.autoplay, 80).c_str());
            exitCode = 2;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace hr
