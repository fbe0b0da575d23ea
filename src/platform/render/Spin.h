// Turns its object about one of its parent's axes at a steady rate: a coin
// on the course, a sign. It is looks only: put it on an object that carries
// nothing but renderers (no collider, no trigger), so the physics never
// sees it move. The angle is a function of the engine's scaled clock, so a
// paused game holds it still and headless runs show the same frames.
#pragma once

#include <cmath>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

class Spin : public Component {
    HR_COMPONENT(Spin)
public:
    static void describe(TypeBuilder<Spin>& t) {
        t.field("degreesPerSecond", &Spin::degreesPerSecond).field("phase", &Spin::phase);
    }
    Vec3 axis = kUp;  // in the parent's frame, unit length
    float degreesPerSecond = 120.0f;
    float phase = 0.0f;                 // degrees at time 0
    Quat rest{1.0f, 0.0f, 0.0f, 0.0f};  // the pose the turn is applied to

    void awake() override { rest = gameObject().localRotation(); }
    void update() override {
        const double degrees = phase + degreesPerSecond * time().time;
        const float radians = glm::radians(static_cast<float>(std::fmod(degrees, 360.0)));
        gameObject().setLocalRotation(glm::angleAxis(radians, axis) * rest);
    }
};

}  // namespace hr
