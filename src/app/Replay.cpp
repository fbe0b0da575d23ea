/*
 * Rides a recorded run again by feeding its frames back to the engine, then checks that it ends
 * the same way. openReplay reads the file and has prepareReplay put back the preferences,
 * generator, clock and level. After that replayFrame plays one recorded frame at a time, called
 * from a plain loop or from WindowReplay, which decides how many go into a window frame. The
 * outcome comes from the level's recorder, so it has to be taken before the scene is torn down.
 */
#include "app/Replay.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/Desktop.h"
#include "app/Program.h"
#include "app/StateDump.h"
#include "game/GameKeys.h"
#include "level/RunRecorder.h"
#include "platform/runs/RunArchive.h"

namespace hr {

namespace {

std::string describe(const runs::Outcome& o) {
    char line[160];
    // Nine significant digits tell any two different single-precision values apart, so a tiny
    // difference still shows in the text.
    std::snprintf(line, sizeof line, "coins %d, score %.9g, distance %.9g", o.coins,
                  static_cast<double>(o.score), static_cast<double>(o.distance));
    return line;
}

}  // namespace

bool prepareReplay(Program& program, std::shared_ptr<const runs::Recording> run,
                   std::string& error) {
    Engine& engine = program.engine();
    // Kept in memory because the loop below overwrites preferences with the recorded ones, which
    // must not reach the player's own progress.
    if (!program.openSavedProgress(error, true))
        return false;
    for (const runs::Pref& p : run->prefs) {
        if (p.isFloat)
            program.prefs().setFloat(p.key, p.floatValue);
        else
            program.prefs().setInt(p.key, p.intValue);
    }
    // This, the generator and the clock are set before the level loads, so that whatever the scene
    // reads or draws at random while it is built starts from the recorded state.
    engine.app().isMobile = run->mobile;
    std::istringstream random(run->randomState);
    random >> engine.random();
    if (!random) {
        error = "damaged: its random generator state does not read";
        return false;
    }
    // Starts from a copy of the engine's clock, so the fields not set here keep their present
    // values.
    Time clock = engine.time();
    clock.time = run->clock.time;
    clock.realtimeSinceStartup = run->clock.realtime;
    clock.frameCount = run->clock.frameCount;
    engine.restoreClock(clock, run->clock.fixedRemainder);
    if (!engine.loadSceneNow(SceneIndex::kLevel)) {
        error = "this game has no level scene";
        return false;
    }
    RunRecorder* recorder = RunRecorder::obj.get();
    if (!recorder) {
        error = "the level scene has no run recorder";
        return false;
    }
    // The recorder gets this function's own share of the recording; the caller's pointer stays
    // valid for stepping through the frames.
    recorder->beginReplay(std::move(run));
    return true;
}

void replayFrame(Program& program, const runs::Recording& run, std::size_t index,
                 const std::function<void()>& draw) {
    // at() throws for an index past the last frame, so callers check the range first.
    const runs::ControlFrame& f = run.frames.at(index);
    if (RunRecorder* recorder = RunRecorder::obj.get())
        recorder->beforeFrame();
    program.engine().setTimeScale(f.timeScale);
    // Input and engine both get the recorded dt, not the time that really passed, so a slow or
    // fast machine computes the same steps.
    program.input().beginFrame(f.dt);
    program.engine().tick(f.dt, draw);
}

bool compareOutcome(const runs::Recording& run, const runs::Outcome& now, std::string& report) {
    const bool same = now == run.outcome;
    report = describe(now);
    // When coins, score and distance all agree, both lines would read alike, so the note in
    // brackets says where the difference lies.
    if (!same)
        report += "\nthe recording ended with " + describe(run.outcome) +
                  (now.coins == run.outcome.coins && now.score == run.outcome.score &&
                           now.distance == run.outcome.distance
                       ? " (the horse's final pose differs)"
                       : "");
    return same;
}

namespace {

// The recording of --replay, ready to ride; null when refused (the message is printed).
std::shared_ptr<const runs::Recording> openReplay(Program& program) {
    const Options& o = program.options();
    runs::DecodeResult read =
        runs::RunArchive::readFile(o.replay, program.engine().app().versionName);
    if (!read.run) {
        std::fprintf(stderr, "horse-ride: %s: %s\n", o.replay.c_str(), read.error.c_str());
        return nullptr;
    }
    // Shared and const: the player of the frames and the recorder hold the same recording, and
    // neither can alter it.
    auto run = std::make_shared<const runs::Recording>(std::move(*read.run));
    std::string error;
    if (!prepareReplay(program, run, error)) {
        std::fprintf(stderr, "horse-ride: %s: %s\n", o.replay.c_str(), error.c_str());
        return nullptr;
    }
    return run;
}

// Prints how the replay ended against the recording; the exit code.
runs::Outcome outcomeNow() {
    const RunRecorder* recorder = RunRecorder::obj.get();
    // Without a recorder the result is a default Outcome, which is then compared like any other.
    return recorder ? recorder->recording().outcome : runs::Outcome{};
}

// Prints how the replay ended against the recording; the exit code.
int reportReplay(const Options& o, const runs::Recording& run, const runs::Outcome& now) {
    std::string report;
    const bool same = compareOutcome(run, now, report);
    std::cout << report << "\n";
    if (!same) {
        std::fprintf(stderr, "horse-ride: %s: the replay did not end as the recording did\n",
                     o.replay.c_str());
        return kReplayDiffers;
    }
    return kReplaySame;
}

// The same number as kReplayRefused, so runReplayWindowed answers 3 both for a refused file and
// for a missing window.
constexpr int kNoWindow = 3;  // runWindowed's answer when no window opened

}  // namespace

int runReplayHeadless(Program& program) {
    const std::shared_ptr<const runs::Recording> run = openReplay(program);
    if (!run)
        return kReplayRefused;
    for (std::size_t i = 0; i < run->frames.size() && !program.engine().hasQuit(); ++i)
        replayFrame(program, *run, i);
    // The outcome and the dump are both taken before shutdown() runs the destroy callbacks; the
    // dump is only printed after the report.
    const runs::Outcome now = outcomeNow();
    const std::string dump = program.options().dumpState ? dumpState(program) : std::string();
    program.shutdown();
    const int code = reportReplay(program.options(), *run, now);
    if (!dump.empty())
        std::cout << dump << "\n";
    return code;
}

// Only moves forward: a time already passed rides nothing. The small allowance absorbs rounding in
// the summed frame times. Ten steps of 0.1 add up to 0.9999999999999999 in doubles, and without it
// a seek to 1 would ride an eleventh frame.
void WindowReplay::seek(double seconds) {
    while (!ended() && seconds_ + 1e-9 < seconds && !program_.engine().hasQuit()) step({});
}

// Call only while ended() is false, as the index is not checked here. With three frames, the step
// that plays index 2 leaves next_ at 3, and ended() turns true.
void WindowReplay::step(const std::function<void()>& draw) {
    seconds_ += run_->frames[next_].dt;
    replayFrame(program_, *run_, next_++, draw);
    // Kept now: closing the window ends the scene, and the recorder with it.
    if (ended())
        outcome_ = outcomeNow();
}

void WindowReplay::frame(const std::function<void()>& draw) {
    // A closed window quits within a tick; the run is left, so that tick may
    // be one the recording lacks.
    if (program_.engine().quitRequested() && (paused_ || ended())) {
        // While frames are still being ridden their own ticks let the quit through; paused or
        // ended, no other tick would come.
        program_.engine().tick(0.0, draw);
        return;
    }
    int left = paused_ ? 0 : speed();
    while (left > 0 && !ended()) {
        // Only the last step of a window frame draws. At speed 4 three steps run undrawn and the
        // fourth draws; if just two frames remain, left stops at 2 and the picture is drawn after
        // the loop.
        step(left == 1 ? draw : std::function<void()>{});
        --left;
    }
    // Drawn once a window frame: when no recorded frame ran, or the last one
    // of several ran undrawn because the recording ended.
    if (left > 0 || paused_)
        draw();
}

void WindowReplay::faster() {
    if (speedIndex_ + 1 < std::size(kSpeeds))
        ++speedIndex_;
}

void WindowReplay::slower() {
    // The index is unsigned, so going below zero would wrap round to a huge value.
    if (speedIndex_ > 0)
        --speedIndex_;
}

std::string WindowReplay::status() const {
    // Fractions are cut off, not rounded: 75.9 seconds shows as 1:15.
    const int whole = static_cast<int>(seconds_);
    char line[120];
    std::snprintf(line, sizeof line, "Replay %d:%02d %s  (Space: pause, Left/Right: speed)",
                  whole / 60, whole % 60,
                  ended()   ? "ended"
                  : paused_ ? "paused"
                            : (speed() == 1   ? "x1"
                               : speed() == 2 ? "x2"
                                              : "x4"));
    return line;
}

int runReplayWindowed(Program& program) {
    const std::shared_ptr<const runs::Recording> run = openReplay(program);
    if (!run)
        return kReplayRefused;
    WindowReplay replay(program, run);
    replay.seek(program.options().screenshotAt);
    const int shown = runWindowed(program, std::chrono::steady_clock::now(), &replay);
    if (shown == kNoWindow)
        return shown;
    // Closed early, the replay has no outcome to compare yet, so the window's own code is returned
    // without a verdict.
    if (!replay.ended()) {
        const int whole = static_cast<int>(replay.seconds());
        std::printf("the replay stopped at %d:%02d, before the recording ended\n", whole / 60,
                    whole % 60);
        return shown;
    }
    const int code = reportReplay(program.options(), *run, replay.outcome());
    // A nonzero code from the window outranks the comparison; only after a 0 does the caller learn
    // whether the run matched.
    return shown != 0 ? shown : code;
}

}  // namespace hr
