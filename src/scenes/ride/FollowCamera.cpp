#include "scenes/ride/FollowCamera.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace ride {

void FollowCamera::follow() {
    const hr::GameObject* t = target.get();
    if (!t)
        return;
    // Heading only: the camera should not roll with a horse lying on its side.
    const hr::Vec3 f = t->forward();
    const float heading = glm::degrees(std::atan2(f.x, f.z));
    const hr::Quat yaw = hr::quatFromEuler({0.0f, heading, 0.0f});
    hr::GameObject& self = gameObject();
    self.setPosition(t->position() + yaw * offset);
    self.setRotation(hr::quatFromEuler({pitch, heading, 0.0f}));
}

}  // namespace ride
