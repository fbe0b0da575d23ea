// A puff of soft particles thrown out from its object when the object wakes:
// dust at the hooves, a spray of sparks. Each particle is a round, camera-
// facing sprite whose edge fades out, so a cloud of them reads as a cloud
// and never as a ball.
//
// Design: a burst keeps no per-particle state. Where particle i is, how big
// and how opaque, is a pure function of i, the burst's seed and its age in
// scaled seconds (`particle`), so the renderer can draw any frame of it and a
// headless run pays for nothing but the component itself. Its scatter comes
// from the burst's own seed, never from the game's random generator, so a
// burst cannot change what the game draws next. Time follows the global
// time scale: a paused game holds its dust in the air.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

class ParticleBurst : public Component {
    HR_COMPONENT(ParticleBurst)
public:
    static void describe(TypeBuilder<ParticleBurst>& t) {
        t.field("count", &ParticleBurst::count).field("lifetime", &ParticleBurst::lifetime);
    }

    int count = 12;         // particles, at most kMaxParticles
    float lifetime = 1.0f;  // scaled seconds until the last particle is gone
    Vec3 color{0.75f, 0.68f, 0.55f};
    float opacity = 0.45f;    // of a particle at its densest, 0 … 1
    float startSize = 0.25f;  // diameter in units at birth
    float endSize = 1.1f;     // diameter when it fades out
    float spread = 1.2f;      // units per second outward, at most
    float rise = 0.6f;        // units per second upward, at most
    float drag = 2.5f;        // per second: how fast the outward throw dies away
    Vec3 drift{0.0f};         // world units per second every particle moves with

    static constexpr int kMaxParticles = 64;

    struct Particle {
        Vec3 offset{0.0f};   // from the burst's object, world units
        float size = 0.0f;   // diameter, world units
        float alpha = 0.0f;  // 0: not drawn
    };

    // Particle index (0 … count - 1) at `age` scaled seconds after birth.
    Particle particle(int index, float age) const;
    // Scaled seconds since the burst woke (0 before it has).
    float age() const;
    bool alive() const { return age() < lifetime; }

    void awake() override;

private:
    double bornAt_ = 0.0;
    std::uint32_t seed_ = 0;
};

}  // namespace hr
