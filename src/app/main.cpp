// horse-ride: the game's program. Headless runs (--headless, scenarios, the
// tools) step a fixed frame rate; otherwise the desktop backend opens a window.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>

#include "app/Desktop.h"
#include "app/Options.h"
#include "app/Program.h"
#include "app/Replay.h"
#include "app/RoadPilot.h"
#include "app/Scenario.h"
#include "app/StateDump.h"
#include "platform/desktop/FrameStats.h"
#include "platform/desktop/Offscreen.h"

namespace {

// Returns the exit status so that a caller can report and leave in one statement. Messages go to
// stderr, which keeps stdout for the reports and listings.
int fail(const std::string& message) {
    std::fprintf(stderr, "horse-ride: %s\n", message.c_str());
    return 1;
}

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// Plays a scenario or a number of frames without a window. The order matters: saved progress is
// opened before the setup steps and the first scene, the frame hook is in place before the first
// scene starts, and the state is dumped before shutdown.
int runHeadless(hr::Program& program, const hr::Options& o, Clock::time_point startedAt) {
    std::string error;
    hr::Scenario scenario;
    std::vector<std::string> verbs;
    for (const auto& [verb, _] : program.commands()) verbs.push_back(verb);
    if (!o.scenario.empty() && !hr::loadScenario(o.scenario, scenario, error, verbs))
        return fail(error);
    if (!program.openSavedProgress(error))
        return fail(error);
    hr::FrameStats stats;
    // With no screenshot requested this starts true, which silences both the capture in the hook
    // and the warning after the run.
    bool shotTaken = o.screenshot.empty();
    // With the autopilot and no script, the player's part around the ride is played too.
    std::optional<hr::RoadPilot> road;
    if (o.scenario.empty() && !o.autoplay.empty())
        road.emplace(program.engine());
    double firstFrameMs = -1.0;
    // The hook refers to this function's locals, so no frame may run once runHeadless has
    // returned.
    program.setAfterFrame([&](double seconds) {
        stats.record(seconds);
        if (firstFrameMs < 0.0)
            firstFrameMs = msSince(startedAt);
        if (road)
            road->afterFrame();
        // The small margin absorbs rounding in the clock: for --at 2, a reading of 1.9999999995
        // already counts.
        if (shotTaken || program.engine().time().realtimeSinceStartup + 1e-9 < o.screenshotAt)
            return;
        // Set before rendering, so a failed capture is reported once and not tried again on every
        // later frame.
        shotTaken = true;
        std::string why;
        hr::OverlayModel overlays;
        hr::fillOverlays(program, overlays);
        if (!hr::renderOffscreen(program.engine(), o.width, o.height, o.screenshot, why, &overlays,
                                 &program.engine().log()))
            std::fprintf(stderr, "horse-ride: screenshot: %s\n", why.c_str());
        else
            std::fprintf(stderr, "horse-ride: saved %s\n", o.screenshot.c_str());
    });
    hr::ScenarioRunner runner(program, scenario);
    if (!runner.runSetup(error))
        return fail(error);
    if (!program.startFirstScene(error))
        return fail(error);
    int status = 0;
    if (!o.scenario.empty()) {
        // A failed scenario does not return here: the requested reports, shutdown and the save
        // check still follow, and the status becomes 1.
        if (!runner.runRest(error)) {
            std::fprintf(stderr, "horse-ride: scenario failed: %s\n", error.c_str());
            status = 1;
        }
    } else {
        // A road with the autopilot runs until it quits (at most 20 minutes); else 10 s.
        const double seconds = o.seconds ? *o.seconds : (road ? 1200.0 : 10.0);
        // An explicit frame count wins over seconds. Adding 0.5 rounds to the nearest frame: 0.29
        // s at 100 fps multiplies to just under 29, which the cast alone would cut to 28.
        long frames = o.frames ? *o.frames : static_cast<long>(seconds * o.fps + 0.5);
        for (long i = 0; i < frames && !program.engine().hasQuit(); ++i) program.frame();
    }
    if (o.frameReport)
        std::cout << hr::formatFrameReport(stats.summary(), firstFrameMs) << "\n";
    if (o.dumpState)
        std::cout << hr::dumpState(program) << "\n";
    program.shutdown();
    if (!shotTaken)
        std::fprintf(stderr, "horse-ride: the run ended before --at %g\n", o.screenshotAt);
    // Asked after shutdown so that the answer covers the whole run; a failure gives status 1 even
    // when the scenario passed.
    if (!program.progressSaved())
        return fail("the progress of this run could not be saved (see the log)");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the first-frame time includes option parsing and start-up.
    const Clock::time_point startedAt = Clock::now();
    int exitCode = 0;
    auto options = hr::parseOptions(argc, argv, exitCode);
    if (!options)
        return exitCode;
    hr::Program program(*options);
    std::string error;
    if (!program.init(error, false))
        return fail(error);

    if (options->listScene) {
        if (!program.engine().hasScene(*options->listScene))
            return fail("there is no scene " + std::to_string(*options->listScene));
        // Listing builds the scene, whose start-up may write progress: keep the saved one out of
        // it.
        program.openSavedProgress(error, true);
        program.engine().loadSceneNow(*options->listScene);
        std::cout << hr::listScene(program.engine());
        return 0;
    }
    // Tested before the window and headless cases because a replay can run either way.
    if (!options->replay.empty()) {
        if (!options->scenario.empty())
            return fail("--replay plays a recording: it takes no --scenario");
        return options->headless ? hr::runReplayHeadless(program) : hr::runReplayWindowed(program);
    }
    if (!options->headless) {
        if (!options->scenario.empty())
            return fail("--scenario runs headless: add --headless");
        if (!program.openSavedProgress(error))
            return fail(error);
        return hr::runWindowed(program, startedAt);
    }
    return runHeadless(program, *options, startedAt);
}
