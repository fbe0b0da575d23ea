// The level scene as the program runs it headless (its settings, stand-ins,
// physics and in-memory progress), measured three ways:
//
//   BM_LevelSceneLoad    one build of scene 2, the old scene torn down first
//   BM_AutopilotFrame    one 60 fps frame of an autopilot ride; the counters
//                        give the median and the 99th percentile of every
//                        frame of the ride, and the peak resident memory
//   BM_RideToTheFinish   a whole ride from the countdown to the finish
//
// Targets: a frame's median 0.3 ms and 99th percentile 1 ms, a scene load
// 30 ms, the process's peak memory 60 MB (the whole process, program and
// benchmark together: what the operating system reports).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "RideSetUp.h"
#include "app/Program.h"
#include "level/Autopilot.h"
#include "platform/engine/Engine.h"

namespace {

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

// A headless program started in the level scene, with the autopilot when asked.
std::unique_ptr<hr::Program> startLevel(const std::string& autoplay) {
    auto program = hr::bench::rideProgram(autoplay, "hr-level-bench");
    std::string error;
    if (!program || !program->startFirstScene(error))
        return nullptr;
    return program;
}

hr::Autopilot* pilotOf(hr::Program& p) {
    auto all = p.engine().findObjectsOfType<hr::Autopilot>();
    return all.empty() ? nullptr : all.front();
}

void BM_LevelSceneLoad(benchmark::State& state) {
    auto program = startLevel("");
    if (!program) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) program->engine().loadSceneNow(2);
    state.counters["objects"] = static_cast<double>(program->engine().objects().size());
}
BENCHMARK(BM_LevelSceneLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_AutopilotFrame(benchmark::State& state) {
    auto program = startLevel("on");
    if (!program) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        program->frame();
        const auto t1 = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[static_cast<std::size_t>(q * (frames.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.back();
    state.counters["ride_s"] = static_cast<double>(frames.size()) / 60.0;
    const hr::Autopilot* pilot = pilotOf(*program);
    state.counters["finishes"] = pilot ? pilot->finishes : -1;
    state.counters["crashes"] = pilot ? pilot->crashes : -1;
    state.counters["peak_MB"] = peakResidentMegabytes();
}
// Twenty minutes of riding at 60 frames a second: many laps of the course.
BENCHMARK(BM_AutopilotFrame)->Iterations(72000)->Unit(benchmark::kMicrosecond);

void BM_RideToTheFinish(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto program = startLevel("on");
        state.ResumeTiming();
        if (!program) {
            state.SkipWithError("the program did not start");
            return;
        }
        const hr::Autopilot* pilot = pilotOf(*program);
        long frames = 0;
        while (pilot && pilot->finishes == 0 && frames < 60 * 300) {
            program->frame();
            ++frames;
        }
        state.counters["ride_s"] = static_cast<double>(frames) / 60.0;
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RideToTheFinish)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
