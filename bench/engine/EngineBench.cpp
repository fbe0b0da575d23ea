// What the engine costs a frame, apart from the game's own work: dispatching
// the per-frame step, delayed calls and timed routines, an empty frame, and
// the program's start. Per-item figures are per component, call or routine
// (items_per_second in the output is their inverse).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

extern char** environ;

namespace hr {
namespace {

constexpr int kCount = 10'000;
constexpr double kFrame = 1.0 / 60.0;

// The trivial per-frame step: enough to keep the call from being optimised away.
class Spinner : public Component {
    HR_COMPONENT(Spinner)
public:
    static void describe(TypeBuilder<Spinner>& t) { t.handler("step", &Spinner::step); }
    void update() override { ++turns; }
    void step() { ++steps; }
    unsigned turns = 0;
    unsigned steps = 0;
};

struct World {
    Engine engine;
    std::vector<Spinner*> spinners;
    explicit World(int count) {
        for (int i = 0; i < count; ++i)
            spinners.push_back(
                engine.createObject("S" + std::to_string(i)).addComponent<Spinner>());
        engine.tick(kFrame);  // first-frame callbacks out of the way
    }
};

// The engine's update phase alone: time scale 0, so no physics steps; no
// delayed calls, no routines.
void BM_UpdateDispatch10k(benchmark::State& state) {
    World w(kCount);
    w.engine.setTimeScale(0.0f);
    for (auto _ : state) w.engine.tick(kFrame);
    benchmark::DoNotOptimize(w.spinners.front()->turns);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UpdateDispatch10k);

// The floor: the same objects, in a plain vector, the same virtual call.
void BM_BareLoop10k(benchmark::State& state) {
    World w(kCount);
    std::vector<Component*> plain(w.spinners.begin(), w.spinners.end());
    for (auto _ : state) {
        for (Component* c : plain) c->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BareLoop10k);

// A whole frame at time scale 1: physics steps (0.83 a frame at 60 fps) call
// every component's fixed step too.
void BM_FullFrame10k(benchmark::State& state) {
    World w(kCount);
    for (auto _ : state) w.engine.tick(kFrame);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FullFrame10k);

void BM_EmptySceneFrame(benchmark::State& state) {
    Engine engine;
    engine.registerScene(0, "Empty", [](Engine&) {});
    engine.loadSceneNow(0);
    for (auto _ : state) engine.tick(kFrame);
}
BENCHMARK(BM_EmptySceneFrame);

// --- Delayed calls ------------------------------------------------------

// With 10,000 calls already pending far ahead, schedules 10,000 more that
// fall due in the next frame.
void BM_InvokeSchedule10k(benchmark::State& state) {
    World w(kCount);
    for (Spinner* s : w.spinners) s->invoke("step", 1e6f);
    InvokeScheduler& calls = w.engine.invokes();
    double now = w.engine.time().time;
    for (auto _ : state) {
        for (Spinner* s : w.spinners) s->invoke("step", 0.0f);
        state.PauseTiming();
        calls.runDue(now);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InvokeSchedule10k);

// Runs the 10,000 due calls (heap order, then the handler by name), with
// 10,000 more still pending.
void BM_InvokeRun10k(benchmark::State& state) {
    World w(kCount);
    for (Spinner* s : w.spinners) s->invoke("step", 1e6f);
    InvokeScheduler& calls = w.engine.invokes();
    double now = w.engine.time().time;
    for (auto _ : state) {
        state.PauseTiming();
        for (Spinner* s : w.spinners) s->invoke("step", 0.0f);
        state.ResumeTiming();
        calls.runDue(now);
    }
    benchmark::DoNotOptimize(w.spinners.front()->steps);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InvokeRun10k);

// --- Timed routines -----------------------------------------------------

Routine everyFrame(Spinner& s) {
    for (;;) {
        ++s.steps;
        co_await NextFrame{};
    }
}

Routine oneFrame(Spinner& s) {
    ++s.steps;
    co_await NextFrame{};
}

// Starting: the coroutine frame, the slot, the run to the first wait. Between
// rounds (not timed) the routines finish, as short ones do in the game.
void BM_RoutineStart10k(benchmark::State& state) {
    World w(kCount);
    RoutineScheduler& routines = w.engine.routines();
    Time t = w.engine.time();
    for (auto _ : state) {
        for (Spinner* s : w.spinners) s->startCoroutine(oneFrame(*s));
        state.PauseTiming();
        ++t.frameCount;
        routines.resumeDue(t);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RoutineStart10k);

// Resuming 10,000 routines that each wait for the next frame.
void BM_RoutineResume10k(benchmark::State& state) {
    World w(kCount);
    for (Spinner* s : w.spinners) s->startCoroutine(everyFrame(*s));
    RoutineScheduler& routines = w.engine.routines();
    Time t = w.engine.time();
    for (auto _ : state) {
        ++t.frameCount;
        routines.resumeDue(t);
    }
    benchmark::DoNotOptimize(w.spinners.front()->steps);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RoutineResume10k);

Routine longWait(Spinner& s) {
    co_await WaitForSeconds{1e6f};
    ++s.steps;
}

// A frame's look at 10,000 routines none of which is due: the price of
// keeping them suspended.
void BM_RoutineIdle10k(benchmark::State& state) {
    World w(kCount);
    for (Spinner* s : w.spinners) s->startCoroutine(longWait(*s));
    RoutineScheduler& routines = w.engine.routines();
    Time t = w.engine.time();
    for (auto _ : state) {
        ++t.frameCount;
        t.time += kFrame;
        routines.resumeDue(t);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RoutineIdle10k);

// --- The program ----------------------------------------------------------

#ifdef HORSE_RIDE
// `horse-ride --headless --frames 1 --memory-prefs` from spawn to exit, with
// a throw-away data folder so the run never writes to the player's own.
void BM_ProgramStartToExit(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hr-bench-" + std::to_string(::getpid()));
    std::string exe = HORSE_RIDE, dataDir = dir.string();
    std::vector<std::string> args{exe,          "--headless", "--frames", "1", "--memory-prefs",
                                  "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start horse-ride");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("horse-ride failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProgramStartToExit)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
