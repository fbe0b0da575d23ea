// Computer riders: their start, steering at the markers of a chain, arrival,
// the end of a chain, and the once-a-second throttle within their stamina.
#include <gtest/gtest.h>

#include <vector>

#include "HorseRig.h"
#include "ride/AIInputs.h"
#include "ride/Waypoint.h"
#include "ride/WaypointsGroup.h"

namespace ride::test {
namespace {

using hr::Vec3;

// The rig holds the horse, `ai` is its input part seen under its real type, and `markers` lists
// the chain in order. These are plain pointers to objects made by the world's engine, so the world
// has to outlive the Rider.
struct Rider {
    HorseRig rig;
    AIInputs* ai = nullptr;
    std::vector<Waypoint*> markers;
    hr::GameObject& self() const { return rig.horse->gameObject(); }
};

// A rider at the origin facing +z and an open chain through `points`; the
// markers sit in a group "Path", the second one below the first.
Rider buildRider(RideWorld& world, const std::vector<Vec3>& points) {
    // Group, markers and links are made inside the callback because the set-up check has already
    // run when build() returns. `r.rig` is assigned only after that, so the callback reaches the
    // horse through `h` and not through `r`.
    Rider r;
    r.rig = HorseRig::build<AIInputs>(world, [&](HorseRig& h) {
        hr::Engine& e = h.horse->engine();
        r.ai = static_cast<AIInputs*>(h.input);
        hr::GameObject& group = e.createObject("Path");
        hr::GameObject* parent = &group;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Marker0 hangs below the group and later markers below Marker0, so the group has to
            // look deeper than its direct children to find them.
            hr::GameObject& m = e.createObject("Marker" + std::to_string(i), parent);
            m.setPosition(points[i]);
            if (i == 0)
                parent = &m;
            r.markers.push_back(m.addComponent<Waypoint>());
        }
        // Writing `i + 1 < size` keeps an empty list from wrapping below zero. The last marker
        // gets no successor, which leaves the chain open.
        for (std::size_t i = 0; i + 1 < r.markers.size(); ++i)
            r.markers[i]->nextWaypoint = r.markers[i + 1]->ref<Waypoint>();
        r.ai->waypointsGroup = group.addComponent<WaypointsGroup>()->ref<WaypointsGroup>();
    });
    return r;
}

TEST(AIInputs, StartRescalesTheSpeedsAndGivesAThousandStamina) {
    RideWorld world;
    Rider r = buildRider(world, {{0, 0, 10}});
    world.frame();
    // The rig's horse has a maxSpeed of 12, so a factor from 0.9 to 1.1 allows 10.8 to 13.2.
    const float factor = r.rig.horse->maxSpeed / 12.0f;
    EXPECT_GE(factor, 0.9f);
    EXPECT_LE(factor, 1.1f);
    EXPECT_EQ(r.rig.horse->stamina, 1000.0f);
    EXPECT_EQ(r.rig.horse->maxStamina, 1000.0f);
    EXPECT_EQ(r.ai->_horse.get(), r.rig.horse);
    EXPECT_EQ(r.ai->waypointsGroup->waypoints.size(), 1u);
}

// Steering is the signed angle to the marker divided by 20, positive to the right: 45 degrees
// gives 2.25, 90 gives 4.5, and -135 gives -6.75. The marker 7 up and straight ahead still gives
// 0.
TEST(AIInputs, SteersAtTheMarkerByTheShortestTurn) {
    struct Case {
        Vec3 marker;
        float steering;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0.0f},  {{10, 0, 10}, 2.25f}, {{-10, 0, 10}, -2.25f},  {{10, 0, 0}, 4.5f},
        {{0, 0, -10}, 9.0f}, {{0, 7, 10}, 0.0f},   {{-10, 0, -10}, -6.75f},
    };
    for (const Case& c : cases) {
        RideWorld world;
        Rider r = buildRider(world, {c.marker});
        world.frame();  // the first frame picks the group's first marker
        EXPECT_EQ(r.ai->currentWaypoint.get(), r.markers[0]);
        world.frame();
        // A marker straight behind is 180 degrees away by either side, so both +9 and -9 are
        // right. The size is compared for each case, the sign only below 8.9.
        EXPECT_NEAR(std::fabs(r.ai->Horizontal), std::fabs(c.steering), 1e-3f)
            << c.marker.x << "," << c.marker.z;
        if (std::fabs(c.steering) < 8.9f) {
            EXPECT_NEAR(r.ai->Horizontal, c.steering, 1e-3f);
        }
    }
}

// The distance is taken on the ground: (0.6, 0.6) is 0.85 away and counts, (0.8, 0.8) is 1.13 away
// and does not. Exactly 1 is still too far. The first frame picks the marker, the second measures
// it.
TEST(AIInputs, AMarkerIsReachedOnlyBelowTheDistanceAndItsHeightDoesNotCount) {
    struct Case {
        Vec3 marker;
        bool reached;
    };
    const Case cases[] = {{{0, 0, 0.99f}, true},
                          {{0, 0, 1.0f}, false},
                          {{0, 50, 0.5f}, true},
                          {{0.6f, -3, 0.6f}, true},
                          {{0.8f, 0, 0.8f}, false}};
    for (const Case& c : cases) {
        RideWorld world;
        Rider r = buildRider(world, {c.marker, {0, 0, 30}});
        world.frame();
        world.frame();
        EXPECT_EQ(r.ai->currentWaypoint.get(), c.reached ? r.markers[1] : r.markers[0])
            << c.marker.x << "," << c.marker.y << "," << c.marker.z;
    }
}

TEST(AIInputs, AfterTheLastMarkerTheRiderHeadsBackToTheFirst) {
    RideWorld world;
    Rider r = buildRider(world, {{0, 0, -20}, {0, 0, 0.5f}});
    world.frame();
    // Aiming at the last marker, only 0.5 away, makes the next frame reach it. It has no
    // successor, so one frame leaves no target, the next picks the first marker and the third
    // steers at it.
    r.ai->currentWaypoint = r.markers[1]->ref<Waypoint>();
    world.frame();
    EXPECT_FALSE(r.ai->currentWaypoint) << "the chain has ended";
    world.frame();
    EXPECT_EQ(r.ai->currentWaypoint.get(), r.markers[0]);
    world.frame();
    EXPECT_NEAR(std::fabs(r.ai->Horizontal), 9.0f, 1e-3f) << "the first marker is behind";
}

TEST(AIInputs, ThrottlesOnceASecondWithinItsStamina) {
    RideWorld world;
    Rider r = buildRider(world, {{0, 0, 500}});
    world.frame();
    world.frame();
    EXPECT_TRUE(r.ai->updateSpeed);
    EXPECT_EQ(r.ai->Vertical, 0.0f) << "nothing until the first update, a second later";
    std::vector<float> drawn;
    world.run(0.5f);  // sample between two updates
    for (int s = 0; s < 5; ++s) {
        world.run(1.0f);
        drawn.push_back(r.ai->Vertical);
    }
    for (float v : drawn) {
        EXPECT_GE(v, 0.75f);
        EXPECT_LE(v, 1.0f);
    }
    // Two equal values would mean that the throttle was drawn once and then kept.
    EXPECT_NE(drawn.front(), drawn.back());

    // An empty horse ends the throttle at the next update, and the repeating call itself is
    // cancelled, not just left without effect.
    r.rig.horse->stamina = 0.0f;
    world.run(1.0f);
    EXPECT_FALSE(r.ai->updateSpeed);
    EXPECT_EQ(r.ai->Vertical, 0.0f);
    EXPECT_FALSE(r.ai->isInvoking("UpdateSpeed"));
}

// A third of 1000 is 333.3. From 320 at 2 a second the horse has 332 after six seconds, still too
// little, and 334 after seven.
TEST(AIInputs, ALowStaminaRiderWaitsUntilItHasRegainedAThird) {
    RideWorld world;
    Rider r = buildRider(world, {{0, 0, 500}});
    world.frame();                  // the rider starts with 1000 ...
    r.rig.horse->stamina = 320.0f;  // ... below a third of it; it regains 2 a second racing
    r.rig.startRace(world);
    world.run(6.0f);
    EXPECT_FALSE(r.ai->updateSpeed);
    EXPECT_EQ(r.ai->Vertical, 0.0f);
    world.run(1.0f);
    EXPECT_TRUE(r.ai->updateSpeed);
}

TEST(AIInputs, WithoutAPathTheRiderDoesNothingAndSaysWhy) {
    RideWorld world;
    HorseRig rig = HorseRig::build<AIInputs>(world, [](HorseRig&) {});
    EXPECT_TRUE(world.logged("Set-up fault: AIInputs on 'Horse' lacks waypointsGroup"));
    world.run(3.0f);
    const auto* ai = static_cast<AIInputs*>(rig.input);
    EXPECT_EQ(ai->Horizontal, 0.0f);
    EXPECT_EQ(ai->Vertical, 0.0f);
    EXPECT_FALSE(ai->updateSpeed);
}

}  // namespace
}  // namespace ride::test
