/*
 * Runs a chase camera behind a horse in a bare engine and compares headings and heights after a
 * number of 60 Hz frames. A steady turn has to be followed with a short delay, while a sudden
 * large change of heading is taken over at once. The camera rises by part of a leap but does not
 * sink with a fallen horse.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/ride/FollowCamera.h"

namespace ride {
namespace {

struct Chase {
    hr::Engine engine;
    // The engine is declared first because the objects are made in it as the members are built.
    hr::GameObject& horse = engine.createObject("Horse");
    hr::GameObject& body = engine.createObject("Body", &horse);
    hr::GameObject& camera = engine.createObject("Camera");
    FollowCamera* follow = camera.addComponent<FollowCamera>();

    Chase() {
        follow->target = horse.ref();
        follow->follow();
    }
    void run(float seconds, float turnRate = 0.0f) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            horse.setEulerAngles({0.0f, horse.eulerAngles().y + turnRate / 60.0f, 0.0f});
            engine.tick(1.0 / 60.0);
        }
    }
    float cameraHeading() const {
        const hr::Vec3 f = camera.forward();
        // Measured from +z toward +x, the same way as yaw.
        return glm::degrees(std::atan2(f.x, f.z));
    }
    float horseHeading() const {
        const hr::Vec3 f = horse.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST(FollowCamera, SwingsRoundATurnALittleLateAndCatchesUpWhenItEnds) {
    Chase c;
    c.run(1.0f, 20.0f);  // the horse's full turn rate
    // The horse has turned 20 degrees by now, so the camera has to stand between 12 and 19.
    const float behind = c.horseHeading() - c.cameraHeading();
    EXPECT_GT(behind, 1.0f) << "the camera turns with the horse at once";
    EXPECT_LT(behind, 8.0f) << "the camera loses the horse in a turn";
    c.run(1.5f);
    EXPECT_NEAR(c.cameraHeading(), c.horseHeading(), 0.1f);
    // Always at the same distance behind: never into the horse.
    EXPECT_NEAR(glm::distance(c.camera.position(), c.horse.position()),
                glm::length(c.follow->offset), 1e-3f);
}

TEST(FollowCamera, FollowsARespawnsNewHeadingAtOnceAndRisesALittleWithALeap) {
    Chase c;
    c.run(0.1f);
    // A jump of 170 degrees in one frame, against a third of a degree per frame in the turn above.
    c.horse.setEulerAngles({0.0f, 170.0f, 0.0f});
    c.run(1.0f / 60.0f);
    EXPECT_NEAR(c.cameraHeading(), 170.0f, 0.1f);

    const float ground = c.camera.position().y;
    c.body.setLocalPosition({0.0f, 1.3f, 0.0f});
    c.run(1.0f);
    const float lift = c.camera.position().y - ground;
    EXPECT_GT(lift, 0.2f);
    // Half of the 1.3 leap is the upper limit.
    EXPECT_LT(lift, 0.65f) << "a small lift, not the whole leap";
    c.body.setLocalPosition({0.0f, -0.6f, 0.0f});  // lying after a crash
    c.run(1.0f);
    EXPECT_NEAR(c.camera.position().y, ground, 1e-3f);
}

}  // namespace
}  // namespace ride
