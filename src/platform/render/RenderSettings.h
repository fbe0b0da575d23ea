// Scene-wide look: fog, ambient light and the sky's colours. One per scene
// (the first active one counts); the level scene switches fog per level.
// Fog never reaches unlit materials.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
    HR_COMPONENT(RenderSettings)
public:
    static void describe(TypeBuilder<RenderSettings>& t) {
        t.field("fog", &RenderSettings::fog)
            .field("fogDensity", &RenderSettings::fogDensity)
            .field("fogStartDistance", &RenderSettings::fogStartDistance)
            .field("fogEndDistance", &RenderSettings::fogEndDistance)
            .field("ambientIntensity", &RenderSettings::ambientIntensity)
            .field("cloudCover", &RenderSettings::cloudCover);
    }
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Vec3 fogColor{0.7f, 0.75f, 0.8f};
    float fogDensity = 0.01f;        // per unit, for the exponential modes
    float fogStartDistance = 20.0f;  // units from the camera, linear mode
    float fogEndDistance = 150.0f;
    Vec3 ambientColor{0.45f, 0.5f, 0.55f};
    float ambientIntensity = 1.0f;
    // The sky gradient a camera with CameraClear::Sky shows: zenith to horizon.
    Vec3 skyTopColor{0.25f, 0.5f, 0.9f};
    Vec3 skyHorizonColor{0.75f, 0.85f, 0.95f};
    // Clouds on that sky: the share of it they cover (0 none … 1 overcast)
    // and their sunlit colour; their undersides are a shade darker.
    float cloudCover = 0.0f;
    Vec3 cloudColor{1.0f, 1.0f, 1.0f};
};

}  // namespace hr
