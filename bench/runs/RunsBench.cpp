// Recorded runs, measured three ways:
//
//   BM_Frame/bare, BM_Frame/recorded
//                        one frame of a scene that holds only a horse's
//                        control record (its controller idle), without and
//                        with the run recorder; the difference is what
//                        recording costs the frame thread (target: 1 us)
//   BM_FiveMinuteRide    five minutes of an autopilot ride on the level's
//                        endless course (its finish taken away), one file;
//                        counters: the file's size (target: well under 100 KB)
//   BM_ReplayFiveMinutes that ride replayed headless; counter: how many
//                        times real time it rides (target: 200)
//
// Each frame of the first pair steers and throttles differently, as a player
// who never holds still would; each repetition is one five-minute run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "RideSetUp.h"
#include "app/Program.h"
#include "app/Replay.h"
#include "level/Autopilot.h"
#include "level/LevelComplete.h"
#include "level/RunRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/runfile/RunFile.h"
#include "ride/CustomHorseController.h"
#include "ride/InputControls.h"

namespace {

constexpr long kFiveMinutes = 5 * 60 * 60;  // frames at 60 a second
constexpr double kFrame = 1.0 / 60.0;

void BM_Frame(benchmark::State& state) {
    const bool record = state.range(0) != 0;
    hr::Engine engine;
    hr::GameObject& horse = engine.createObject("Horse");
    auto* controls = horse.addComponent<InputControls>();
    // The recorder reads the player's record through the controller, which
    // itself stays idle: only the recorder's own work differs between the two.
    auto* controller = horse.addComponent<CustomHorseController>();
    controller->setEnabled(false);
    CustomHorseController::HorseController = controller->ref<CustomHorseController>();
    if (record)
        engine.createObject("RunRecorder").addComponent<RunRecorder>()->captureStart();
    long i = 0;
    for (auto _ : state) {
        controls->Vertical = (i / 90) % 2 ? 1.0f : 0.0f;
        controls->Horizontal = 2.0f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
        controls->Jump = i % 240 == 0;
        engine.tick(kFrame);
        ++i;
    }
    if (const RunRecorder* r = RunRecorder::obj.get())
        state.counters["recorded_frames"] = static_cast<double>(r->recording().frames.size());
    CustomHorseController::HorseController = {};
    engine.quitNow();
}
BENCHMARK(BM_Frame)
    ->ArgName("recorded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kFiveMinutes)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kNanosecond);

constexpr const char* kDataFolder = "hr-runs-bench";

// A replay opens its own, in-memory progress from the recording.
std::unique_ptr<hr::Program> startReplayProgram() {
    auto program = std::make_unique<hr::Program>(hr::bench::rideOptions("", kDataFolder));
    std::string error;
    if (!program->init(error, false))
        return nullptr;
    return program;
}

// The endless course of both the ride and its replay: the replay rides the
// level as it was recorded, so it needs the same course.
void removeFinish(hr::Engine& engine) {
    for (LevelComplete* finish : engine.findObjectsOfType<LevelComplete>(true))
        engine.destroy(*finish);
}

// Five minutes of the autopilot on the course with its finish taken away, so
// the segments keep streaming ahead and the run never ends; the recording.
std::shared_ptr<const hr::runs::Recording> rideFiveMinutes(benchmark::State& state) {
    auto program = hr::bench::rideProgram("on", kDataFolder);
    std::string error;
    if (!program || !program->startFirstScene(error)) {
        state.SkipWithError("the program did not start");
        return nullptr;
    }
    hr::Engine& e = program->engine();
    removeFinish(e);
    for (long i = 0; i < kFiveMinutes; ++i) program->frame();
    const auto pilots = e.findObjectsOfType<hr::Autopilot>();
    if (!pilots.empty()) {
        state.counters["jumps"] = pilots.front()->jumps;
        state.counters["crashes"] = pilots.front()->crashes;
        state.counters["finishes"] = pilots.front()->finishes;
    }
    const RunRecorder* recorder = RunRecorder::obj.get();
    if (!recorder)
        return nullptr;
    return std::make_shared<const hr::runs::Recording>(recorder->recording());
}

void BM_FiveMinuteRide(benchmark::State& state) {
    std::shared_ptr<const hr::runs::Recording> run;
    for (auto _ : state) run = rideFiveMinutes(state);
    if (!run)
        return;
    const std::string bytes = hr::runs::encode(*run);
    state.counters["frames"] = static_cast<double>(run->frames.size());
    state.counters["events"] = static_cast<double>(run->events.size());
    state.counters["track_poses"] = static_cast<double>(run->track.size());
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["distance"] = run->outcome.distance;
}
BENCHMARK(BM_FiveMinuteRide)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ReplayFiveMinutes(benchmark::State& state) {
    const std::shared_ptr<const hr::runs::Recording> run = rideFiveMinutes(state);
    if (!run)
        return;
    double seconds = 0.0;
    bool same = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = startReplayProgram();
        std::string error;
        if (!program || !hr::prepareReplay(*program, run, error)) {
            state.SkipWithError("the replay did not start");
            return;
        }
        removeFinish(program->engine());
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < run->frames.size(); ++i) hr::replayFrame(*program, *run, i);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        std::string report;
        same = same && RunRecorder::obj &&
               hr::compareOutcome(*run, RunRecorder::obj->recording().outcome, report);
        program.reset();
        state.ResumeTiming();
    }
    const double ridden =
        static_cast<double>(run->frames.size()) * kFrame * static_cast<double>(state.iterations());
    state.counters["x_real_time"] = ridden / seconds;
    state.counters["same_ending"] = same ? 1 : 0;
}
BENCHMARK(BM_ReplayFiveMinutes)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
