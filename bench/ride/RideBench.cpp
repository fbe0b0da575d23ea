// The ride's every-step costs on the first course: Ground's ray cast (once
// per physics step per horse; target 2 µs) and the horse controller's
// per-frame step and its animator's posing of the gaits, with the heap allocations each makes
// counted (the step must make none). Both run on the course as the level builds it, so the ray
// meets the real terrain, hurdles and horses in the broadphase.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/animation/Animator.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Ui.h"
#include "ride/CustomHorseController.h"
#include "ride/Ground.h"
#include "ride/UserInputs.h"
#include "scenes/ride/RideCourse.h"

namespace {
std::atomic<long long> gAllocations{0};
}

// Counts every allocation of this program; the benchmarks read the count
// around the code they measure. GCC sees free() meet operator new's memory
// once both are inlined here and warns; this pair is matched by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kDt = 0.02f;

struct CourseRun {
    hr::MemoryPrefStore prefs;
    hr::Input input;
    hr::PhysicsWorld physics;
    hr::Engine engine{3};
    hr::ServiceDefaults defaults{engine};
    CustomHorseController* horse = nullptr;

    CourseRun() {
        engine.services().prefs = &prefs;
        engine.services().input = &input;
        engine.services().physics = &physics;
        engine.setPhysics(&physics);
        engine.app().isMobile = true;
        engine.registerScene(2, "Level", [](hr::Engine& e) {
            ride::RideCourseOptions options;
            options.assetsDir = HR_SOURCE_DIR "/assets";
            ride::buildRideCourse(e, options);
        });
        engine.loadSceneNow(2);
        horse = engine.findAny("PlayerHorse")->getComponent<CustomHorseController>();
        // Into the race, throttle held and steering a little, as a player rides.
        for (int i = 0; i < 200; ++i) frame();
        horse->getComponent<UserInputs>()->button_hold(1.0f);
        horse->getComponent<UserInputs>()->Turn_Button(0.5f);
        for (int i = 0; i < 100; ++i) frame();
    }
    void frame() {
        input.beginFrame(kDt);
        engine.tick(kDt);
    }
};

// Building the course allocates plenty; a count of 0 would mean the counter
// is not the operator new in use, and every "0 allocs" would be meaningless.
bool countingWorks(benchmark::State& state) {
    if (gAllocations.load() > 0)
        return true;
    state.SkipWithError("allocation counting is not wired");
    return false;
}

void reportAllocations(benchmark::State& state, long long before) {
    const long long made = gAllocations.load() - before;
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}

void BM_GroundRaycast(benchmark::State& state) {
    CourseRun run;
    if (!countingWorks(state))
        return;
    Ground* ground = run.horse->getComponent<Ground>();
    hr::GameObject& self = ground->gameObject();
    const hr::Vec3 resting = self.position();
    const long long before = gAllocations.load();
    for (auto _ : state) {
        ground->fixedUpdate();
        benchmark::DoNotOptimize(ground->difference);
    }
    reportAllocations(state, before);
    self.setPosition(resting);
}
BENCHMARK(BM_GroundRaycast);

void BM_HorseControllerStep(benchmark::State& state) {
    CourseRun run;
    if (!countingWorks(state))
        return;
    CustomHorseController& horse = *run.horse;
    const long long before = gAllocations.load();
    for (auto _ : state) {
        horse.update();
        benchmark::DoNotOptimize(horse.currentSpeed);
    }
    reportAllocations(state, before);
    if (!horse.raceStarted)
        state.SkipWithError("the horse was not racing");
}
BENCHMARK(BM_HorseControllerStep);

// The horse's animator posing the blended gaits (a canter lengthening into
// the gallop: two motions mixed) for one frame.
void BM_HorseGaitPose(benchmark::State& state) {
    CourseRun run;
    if (!countingWorks(state))
        return;
    auto* animator = run.horse->getComponent<hr::Animator>();
    const long long before = gAllocations.load();
    for (auto _ : state) {
        animator->update();
        benchmark::DoNotOptimize(animator->normalizedTime());
    }
    reportAllocations(state, before);
    if (animator->currentStateName() != "Run")
        state.SkipWithError("the horse was not in its gaits");
}
BENCHMARK(BM_HorseGaitPose);

}  // namespace

BENCHMARK_MAIN();
