// Benchmarks of the desktop sound player on the level scene (about 1 800
// objects, a handful of them audio sources), racing with the autopilot so
// the music, the hooves and the running sound play:
//   BM_SoundPlayerFrame   one SoundPlayer::update, the voices already made
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>

#include "RideSetUp.h"
#include "platform/desktop/SoundPlayer.h"
#include "platform/engine/Engine.h"

namespace {

void BM_SoundPlayerFrame(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto program = hr::bench::rideProgram("on", "hr-sound-bench");
    std::string error;
    if (!program || !program->startFirstScene(error)) {
        state.SkipWithError("the program did not start");
        return;
    }
    hr::Engine& engine = program->engine();
    hr::SoundPlayer player(engine.log());
    if (player.silent()) {
        state.SkipWithError("no null sound device");
        return;
    }
    for (int i = 0; i < 300; ++i) engine.tick(1.0 / 60.0);  // the countdown, then racing
    player.update(engine);
    for (auto _ : state) player.update(engine);
    state.counters["components"] = static_cast<double>(engine.components().size());
    state.counters["voices"] = static_cast<double>(player.voiceCount());
}
BENCHMARK(BM_SoundPlayerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
