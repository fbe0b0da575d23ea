// Ground contact: pulling a floating object down onto the terrain, and the
// diagnostic terrain probe.
#include <gtest/gtest.h>

#include "RideWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "ride/Ground.h"

namespace ride::test {
namespace {

using hr::Vec3;

// Terrain with its top at y = 0 under x, z in [-50, 50], and a crate (not
// terrain) standing on it at x = 10. The world places new colliders at its
// first step, so the tests run one frame before they watch.
void buildGround(hr::Engine& e) {
    hr::GameObject& terrain = e.createObject("Terrain");
    terrain.setLayer(hr::Layers::nameToLayer("Terrain"));
    // The box is 1 high and centred half a unit down, so it spans y -1 to 0. A probe's height
    // above y = 0 is then its distance to the terrain, which lets the tests compare the two
    // directly.
    auto* box = terrain.addComponent<hr::BoxCollider>();
    box->size = {100, 1, 100};
    box->center = {0, -0.5f, 0};
    // The crate gets no layer of its own; only that sets it apart from the terrain for the probes.
    hr::GameObject& crate = e.createObject("Crate");
    crate.setPosition({10, 0.5f, 0});
    crate.addComponent<hr::BoxCollider>();
}

Ground& probeAt(hr::Engine& e, Vec3 at, Vec3 euler = Vec3{0.0f}) {
    hr::GameObject& o = e.createObject("Probe");
    o.setPosition(at);
    o.setLocalEulerAngles(euler);
    return *o.addComponent<Ground>();
}

TEST(Ground, LeavesAnObjectWithinATenthAloneAndPullsAHigherOneDownAt1Point8) {
    struct Case {
        float height;
        bool moves;
    };
    const Case cases[] = {
        {0.0f, false}, {0.05f, false}, {0.1f, false}, {0.11f, true}, {3.0f, true}};
    for (const Case& c : cases) {
        RideWorld world;
        Ground* g = nullptr;
        world.build([&](hr::Engine& e) {
            buildGround(e);
            g = &probeAt(e, {0, c.height, 0});
        });
        // This frame must leave the probe where it was put. Otherwise the single step measured
        // after the next frame would start from another height.
        world.frame();
        ASSERT_EQ(g->gameObject().position().y, c.height);
        world.frame();
        const float y = g->gameObject().position().y;
        // The distance is taken before the pull, so it still shows the starting height although y
        // has already dropped by one step.
        EXPECT_NEAR(g->difference, c.height, 1e-4f);
        EXPECT_NEAR(y, c.moves ? c.height - 1.8f * kDt : c.height, 1e-5f) << c.height;
        if (!c.moves) {
            world.run(1.0f);
            EXPECT_EQ(g->gameObject().position().y, c.height);
            continue;
        }
        // From 3.0 the way down to 0.1 is 2.9 units, about 1.6 s at 1.8 units a second. The pull
        // ends with the first step that reaches 0.1 or less, so the rest height lies less than one
        // step below 0.1.
        world.run(3.0f);
        const float rest = g->gameObject().position().y;
        EXPECT_LE(rest, 0.1f);
        EXPECT_GT(rest, 0.1f - 1.8f * kDt);
    }
}

TEST(Ground, MeasuresAgainstTheTerrainBelowOtherColliders) {
    RideWorld world;
    Ground* g = nullptr;
    world.build([&](hr::Engine& e) {
        buildGround(e);
        g = &probeAt(e, {10, 1.0f, 0});  // standing on the crate's top
    });
    world.frame();
    world.frame();
    // Measured to the crate's top the distance would be 0 and the probe would stay put; 1.0 is the
    // distance to the terrain.
    EXPECT_NEAR(g->difference, 1.0f, 1e-4f);
    world.run(1.0f);
    EXPECT_LE(g->gameObject().position().y, 0.1f) << "down through the crate to the terrain";
}

TEST(Ground, MovesATiltedObjectAlongItsOwnDownAxis) {
    RideWorld world;
    Ground* g = nullptr;
    world.build([&](hr::Engine& e) {
        buildGround(e);
        g = &probeAt(e, {0, 5, 0}, {0, 0, 30});
    });
    // The axis is read before the long run. From 5 up, one second of pulling lowers the probe by
    // only 1.8 x cos 30°, about 1.56, so it never gets near enough to stop early.
    world.frame();
    const Vec3 down = -g->gameObject().up();
    world.run(1.0f);
    const Vec3 moved = g->gameObject().position() - Vec3{0, 5, 0};
    EXPECT_NEAR(glm::length(moved), 1.8f, 0.01f);
    // A pull straight down in the world would give cos 30°, about 0.87, here.
    EXPECT_GT(glm::dot(glm::normalize(moved), down), 0.9999f);
}

TEST(Ground, WithoutTerrainBelowNothingMoves) {
    RideWorld world;
    Ground* g = nullptr;
    world.build([&](hr::Engine& e) {
        buildGround(e);
        // x = 80 is past the terrain's edge at 50, so nothing lies below.
        g = &probeAt(e, {80, 4, 0});
    });
    world.run(1.0f);
    EXPECT_EQ(g->difference, 0.0f);
    EXPECT_EQ(g->gameObject().position(), Vec3(80, 4, 0));
}

TEST(ProhJump, LogsWhetherTheSurfaceBelowIsTerrain) {
    RideWorld world;
    world.build([](hr::Engine& e) {
        buildGround(e);
        e.createObject("OverTerrain").addComponent<Proh_jump>();
        hr::GameObject& overCrate = e.createObject("OverCrate");
        overCrate.setPosition({10, 2, 0});
        overCrate.addComponent<Proh_jump>();
        hr::GameObject& overNothing = e.createObject("OverNothing");
        overNothing.setPosition({80, 2, 0});
        overNothing.addComponent<Proh_jump>();
    });
    world.frame();
    // Lines from the first frame are dropped, because the colliders were not yet in place for all
    // of it.
    world.log.clear();
    world.frame();
    const auto lines = world.log.lines();
    ASSERT_EQ(lines.size(), 2u) << "one line per probe that hit something";
    // The lines come in the order the probes were created.
    EXPECT_EQ(lines[0].text, "terrain");
    EXPECT_EQ(lines[1].text, "no terrain");
}

}  // namespace
}  // namespace ride::test
