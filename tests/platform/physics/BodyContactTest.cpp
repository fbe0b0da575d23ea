#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace hr::test {
namespace {

constexpr Vec3 kPressDown{0, -2.8f, 0};
constexpr float kRestTolerance = 0.01f;  // the solver leaves a few millimetres of overlap

struct ShapeCase {
    const char* name;
    void (*attach)(GameObject&);
    float startHeight;  // 0: touching the ground from the start
};

void capsule(GameObject& o) {
    auto* c = o.addComponent<CapsuleCollider>();
    c->radius = 0.5f;
    c->height = 2.4f;
    c->direction = 2;
    c->center = {0, 0.5f, 0};
}
void sphere(GameObject& o) {
    auto* c = o.addComponent<SphereCollider>();
    c->radius = 0.5f;
    c->center = {0, 0.5f, 0};
}
void box(GameObject& o) {
    auto* c = o.addComponent<BoxCollider>();
    c->size = {1, 1, 2};
    c->center = {0, 0.5f, 0};
}

class BodyOnGround : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BodyOnGround, PressedDownItRestsThenRidesForwardWithoutLosingSpeedOrSinking) {
    flatGround();
    GameObject& body = engine.createObject("Horse");
    body.setPosition({0, GetParam().startHeight, 0});
    body.addComponent<Rigidbody>();
    GetParam().attach(body);

    ride(body, kPressDown, 50);
    EXPECT_NEAR(body.position().y, 0.0f, kRestTolerance);
    EXPECT_NEAR(body.position().z, 0.0f, 1e-3f);

    float lowest = body.position().y;
    for (int i = 0; i < 500; ++i) {  // 10 s at 12 u/s
        ride(body, kPressDown + Vec3{0, 0, 12}, 1);
        lowest = std::min(lowest, body.position().y);
    }
    // Not once pushed into the ground by a step lost contact.
    EXPECT_GT(lowest, -kRestTolerance);
    EXPECT_NEAR(body.position().z, 120.0f, 0.05f);
    EXPECT_NEAR(body.position().y, 0.0f, kRestTolerance);
    EXPECT_NEAR(body.getComponent<Rigidbody>()->velocity.z, 12.0f, 1e-3f);
    // The ground took the push, not the body.
    EXPECT_NEAR(body.getComponent<Rigidbody>()->velocity.y, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BodyOnGround,
                         ::testing::Values(ShapeCase{"capsule", capsule, 0.4f},
                                           ShapeCase{"sphere", sphere, 0.4f},
                                           ShapeCase{"box", box, 0.4f},
                                           ShapeCase{"capsuleTouching", capsule, 0.0f},
                                           ShapeCase{"sphereTouching", sphere, 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ABodyRidesUpASlopeOnItsSurface) {
    // A ramp rising 10 degrees toward +z; its top face passes through the origin.
    GameObject& ramp = ground("Ramp", {0, 0, 0}, {20, 2, 200});
    ramp.getComponent<BoxCollider>()->center = {0, -1, 0};
    ramp.setEulerAngles({-10, 0, 0});
    GameObject& body = horse({0, 0.3f, 0});
    ride(body, kPressDown + Vec3{0, 0, 10}, 100);

    // The level capsule leans on the slope with its front cap, 0.7 ahead.
    const float slope = glm::radians(10.0f);
    float z = body.position().z;
    float expected = std::tan(slope) * (z + 0.7f) + 0.5f / std::cos(slope) - 0.5f;
    EXPECT_GT(z, 15.0f);
    EXPECT_NEAR(body.position().y, expected, kRestTolerance);
}

TEST_F(PhysicsTest, ALowStepIsClimbedAndAWallStopsTheBody) {
    flatGround();
    ground("Step", {0, 0.1f, 20}, {40, 0.2f, 10});  // top at 0.2, from z 15 to 25
    ground("Wall", {0, 1.5f, 40}, {40, 3.0f, 2});   // from z 39 to 41
    GameObject& body = horse({0, 0, 0});

    ride(body, kPressDown + Vec3{0, 0, 10}, 90);
    EXPECT_GT(body.position().z, 16.0f);
    EXPECT_LT(body.position().z, 24.0f);
    EXPECT_NEAR(body.position().y, 0.2f, kRestTolerance);

    // Down the far side, then stopped in front of the wall: a rounded body
    // rides over small edges of the ground, never through a wall.
    ride(body, kPressDown + Vec3{0, 0, 10}, 150);
    EXPECT_NEAR(body.position().y, 0.0f, kRestTolerance);
    float front = body.position().z + 1.2f;
    EXPECT_LT(front, 39.05f);
    EXPECT_GT(front, 38.5f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirObjectAndIgnoreVelocity) {
    flatGround();
    GameObject& body = horse({0, 2, 0});
    body.getComponent<Rigidbody>()->isKinematic = true;
    ride(body, {0, 0, 10}, 10);
    EXPECT_EQ(body.position(), Vec3(0, 2, 0));

    body.setPosition({0, 2, 7});
    world.step(kStep);
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 10, 7}, -kUp, 20, hit, Layers::mask(Layers::kPlayer)));
    EXPECT_EQ(hit.gameObject, &body);
}

TEST_F(PhysicsTest, GravityActsOnlyOnBodiesThatUseIt) {
    GameObject& floating = horse({0, 5, 0});
    GameObject& falling = horse({5, 5, 0});
    falling.getComponent<Rigidbody>()->useGravity = true;
    for (int i = 0; i < 50; ++i) world.step(kStep);
    EXPECT_FLOAT_EQ(floating.position().y, 5.0f);
    EXPECT_NEAR(falling.position().y, 5.0f - 0.5f * 9.81f, 0.15f);
}

TEST_F(PhysicsTest, ContactsNeverTurnABody) {
    flatGround();
    GameObject& body = horse({0, 0.2f, 0});
    body.setEulerAngles({0, 30, 0});
    Quat heading = body.rotation();
    // Sideways into a wall at an angle: a body free to turn would swing round.
    ground("Wall", {3, 1, 0}, {1, 2, 40});
    ride(body, kPressDown + Vec3{8, 0, 2}, 60);
    EXPECT_EQ(body.rotation(), heading);
    EXPECT_LT(body.position().x, 2.5f);
}

TEST_F(PhysicsTest, RotationSetByCodeTurnsTheBodysShape) {
    flatGround();
    GameObject& body = horse({0, 0, 0});
    world.step(kStep);
    RaycastHit hit;
    // Lengthwise along z the capsule reaches 1.2 ahead; turned 90 degrees it does not.
    EXPECT_TRUE(world.raycast({0, 3, 1.1f}, -kUp, 5, hit, Layers::mask(Layers::kPlayer)));
    body.setEulerAngles({0, 90, 0});
    world.step(kStep);
    EXPECT_FALSE(world.raycast({0, 3, 1.1f}, -kUp, 5, hit, Layers::mask(Layers::kPlayer)));
    EXPECT_TRUE(world.raycast({1.1f, 3, 0}, -kUp, 5, hit, Layers::mask(Layers::kPlayer)));
}

}  // namespace
}  // namespace hr::test
