#include "app/Replay.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/Program.h"
#include "app/StateDump.h"
#include "game/GameKeys.h"
#include "level/RunRecorder.h"
#include "platform/runs/RunArchive.h"

namespace hr {

namespace {

std::string describe(const runs::Outcome& o) {
    char line[160];
    std::snprintf(line, sizeof line, "coins %d, score %.9g, distance %.9g", o.coins,
                  static_cast<double>(o.score), static_cast<double>(o.distance));
    return line;
}

}  // namespace

bool prepareReplay(Program& program, std::shared_ptr<const runs::Recording> run,
                   std::string& error) {
    Engine& engine = program.engine();
    if (!program.openSavedProgress(error, true))
        return false;
    for (const runs::Pref& p : run->prefs) {
        if (p.isFloat)
            program.prefs().setFloat(p.key, p.floatValue);
        else
            program.prefs().setInt(p.key, p.intValue);
    }
    engine.app().isMobile = run->mobile;
    std::istringstream random(run->randomState);
    random >> engine.random();
    if (!random) {
        error = "damaged: its random generator state does not read";
        return false;
    }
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
    recorder->beginReplay(std::move(run));
    return true;
}

void replayFrame(Program& program, const runs::Recording& run, std::size_t index) {
    const runs::ControlFrame& f = run.frames.at(index);
    if (RunRecorder* recorder = RunRecorder::obj.get())
        recorder->beforeFrame();
    program.engine().setTimeScale(f.timeScale);
    program.input().beginFrame(f.dt);
    program.engine().tick(f.dt);
}

bool compareOutcome(const runs::Recording& run, const runs::Outcome& now, std::string& report) {
    const bool same = now == run.outcome;
    report = describe(now);
    if (!same)
        report += "\nthe recording ended with " + describe(run.outcome) +
                  (now.coins == run.outcome.coins && now.score == run.outcome.score &&
                           now.distance == run.outcome.distance
                       ? " (the horse's final pose differs)"
                       : "");
    return same;
}

int runReplayHeadless(Program& program) {
    const Options& o = program.options();
    runs::DecodeResult read =
        runs::RunArchive::readFile(o.replay, program.engine().app().versionName);
    if (!read.run) {
        std::fprintf(stderr, "horse-ride: %s: %s\n", o.replay.c_str(), read.error.c_str());
        return kReplayRefused;
    }
    auto run = std::make_shared<const runs::Recording>(std::move(*read.run));
    std::string error;
    if (!prepareReplay(program, run, error)) {
        std::fprintf(stderr, "horse-ride: %s: %s\n", o.replay.c_str(), error.c_str());
        return kReplayRefused;
    }
    for (std::size_t i = 0; i < run->frames.size() && !program.engine().hasQuit(); ++i)
        replayFrame(program, *run, i);
    const RunRecorder* recorder = RunRecorder::obj.get();
    const runs::Outcome now = recorder ? recorder->recording().outcome : runs::Outcome{};
    std::string report;
    const bool same = compareOutcome(*run, now, report);
    std::cout << report << "\n";
    if (o.dumpState)
        std::cout << dumpState(program) << "\n";
    program.shutdown();
    if (!same) {
        std::fprintf(stderr, "horse-ride: %s: the replay did not end as the recording did\n",
                     o.replay.c_str());
        return kReplayDiffers;
    }
    return kReplaySame;
}

}  // namespace hr
