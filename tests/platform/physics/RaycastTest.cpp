#include "PhysicsFixture.h"

namespace hr::test {
namespace {

const LayerMask kTerrain = Layers::mask(Layers::kTerrain);

class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        terrain = &ground("Terrain", {0, -1, 0}, {20, 2, 20});                 // top at 0
        hurdle = &ground("Hurdle", {0, 1, 0}, {2, 0.4f, 2}, Layers::kCourse);  // 0.8 … 1.2
        coin = &trigger("Coin", {0, 2, 0}, 0.3f);                              // 1.7 … 2.3
        world.syncTransforms();
    }
    GameObject* terrain = nullptr;
    GameObject* hurdle = nullptr;
    GameObject* coin = nullptr;
};

TEST_F(RaycastTest, TheMaskPassesOverWhatItLeavesOut) {
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, PhysicsWorld::kUnlimited, hit, kTerrain));
    EXPECT_EQ(hit.gameObject, terrain);
    EXPECT_EQ(hit.collider, terrain->getComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, PhysicsWorld::kUnlimited, hit));
    EXPECT_EQ(hit.gameObject, hurdle);
    EXPECT_NEAR(hit.distance, 3.8f, 1e-3f);

    EXPECT_FALSE(world.raycast({0, 5, 0}, -kUp, 100, hit, Layers::mask(Layers::kUi)));
    EXPECT_FALSE(world.raycast({0, 5, 0}, -kUp, 100, hit, 0));
}

TEST_F(RaycastTest, TriggersAreHitOnlyWhenAsked) {
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, 100, hit, kAllLayers, TriggerQuery::Collide));
    EXPECT_EQ(hit.gameObject, coin);
    EXPECT_NEAR(hit.distance, 2.7f, 1e-3f);
    ASSERT_TRUE(world.raycast({0, 5, 0}, -kUp, 100, hit));
    EXPECT_EQ(hit.gameObject, hurdle);
}

TEST_F(RaycastTest, DistanceLimitAndDirectionLength) {
    RaycastHit hit;
    EXPECT_FALSE(world.raycast({5, 5, 5}, -kUp, 4.9f, hit, kTerrain));
    ASSERT_TRUE(world.raycast({5, 5, 5}, -kUp * 10.0f, 5.1f, hit, kTerrain));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 5.0f, 1e-4f);
    EXPECT_FALSE(world.raycast({5, 5, 5}, Vec3(0), 100, hit));
    EXPECT_FALSE(world.raycast({5, 5, 5}, kUp, 100, hit));  // nothing above
}

TEST_F(RaycastTest, AHitIsPreciseEnoughForAGroundProbe) {
    // The ground probe tells 0.1 above the terrain from 0.11 with an unlimited ray.
    RaycastHit hit;
    for (float height : {0.1f, 0.11f, 0.25f, 40.0f}) {
        ASSERT_TRUE(world.raycast({7, height, 7}, -kUp, PhysicsWorld::kUnlimited, hit, kTerrain));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << height;
        EXPECT_NEAR(hit.distance, height, 1e-3f) << height;
    }
}

TEST_F(RaycastTest, ATiltedSurfaceGivesItsNormal) {
    terrain->setEulerAngles({0, 0, 30});
    world.syncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({6, 10, 6}, -kUp, 100, hit, kTerrain));
    Vec3 expected = terrain->rotation() * kUp;
    EXPECT_NEAR(hit.normal.x, expected.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, expected.y, 1e-3f);
}

TEST_F(RaycastTest, EachPartOfABodyHasItsOwnObjectsLayer) {
    GameObject& body = horse({8, 0, 8});  // root capsule on layer Player
    GameObject& saddle = engine.createObject("Saddle", &body);
    saddle.setLayer(Layers::kCourse);
    saddle.setLocalPosition({0, 1.2f, 0});
    saddle.addComponent<BoxCollider>()->size = {0.5f, 0.2f, 0.5f};
    world.syncTransforms();

    RaycastHit hit;
    ASSERT_TRUE(world.raycast({8, 5, 8}, -kUp, 10, hit));
    EXPECT_EQ(hit.gameObject, &saddle);
    EXPECT_NEAR(hit.point.y, 1.3f, 1e-3f);
    ASSERT_TRUE(world.raycast({8, 5, 8}, -kUp, 10, hit, Layers::mask(Layers::kPlayer)));
    EXPECT_EQ(hit.gameObject, &body);
    EXPECT_NEAR(hit.point.y, 1.0f, 5e-3f);  // rounded shapes are cast at to a few thousandths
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
    ASSERT_TRUE(world.raycast({-8, 5, -8}, -kUp, 10, hit));
    EXPECT_EQ(hit.gameObject, &neck);
    // As a clip would pose it: the neck swings forward, the body stays.
    neck.setLocalPosition({0, 1.2f, 2.0f});
    world.step(kStep);
    ASSERT_TRUE(world.raycast({-8, 5, -6}, -kUp, 10, hit));
    EXPECT_EQ(hit.gameObject, &neck);
    EXPECT_NEAR(hit.point.y, 1.4f, 1e-3f);
    ASSERT_TRUE(world.raycast({-8, 5, -8}, -kUp, 10, hit, player));
    EXPECT_EQ(hit.gameObject, &body);
}

}  // namespace
}  // namespace hr::test
