#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Portable.h"

namespace hr {

namespace {

// A well-mixed 32-bit hash (lowbias32), enough to scatter a few dozen sprites.
std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A number in [0, 1) for particle i, property k.
float unit(std::uint32_t seed, int i, int k) {
    std::uint32_t h = mix(
        seed ^ mix(static_cast<std::uint32_t>(i) * 0x9e3779b9U + static_cast<std::uint32_t>(k)));
    return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace

void ParticleBurst::awake() {
    bornAt_ = engine().time().time;
    // Where and when the burst was born tell two bursts apart well enough.
    const Vec3 p = gameObject().position();
    seed_ = mix(hr::bitCast<std::uint32_t>(p.x)) ^ mix(hr::bitCast<std::uint32_t>(p.z) + 1U) ^
            mix(static_cast<std::uint32_t>(bornAt_ * 1000.0));
}

float ParticleBurst::age() const {
    return static_cast<float>(std::max(0.0, engine().time().time - bornAt_));
}

ParticleBurst::Particle ParticleBurst::particle(int i, float age) const {
    Particle p;
    if (i < 0 || i >= std::min(count, kMaxParticles) || lifetime <= 0.0f)
        return p;
    // Each particle lives its own share of the burst, the later ones shorter,
    // so the cloud thins out rather than vanishing all at once.
    const float delay = unit(seed_, i, 0) * 0.25f * lifetime;
    const float life = lifetime - delay - unit(seed_, i, 1) * 0.2f * lifetime;
    const float t = age - delay;
    if (t <= 0.0f || t >= life)
        return p;
    const float f = t / life;  // 0 … 1 through its life
    const float angle = unit(seed_, i, 2) * 6.2831853f;
    const float out = spread * (0.3f + 0.7f * unit(seed_, i, 3));
    const float up = rise * (0.4f + 0.6f * unit(seed_, i, 4));
    // Thrown out fast, then held by the air: distance = v (1 - e^-dt) / d.
    const float thrown = drag > 0.0f ? (1.0f - std::exp(-drag * t)) / drag : t;
    p.offset = Vec3{std::cos(angle) * out, 0.0f, std::sin(angle) * out} * thrown +
               Vec3{0.0f, up * t, 0.0f} + drift * t;
    const float grow = 1.0f - (1.0f - f) * (1.0f - f);
    p.size = startSize + (endSize - startSize) * grow;
    // Swells in quickly, fades out slowly.
    const float fadeIn = std::min(1.0f, f * 8.0f);
    p.alpha = std::clamp(opacity, 0.0f, 1.0f) * fadeIn * (1.0f - f) * (1.0f - f);
    return p;
}

}  // namespace hr
