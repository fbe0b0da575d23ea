// The command line of horse-ride.
#pragma once

#include <optional>
#include <string>

namespace hr {

struct Options {
    bool headless = false;
    std::string dataDir;       // empty: $XDG_DATA_HOME/horse-ride or ~/.local/share/horse-ride
    std::string settingsFile;  // empty: built-in defaults only
    std::optional<double> seconds;
    std::optional<long> frames;
    int fps = 60;
    int width = 1280, height = 720;
    int scene = 0;
    unsigned seed = 1;
    std::string scenario;
    bool dumpState = false;
    std::optional<int> listScene;
    bool mobile = false;
    std::string autoplay;  // "", "on", "crash"
    bool fullscreen = false;
    std::string screenshot;
    double screenshotAt = 1.0;
    bool atGiven = false;  // --at was on the command line
    std::string replay;    // a recorded run to play back
    bool frameReport = false;
    bool memoryPrefs = false;  // keep saved progress in memory only (tests, benchmarks)
};

// Parses argv; on --help prints usage and sets exitCode 0; on a bad option
// prints one message and sets exitCode 2. Returns nullopt in both cases.
std::optional<Options> parseOptions(int argc, char** argv, int& exitCode);

}  // namespace hr
