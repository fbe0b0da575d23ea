/*
 * Checks camera results against geometry worked out by hand, which fixes the conventions: pixels
 * count from the bottom left, +x is right, +y is up and an unrotated camera looks along +z. The
 * camera tests share a fixture, pose its object and then ask the camera for rays, matrices or
 * screen points. Rays are compared with the object's forward direction and the field of view, then
 * sent back through worldToScreenPoint. The remaining tests cover the choice of main camera, field
 * lookup by name and a light's direction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace hr {
namespace {

constexpr Vec2 kScreen{1280.0f, 720.0f};

// The fields initialise in this order, and each needs the one before: the engine creates the
// object, which creates the camera.
struct CameraFixture : ::testing::Test {
    Engine engine;
    GameObject& object = engine.createObject("Main Camera");
    Camera* camera = object.addComponent<Camera>();
};

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraFixture, CentrePixelLooksAlongForwardForAnyPose) {
    // Covers no rotation, yaw alone, pitch with yaw, and all three angles together, so a wrong
    // rotation order shows up.
    const Vec3 poses[] = {{0, 0, 0}, {0, 90, 0}, {30, -45, 0}, {-20, 170, 10}};
    for (const Vec3& euler : poses) {
        object.setPosition({3.0f, 2.0f, -7.0f});
        object.setEulerAngles(euler);
        ScreenRay ray = camera->screenPointToRay(kScreen * 0.5f, kScreen);
        expectNear(ray.direction, object.forward());
        // The ray starts on the near plane, in front of the camera.
        expectNear(ray.origin, object.position() + object.forward() * camera->nearClipPlane);
    }
}

TEST_F(CameraFixture, CornersFanOutByTheFieldOfView) {
    camera->fieldOfView = 60.0f;
    // The field of view is vertical, so half of 60 degrees gives a slope of tan 30 = 0.577 at the
    // top edge. The aspect 1280/720 = 1.778 widens that to 1.026 at the sides.
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float aspect = kScreen.x / kScreen.y;
    struct Case {
        Vec2 pixel;
        float sx, sy;  // expected signs of the slopes: x right, y up
    };
    const Case cases[] = {
        {{0, 0}, -1, -1}, {{1280, 0}, 1, -1}, {{0, 720}, -1, 1}, {{1280, 720}, 1, 1}};
    for (const Case& c : cases) {
        ScreenRay ray = camera->screenPointToRay(c.pixel, kScreen);
        // Dividing by z turns the direction into a slope, whatever the ray's length.
        EXPECT_NEAR(ray.direction.x / ray.direction.z, c.sx * tanHalf * aspect, 1e-4f);
        EXPECT_NEAR(ray.direction.y / ray.direction.z, c.sy * tanHalf, 1e-4f);
    }
    // The top edge's centre is exactly half the vertical field of view up.
    ScreenRay top = camera->screenPointToRay({640.0f, 720.0f}, kScreen);
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 30.0f, 1e-3f);
}

TEST_F(CameraFixture, ProjectionKeepsRightOnTheRightAndUpUp) {
    object.setPosition({0, 1, -10});
    object.setEulerAngles({0, 0, 0});
    Mat4 viewProj = camera->projectionMatrix(kScreen.x / kScreen.y) * camera->viewMatrix();
    // viewProj is captured by reference, so the same lambda uses the new matrix once it is
    // reassigned for the turned camera.
    auto ndc = [&](Vec3 world) {
        Vec4 c = viewProj * Vec4(world, 1.0f);
        return Vec3(c) / c.w;
    };
    EXPECT_GT(ndc({2, 1, 0}).x, 0.1f);  // +x is right of centre, not mirrored
    EXPECT_LT(ndc({-2, 1, 0}).x, -0.1f);
    EXPECT_GT(ndc({0, 3, 0}).y, 0.1f);
    Vec3 centre = ndc({0, 1, 0});
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    // Nearer points get smaller depth; points behind the camera fall outside.
    EXPECT_LT(ndc({0, 1, -5}).z, ndc({0, 1, 20}).z);
    // This point lies 10 units behind the camera. Its w is tested directly because dividing by a
    // negative w flips the signs and could make the point look visible.
    Vec4 behind = viewProj * Vec4(0, 1, -20, 1);
    EXPECT_LT(behind.w, 0.0f);

    // Turned right by 90 degrees, the camera looks along +x; +z is now on its left.
    object.setEulerAngles({0, 90, 0});
    viewProj = camera->projectionMatrix(kScreen.x / kScreen.y) * camera->viewMatrix();
    EXPECT_NEAR(ndc(Vec3(10, 1, -10)).x, 0.0f, 1e-4f);
    EXPECT_LT(ndc(Vec3(10, 1, -10 + 3)).x, -0.1f);
}

TEST_F(CameraFixture, WorldToScreenInvertsScreenPointToRay) {
    object.setPosition({1, 5, -3});
    object.setEulerAngles({25, 40, 0});
    const Vec2 pixels[] = {{100, 600}, {640, 360}, {1200, 20}};
    for (Vec2 px : pixels) {
        ScreenRay ray = camera->screenPointToRay(px, kScreen);
        // The distance 42 is arbitrary: a point anywhere along the ray must land on the pixel the
        // ray came from.
        Vec3 s = camera->worldToScreenPoint(ray.at(42.0f), kScreen);
        EXPECT_NEAR(s.x, px.x, 1e-2f);
        EXPECT_NEAR(s.y, px.y, 1e-2f);
        EXPECT_GT(s.z, 0.0f);
    }
}

TEST_F(CameraFixture, MainCameraIsTheActiveOneTaggedSo) {
    EXPECT_EQ(findMainCamera(engine), nullptr);
    object.setTag("MainCamera");
    EXPECT_EQ(findMainCamera(engine), camera);
    camera->setEnabled(false);
    EXPECT_EQ(findMainCamera(engine), nullptr);
    // Enabled again first, so that the inactive object alone accounts for the null result below.
    camera->setEnabled(true);
    object.setActive(false);
    EXPECT_EQ(findMainCamera(engine), nullptr);
}

TEST(RenderComponents, ToolsCanReadTheFogAndCameraFields) {
    Engine engine;
    auto* settings = engine.createObject("Settings").addComponent<RenderSettings>();
    settings->fog = true;
    const FieldInfo* fog = settings->type().findField("fog");
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->get(*settings).flag);
    EXPECT_NE(settings->type().findField("fogDensity"), nullptr);
    EXPECT_NE(Camera::staticType().findField("fieldOfView"), nullptr);
    EXPECT_NE(Light::staticType().findField("intensity"), nullptr);

    auto& sun = engine.createObject("Sun");
    // A pitch of +90 degrees tips forward from +z to straight down.
    sun.setEulerAngles({90, 0, 0});
    expectNear(sun.addComponent<Light>()->direction(), {0, -1, 0});
}

}  // namespace
}  // namespace hr
