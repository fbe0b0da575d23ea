// Keeps a seated rider's boots in the stirrups. The rider's clips move the
// hips and the trunk (up out of the saddle over a leap, a lean at a stop);
// left to themselves the legs would hang rigidly from the hips and the boots
// would rise and tilt with them. Each frame, after the rig's animator and
// before the pose copy, every leg is bent at the hip and knee (two-bone
// reach, knee kept on the side it bends to) so the ankle stays where the
// stirrup held it in the seated build pose, and the foot keeps its angle to
// the saddle: the ankle flexes instead of the boot.
//
// The hold lets go as the hips leave the saddle (a fall, the get-up): fully
// within kHoldReach of the seated hips, not at all beyond kFreeReach, so the
// clips' own legs take over smoothly.
//
// Units: world units; positions and rotations are kept in the frame of the
// object this sits on (the rig, which the saddle carries).
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"

namespace ride {

class StirrupFeet : public hr::Component {
    HR_COMPONENT(StirrupFeet)
public:
    static void describe(hr::TypeBuilder<StirrupFeet>& t) {
        // After the rig's animator (order 0), before the pose copy (10).
        t.order(8);
    }

    static constexpr float kHoldReach = 0.15f;
    static constexpr float kFreeReach = 0.3f;

    void start() override;
    void update() override;

private:
    struct Leg {
        hr::Ref<hr::GameObject> thigh, shin, foot;
        hr::Vec3 stirrup{0.0f};                      // the ankle, seated
        hr::Quat footAngle{1.0f, 0.0f, 0.0f, 0.0f};  // the foot to the rig, seated
        float thighLength = 0.0f, shinLength = 0.0f;
    };
    void hold(const Leg& leg, float weight) const;

    hr::Ref<hr::GameObject> hips_;
    hr::Vec3 seatedHips_{0.0f};
    std::array<Leg, 2> legs_{};
};

}  // namespace ride
