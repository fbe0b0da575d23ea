/*
 * Casts rays into a small scene and checks which object each one meets, where, at what distance
 * and with which normal. SetUp stacks a terrain, a solid hurdle and a trigger coin over the same
 * spot, so the mask or the trigger option alone decides which of them a ray down the middle
 * reports. Tests that need more shapes place them beside the stack. After anything is placed or
 * moved, the world must take over the new poses, through syncTransforms or a step, before the next
 * ray is cast.
 */
#include <cmath>

#include "PhysicsFixture.h"

namespace hr::test {
namespace {

// A mask, not the layer number of the same name: raycast takes masks, while setLayer and ground()
// take the number.
const LayerMask kTerrain = Layers::mask(Layers::kTerrain);

class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        terrain = &ground("Terrain", {0, -1, 0}, {20, 2, 20});                 // top at 0
        hurdle = &ground("Hurdle", {0, 1, 0}, {2, 0.4f, 2}, Layers::kCourse);  // 0.8 … 1.2
        coin = &trigger("Coin", {0, 2, 0}, 0.3f);                              // 1.7 … 2.3
        // No step runs here, so the poses just set are handed to the world by hand.
        world.syncTransforms();
    }
    GameObject* terrain = nullptr;
    GameObject* hurdle = nullptr;
    GameObject* coin = nullptr;
};

TEST_F(RaycastTest, TheMaskPassesOverWhatItLeavesOut) {
    RaycastHit hit;
    // The ray passes the coin and the hurdle, both outside the mask, and meets the terrain's top
    // at 0 after 5 units.
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, PhysicsWorld::kUnlimited, hit, kTerrain));
    EXPECT_EQ(hit.gameObject, terrain);
    EXPECT_EQ(hit.collider, terrain->getComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    // With the default mask the hurdle's top at 1.2 comes first, 5 - 1.2 = 3.8 away. The coin lies
    // higher but is a trigger, which the default query passes over.
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, PhysicsWorld::kUnlimited, hit));
    EXPECT_EQ(hit.gameObject, hurdle);
    EXPECT_NEAR(hit.distance, 3.8f, 1e-3f);

    EXPECT_FALSE(world.raycast({0, 5, 0}, -kUp, 100, hit, Layers::mask(Layers::kUi)));
    // An empty mask selects no layer; it does not stand for "no filter".
    EXPECT_FALSE(world.raycast({0, 5, 0}, -kUp, 100, hit, 0));
}

TEST_F(RaycastTest, TriggersAreHitOnlyWhenAsked) {
    RaycastHit hit;
    // The coin's top is at 2 + 0.3 = 2.3, so the distance is 5 - 2.3 = 2.7.
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, 100, hit, kAllLayers, TriggerQuery::Collide));
    EXPECT_EQ(hit.gameObject, coin);
    EXPECT_NEAR(hit.distance, 2.7f, 1e-3f);
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, 100, hit));
    EXPECT_EQ(hit.gameObject, hurdle);
}

TEST_F(RaycastTest, DistanceLimitAndDirectionLength) {
    RaycastHit hit;
    // Away from the hurdle and the coin the terrain is exactly 5 below, just out of reach of 4.9.
    EXPECT_FALSE(world.raycast({5, 5, 5}, -kUp, 4.9f, hit, kTerrain));
    // The limit and the reported distance are in world units whatever the direction's length: ten
    // times the vector still gives 5.0, not 0.5.
    ASSERT_TRUE(world.raycast({5, 5, 5}, -kUp * 10.0f, 5.1f, hit, kTerrain));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 5.0f, 1e-4f);
    // A zero direction is answered with a miss.
    EXPECT_FALSE(world.raycast({5, 5, 5}, Vec3(0), 100, hit));
    EXPECT_FALSE(world.raycast({5, 5, 5}, kUp, 100, hit));  // nothing above
}

TEST_F(RaycastTest, AHitIsPreciseEnoughForAGroundProbe) {
    // The ground probe tells 0.1 above the terrain from 0.11 with an unlimited ray.
    RaycastHit hit;
    // The tolerance of 0.001 is a tenth of the gap between 0.1 and 0.11, so the two heights cannot
    // be confused.
    for (float height : {0.1f, 0.11f, 0.25f, 40.0f}) {
        ASSERT_TRUE(world.raycast({7, height, 7}, -kUp, PhysicsWorld::kUnlimited, hit, kTerrain));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << height;
        EXPECT_NEAR(hit.distance, height, 1e-3f) << height;
    }
}

TEST_F(RaycastTest, ACourseLongSlopedGroundIsMetToAMillimetreEverywhere) {
    // A course segment's ground: 30 wide, 536 long, rising 1 in 50.
    GameObject& g = ground("Course", {0, 0, 0}, {30, 1, 536});
    g.setLocalRotation(glm::angleAxis(0.02f, Vec3{-1, 0, 0}));
    BoxCollider* box = g.getComponent<BoxCollider>();
    // In local space the box spans y -1 to 0 and z 0 to 536, so its top face runs through the
    // object's origin. The sample points below rely on this: local y = 0 is on the surface.
    box->center = {0, -0.5f, 268};
    world.syncTransforms();
    const Vec3 up = g.rotation() * kUp;
    int off = 0;
    for (int i = 0; i < 270; ++i) {
        // Spreads 270 points over the top: x stays within 14 of the middle, inside the half width
        // of 15, and z runs from 1 to about 533, short of the far end at 536.
        const Vec3 onTop = g.rotation() * Vec3{-14.0f + std::fmod(7.3f * i, 28.0f), 0.0f,
                                               1.0f + 534.0f * i / 270.0f};
        for (float above : {0.15f, 0.21f, 30.0f}) {
            RaycastHit hit;
            const Vec3 from = onTop + Vec3{0, above, 0};
            // The ray is vertical, so the distance must equal the starting height above the
            // surface. Near its start the course overlaps the fixture's terrain and lies only
            // about 0.02 higher at z = 1, which is why the object is checked too.
            if (!world.raycast(from, -kUp, PhysicsWorld::kUnlimited, hit, kTerrain) ||
                hit.gameObject != &g || std::abs(hit.point.y - onTop.y) > 1e-3f ||
                std::abs(hit.distance - above) > 1e-3f || glm::dot(hit.normal, up) < 0.9999f)
                ++off;
        }
    }
    EXPECT_EQ(off, 0);
}

TEST_F(RaycastTest, RoundShapesAreMetWhereTheyAre) {
    GameObject& ball = engine.createObject("Ball");
    ball.setPosition({30, 2, 0});
    ball.addComponent<SphereCollider>()->radius = 0.5f;
    GameObject& body = horse({-30, 0, 0});  // capsule along z, radius 0.5, cap centres z ±0.7
    world.syncTransforms();
    struct Case {
        const char* what;
        Vec3 from, direction;
        const GameObject* hits;
        Vec3 point, normal;
    };
    // Off-centre values follow from a 3-4-5 triangle: 0.3 aside on a radius of 0.5 leaves a height
    // of 0.4, so the ball is met at 2 + 0.4 and the normal is (0.3, 0.4) / 0.5 = (0.6, 0.8). The
    // cap case is the same, 0.3 past the cap centre at z 0.7. The slanting ray aims at the
    // capsule's axis and stops one radius short of it.
    const Case cases[] = {
        {"sphere, straight down", {30, 9, 0}, -kUp, &ball, {30, 2.5f, 0}, kUp},
        {"sphere, off its centre", {30.3f, 9, 0}, -kUp, &ball, {30.3f, 2.4f, 0}, {0.6f, 0.8f, 0}},
        {"sphere, from the side", {20, 2, 0}, {1, 0, 0}, &ball, {29.5f, 2, 0}, {-1, 0, 0}},
        {"capsule, its middle", {-30, 9, 0}, -kUp, &body, {-30, 1, 0}, kUp},
        {"capsule, a cap", {-30, 9, 1.0f}, -kUp, &body, {-30, 0.9f, 1.0f}, {0, 0.8f, 0.6f}},
        {"capsule, end on", {-30, 0.5f, 9}, {0, 0, -1}, &body, {-30, 0.5f, 1.2f}, {0, 0, 1}},
        {"capsule, aslant",
         {-33, 3.5f, 0},
         {1, -1, 0},
         &body,
         {-30 - 0.5f * std::sqrt(0.5f), 0.5f + 0.5f * std::sqrt(0.5f), 0},
         {-std::sqrt(0.5f), std::sqrt(0.5f), 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(world.raycast(c.from, c.direction, 100, hit)) << c.what;
        EXPECT_EQ(hit.gameObject, c.hits) << c.what;
        EXPECT_NEAR(glm::length(hit.point - c.point), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(hit.distance, glm::length(c.point - c.from), 1e-4f) << c.what;
        // The dot product of two unit vectors is 1 only when they point the same way.
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-4f) << c.what;
    }
}

TEST_F(RaycastTest, ARayPassesOutOfTheShapeItStartsIn) {
    GameObject& ball = engine.createObject("Ball");
    ball.setPosition({7, 3, 7});
    ball.addComponent<SphereCollider>()->radius = 0.5f;
    horse({-7, 0, -7});
    world.syncTransforms();
    struct Case {
        const char* what;
        Vec3 from;
    };
    // Three starts lie inside a shape; the last lies exactly on the hurdle's top face at 1.2,
    // which counts as a start inside. Each ray must go on to the terrain.
    for (const Case& c :
         {Case{"a box", {0, 1, 0}}, Case{"a sphere", {7, 3, 7}},
          Case{"a capsule", {-7, 0.5f, -7.5f}}, Case{"a box's face", {0, 1.2f, 0}}}) {
        RaycastHit hit;
        ASSERT_TRUE(world.raycast(c.from, -kUp, 100, hit)) << c.what;
        EXPECT_EQ(hit.gameObject, terrain) << c.what;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << c.what;
    }
}

TEST_F(RaycastTest, ATiltedSurfaceGivesItsNormal) {
    terrain->setEulerAngles({0, 0, 30});
    world.syncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({6, 10, 6}, -kUp, 100, hit, kTerrain));
    // Taken from the object's own rotation, so the check does not depend on which way a positive
    // angle turns.
    Vec3 expected = terrain->rotation() * kUp;
    EXPECT_NEAR(hit.normal.x, expected.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, expected.y, 1e-3f);
}

TEST_F(RaycastTest, EachPartOfABodyHasItsOwnObjectsLayer) {
    GameObject& body = horse({8, 0, 8});  // root capsule on layer Player
    GameObject& saddle = engine.createObject("Saddle", &body);
    saddle.setLayer(Layers::kCourse);
    // The saddle's top is at 1.2 + 0.1 = 1.3, above the capsule's top at 1.0. Each mask below
    // therefore peels off one more part of the stack.
    saddle.setLocalPosition({0, 1.2f, 0});
    saddle.addComponent<BoxCollider>()->size = {0.5f, 0.2f, 0.5f};
    world.syncTransforms();

    RaycastHit hit;
    ASSERT_TRUE(world.raycast({8, 5, 8}, -kUp, 10, hit));
    EXPECT_EQ(hit.gameObject, &saddle);
    EXPECT_NEAR(hit.point.y, 1.3f, 1e-3f);
    ASSERT_TRUE(world.raycast({8, 5, 8}, -kUp, 10, hit, Layers::mask(Layers::kPlayer)));
    EXPECT_EQ(hit.gameObject, &body);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    ASSERT_TRUE(world.raycast({8, 5, 8}, -kUp, 10, hit, kTerrain));
    EXPECT_EQ(hit.gameObject, terrain);
}

TEST_F(RaycastTest, AChildAnimatedOnABodyCarriesItsCollider) {
    GameObject& body = horse({-8, 0, -8});
    GameObject& neck = engine.createObject("Neck", &body);
    neck.setLocalPosition({0, 1.5f, 0});
    neck.addComponent<SphereCollider>()->radius = 0.2f;
    world.step(kStep);

    const LayerMask player = Layers::mask(Layers::kPlayer);
    RaycastHit hit;
    // The neck reaches up to 1.5 + 0.2 = 1.7 and hides the body, whose top is at 1.0.
    ASSERT_TRUE(world.raycast({-8, 5, -8}, -kUp, 10, hit));
    EXPECT_EQ(hit.gameObject, &neck);
    // As a clip would pose it: the neck swings forward, the body stays.
    neck.setLocalPosition({0, 1.2f, 2.0f});
    world.step(kStep);
    // The neck is now over z = -8 + 2 = -6, with its top at 1.2 + 0.2 = 1.4.
    ASSERT_TRUE(world.raycast({-8, 5, -6}, -kUp, 10, hit));
    EXPECT_EQ(hit.gameObject, &neck);
    EXPECT_NEAR(hit.point.y, 1.4f, 1e-3f);
    ASSERT_TRUE(world.raycast({-8, 5, -8}, -kUp, 10, hit, player));
    EXPECT_EQ(hit.gameObject, &body);
}

}  // namespace
}  // namespace hr::test
