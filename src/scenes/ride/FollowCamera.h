// Keeps the main camera behind and above the player's horse, turned with its
// heading, after the horse has moved and steered for the frame.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"

namespace ride {

class FollowCamera : public hr::Component {
    HR_COMPONENT(FollowCamera)
public:
    static void describe(hr::TypeBuilder<FollowCamera>& t) {
        t.order(100).field("target", &FollowCamera::target).field("pitch", &FollowCamera::pitch);
    }

    hr::Ref<hr::GameObject> target;
    hr::Vec3 offset{0.0f, 3.2f, -6.5f};  // in the target's heading frame, units
    float pitch = 12.0f;                 // degrees, looking down

    void update() override { follow(); }
    // Places the camera at once (also before the first frame).
    void follow();
};

}  // namespace ride
