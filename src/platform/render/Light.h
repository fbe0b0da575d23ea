// A directional light (the sun). It shines along its object's forward axis
// (+z turned by the object's rotation), from infinitely far away; only the
// first active light in the scene is used.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

class Light : public Component {
    HR_COMPONENT(Light)
public:
    static void describe(TypeBuilder<Light>& t) { t.field("intensity", &Light::intensity); }
    Vec3 color{1.0f, 0.96f, 0.9f};  // RGB 0 … 1
    float intensity = 1.0f;
    // World direction the light travels in (unit length).
    Vec3 direction() const { return gameObject().forward(); }
};

}  // namespace hr
