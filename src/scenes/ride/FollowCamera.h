// Keeps the main camera behind and above the player's horse, after the horse
// has moved and steered for the frame. The camera swings round to the
// horse's heading a little late, so a turn shows the horse turning, and rises
// a little with a leap; it keeps its distance, so it never comes into the
// horse. A heading change too large for a turn (a respawn) is followed at
// once.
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
    float turnLag = 0.2f;                // seconds to close most (63 %) of a heading change
    float liftShare = 0.35f;             // of the body's rise in a leap
    float liftLag = 0.15f;               // seconds, as turnLag
    float snapAngle = 60.0f;             // degrees of heading change followed at once

    void update() override;
    // Places the camera at once (also before the first frame).
    void follow();

private:
    void place(const hr::GameObject& t);
    static float headingOf(const hr::GameObject& t);
    static float bodyRise(const hr::GameObject& t);

    float heading_ = 0.0f;  // degrees
    float lift_ = 0.0f;     // units
};

}  // namespace ride
