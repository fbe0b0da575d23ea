// Keeps the object it sits on (the horse) close to the terrain: on every
// physics step, when the object is more than 0.1 units above the terrain
// point straight below it, it is moved down along its own down axis at 1.8
// units per second. This acts on top of the horse's own downward push and
// moves the object directly, not through its velocity.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/TypeInfo.h"

class Ground : public hr::Component {
    HR_COMPONENT(Ground)
public:
    static void describe(hr::TypeBuilder<Ground>& t) { t.field("difference", &Ground::difference); }

    static constexpr float kProbeLift = 0.1f;  // ray origin above the object, units
    static constexpr float kTolerance = 0.1f;  // height above the terrain left alone
    static constexpr float kSinkRate = 1.8f;   // units per second of simulated time
    // Ray hits carry float noise of a few hundredths of a micro-unit; without
    // this an object resting exactly 0.1 above the ground would sink.
    static constexpr float kHitNoise = 1e-5f;

    // Height of the object above the terrain below it at the last step; 0
    // when no terrain was found.
    float difference = 0.0f;

    void fixedUpdate() override;
};

// A diagnostic probe: logs on every physics step whether the surface below
// it is terrain ("terrain" or "no terrain"); silent when nothing is below.
class Proh_jump : public hr::Component {
    HR_COMPONENT(Proh_jump)
public:
    static void describe(hr::TypeBuilder<Proh_jump>&) {}

    void fixedUpdate() override;
};
