// Spins its object while a loading panel shows.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class LoadingSpinNew : public hr::Component {
    HR_COMPONENT(LoadingSpinNew)
public:
    static void describe(hr::TypeBuilder<LoadingSpinNew>& t) {
        t.field("rotationDirection", &LoadingSpinNew::rotationDirection);
    }

    // Degrees per scaled second about the object's own x, y and z axes.
    hr::Vec3 rotationDirection{0.0f, 0.0f, 0.0f};

    void update() override;
};
