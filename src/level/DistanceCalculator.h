// The straight-line distance of the player horse (this component's object)
// from the course's start point, every frame. Not a path length: riding back
// toward the start makes it smaller.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Text;
}

class DistanceCalculator : public hr::Component {
    HR_COMPONENT(DistanceCalculator)
public:
    static void describe(hr::TypeBuilder<DistanceCalculator>& t);

    // Set on the component's first frame, not at creation.
    static inline hr::Ref<DistanceCalculator> Ins;

    hr::Ref<hr::GameObject> StartPoint;
    float Dis = 0.0f;  // world units
    hr::Ref<hr::Text> DistanceTravelledGameplay;

    void start() override;
    void update() override;
};
