// Tells the horse's and the rider's animation whether the race runs
// ("Racing" 1 or 0). The controller's own parameters say when a horse falls,
// stops or leaps, but nothing of them changes when a race starts again after
// a crash; the clips need that to get the horse up and running. And it gives
// them the horse's speed as a share of its full speed ("Speed"), by which the
// gaits blend.
//
// It also drops a leap asked for while the horse lies after a crash: no clip
// leaps from the ground, and a trigger left waiting would make the horse leap
// on its own the moment the next race gets it up.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"

class CustomHorseController;

namespace ride {

class RaceAnimationSync : public hr::Component {
    HR_COMPONENT(RaceAnimationSync)
public:
    static void describe(hr::TypeBuilder<RaceAnimationSync>& t) {
        t.field("horse", &RaceAnimationSync::horse);
    }

    hr::Ref<CustomHorseController> horse;  // on this object

    void update() override;
};

}  // namespace ride
