// The physics a level costs per frame: the player's horse and eight computer
// riders pressed onto a streamed course of ground boxes, riding past 500 coin
// triggers and 200 hurdle triggers; and the ground probe's downward ray.
// Run with --benchmark_repetitions=15 --benchmark_report_aggregates_only=true
// and read the medians: the machine is shared.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hr {
namespace {

constexpr float kStep = 0.02f;
constexpr float kCourseLength = 1000.0f;
constexpr int kRiders = 9;
constexpr int kCoins = 500;
constexpr int kHurdles = 200;

class Level {
public:
    Level() {
        engine.services().physics = &world;
        engine.setPhysics(&world);
        // Ground in segments of 100, as the course streams them.
        for (int i = 0; i < 10; ++i) {
            GameObject& segment = engine.createObject("Segment");
            segment.setPosition({0, 0, i * 100.0f + 50.0f});
            GameObject& floor = engine.createObject("Floor", &segment);
            floor.setLayer(Layers::kTerrain);
            floor.setLocalPosition({0, -1, 0});
            floor.addComponent<BoxCollider>()->size = {30, 2, 100};
        }
        // Coins in three lanes, where the riders run.
        for (int i = 0; i < kCoins; ++i) {
            GameObject& coin = engine.createObject("Coin");
            coin.setPosition({(i % 3 - 1) * 3.0f, 1.0f, (i / 3) * 6.0f + 3.0f});
            auto* s = coin.addComponent<SphereCollider>();
            s->radius = 0.5f;
            s->isTrigger = true;
        }
        for (int i = 0; i < kHurdles; ++i) {
            GameObject& hurdle = engine.createObject("Hurdle");
            hurdle.setLayer(Layers::kCourse);
            hurdle.setPosition({(i % 2) * 4.0f - 2.0f, 0.6f, i * 5.0f + 4.0f});
            auto* b = hurdle.addComponent<BoxCollider>();
            b->size = {2, 1.2f, 0.3f};
            b->isTrigger = true;
        }
        // Each horse: a body on the root, its colliders on children.
        for (int i = 0; i < kRiders; ++i) {
            GameObject& horse = engine.createObject("Horse");
            horse.setLayer(Layers::kPlayer);
            horse.setPosition({(i % 3 - 1) * 3.0f, 0.0f, (i / 3) * 4.0f});
            riders.push_back(horse.addComponent<Rigidbody>());
            GameObject& body = engine.createObject("Body", &horse);
            body.setLayer(Layers::kPlayer);
            body.setLocalPosition({0, 0.9f, 0});
            auto* c = body.addComponent<CapsuleCollider>();
            c->radius = 0.45f;
            c->height = 2.2f;
            c->direction = 2;
            GameObject& legs = engine.createObject("Legs", &horse);
            legs.setLocalPosition({0, 0.25f, 0});
            legs.addComponent<SphereCollider>()->radius = 0.25f;
        }
        // Settle in, as a level does in its first second.
        for (int i = 0; i < 50; ++i) frame();
    }

    void frame() {
        for (Rigidbody* r : riders) {
            GameObject& o = r->gameObject();
            // Back to the start at the end, as the course streams round.
            if (o.position().z > kCourseLength - 10.0f)
                o.setPosition({o.position().x, o.position().y, 0.0f});
            r->velocity = {0, -2.8f, 12.0f};
        }
        world.step(kStep);
    }

    Engine engine;
    PhysicsWorld world;
    std::vector<Rigidbody*> riders;
};

void BM_LevelFrame(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.frame();
    state.counters["colliders"] = static_cast<double>(level.world.colliderCount());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_GroundRay(benchmark::State& state) {
    Level level;
    const LayerMask terrain = Layers::mask(Layers::kTerrain);
    RaycastHit hit;
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 990.0f ? 0.0f : z + 0.37f;
        bool found =
            level.world.raycast({0.5f, 0.1f, z}, -kUp, PhysicsWorld::kUnlimited, hit, terrain);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_GroundRay)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
