// The level's picture at 1280x720 as the window draws it (shadows, skinned
// figures, particles, sky and interface), drawn offscreen on EGL after an
// autopilot ride has reached the hurdles:
//
//   BM_LevelPicture   one picture of the ride, waited for; the counters give
//                     the median and 99th percentile of every drawn frame
//
// Each iteration also steps the ride one 60 fps frame, so the pictures move
// as in play; the step is timed apart and left out of the counters. On
// llvmpipe, set LP_NUM_THREADS=2 to match the window's measurement. The
// machine's load moves the figures a lot: compare builds by interleaved runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "level/Autopilot.h"
#include "platform/desktop/Offscreen.h"
#include "platform/desktop/Renderer.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// The countdown and the first stretch of the course: the ride is under way,
// with dust behind the horse and hurdles ahead.
constexpr int kLeadInFrames = 60 * 8;

std::unique_ptr<hr::Program> startRide(std::string& error) {
    hr::Options o;
    o.headless = true;
    o.memoryPrefs = true;
    o.scene = 2;
    o.autoplay = "on";
    // A folder of this process's own: the game locks its data folder, and a
    // callgrind run may be going on beside a timed one.
    o.dataDir =
        (std::filesystem::temp_directory_path() / ("hr-render-bench-" + std::to_string(getpid())))
            .string();
    auto program = std::make_unique<hr::Program>(o);
    if (!program->init(error))
        return nullptr;
    hr::Settings& settings = program->settings();
    if (!settings.defined(hr::Autopilot::kSettingKey))
        settings.define(hr::Autopilot::kSettingKey, std::string(), "autopilot");
    if (!settings.set(hr::Autopilot::kSettingKey, "on", error))
        return nullptr;
    // The instructions panel of a first start would hold the ride.
    program->prefs().setInt("NotFirstTime", 1);
    program->prefs().setInt("level_number", 1);
    if (!program->startFirstScene(error))
        return nullptr;
    for (int i = 0; i < kLeadInFrames; ++i) program->frame();
    return program;
}

void BM_LevelPicture(benchmark::State& state) {
    std::string error;
    auto context = hr::OffscreenContext::create(kWidth, kHeight, error);
    auto program = context ? startRide(error) : nullptr;
    if (!program) {
        state.SkipWithError(("no picture: " + error).c_str());
        return;
    }
    // The first picture compiles the shaders; it is no frame of the ride.
    context->draw(program->engine(), nullptr);
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        state.PauseTiming();
        program->frame();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        context->draw(program->engine(), nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    const auto& stats = context->renderer().sceneStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["drawn"] = stats.drawn;
    state.counters["shadow_free_cells"] = stats.shadowFreeCells;
    const std::string folder = program->options().dataDir;
    program.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LevelPicture)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
