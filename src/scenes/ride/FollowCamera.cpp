#include "scenes/ride/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ride {

namespace {

// The share of the way a lag of `lag` seconds covers in dt: frame-rate free.
float approach(float dt, float lag) {
    return lag > 0.0f ? 1.0f - std::exp(-dt / lag) : 1.0f;
}

// a - b in degrees, the short way round.
float angleBetween(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

}  // namespace

float FollowCamera::headingOf(const hr::GameObject& t) {
    // Heading only: the camera should not roll with a horse lying on its side.
    const hr::Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// How high the animated body stands above the horse's root: its rise in a
// leap. Its drop in a crash does not pull the camera down.
float FollowCamera::bodyRise(const hr::GameObject& t) {
    const hr::GameObject* body = t.child(0);
    return body ? std::max(body->localPosition().y, 0.0f) : 0.0f;
}

void FollowCamera::follow() {
    const hr::GameObject* t = target.get();
    if (!t)
        return;
    heading_ = headingOf(*t);
    lift_ = bodyRise(*t) * liftShare;
    place(*t);
}

void FollowCamera::update() {
    const hr::GameObject* t = target.get();
    if (!t)
        return;
    const float dt = time().deltaTime;
    const float behind = angleBetween(headingOf(*t), heading_);
    if (std::abs(behind) > snapAngle)
        heading_ += behind;
    else
        heading_ += behind * approach(dt, turnLag);
    lift_ += (bodyRise(*t) * liftShare - lift_) * approach(dt, liftLag);
    place(*t);
}

void FollowCamera::place(const hr::GameObject& t) {
    const hr::Quat yaw = hr::quatFromEuler({0.0f, heading_, 0.0f});
    hr::GameObject& self = gameObject();
    self.setPosition(t.position() + yaw * offset + hr::Vec3{0.0f, lift_, 0.0f});
    self.setRotation(hr::quatFromEuler({pitch, heading_, 0.0f}));
}

}  // namespace ride
