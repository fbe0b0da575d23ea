/*
 * Samples a burst's particles at chosen ages instead of running the engine's frames, since
 * particle(i, age) takes the time as an argument. One test follows the opacity through and past
 * the lifetime; the other checks that bursts scatter differently by place, yet repeat exactly for
 * the same index and age.
 */
#include "platform/render/ParticleBurst.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr {
namespace {

ParticleBurst& burstAt(Engine& engine, Vec3 at) {
    GameObject& o = engine.createObject("Puff");
    o.setPosition(at);
    return *o.addComponent<ParticleBurst>();
}

TEST(ParticleBurst, FadesWithinItsLifetimeAndNeverPassesItsOpacity) {
    Engine engine;
    ParticleBurst& b = burstAt(engine, {1, 0, 2});
    b.count = 20;
    b.opacity = 0.5f;
    b.lifetime = 1.0f;
    float densest = 0.0f;
    // Runs on to 1.2, past the lifetime of 1, so that the ages after the end are sampled as well.
    for (float age = 0.0f; age < 1.2f; age += 0.02f)
        for (int i = 0; i < b.count; ++i) {
            const ParticleBurst::Particle p = b.particle(i, age);
            EXPECT_LE(p.alpha, b.opacity + 1e-6f);
            EXPECT_GE(p.alpha, 0.0f);
            if (age >= b.lifetime) {
                EXPECT_EQ(p.alpha, 0.0f) << "particle " << i << " outlives the burst";
            }
            densest = std::max(densest, p.alpha);
        }
    // Without this, a burst that stayed invisible would pass the limits above.
    EXPECT_GT(densest, 0.2f) << "the burst never shows";
    // Indexes past the count (or the cap) are not particles.
    EXPECT_EQ(b.particle(b.count, 0.3f).alpha, 0.0f);
    EXPECT_EQ(b.particle(-1, 0.3f).alpha, 0.0f);
}

TEST(ParticleBurst, ScattersWithoutDrawingFromTheGamesRandomNumbers) {
    Engine engine;
    // A copy of the generator; comparing it later compares the whole state, so even one number
    // drawn while adding the bursts would show.
    const std::mt19937 before = engine.random();
    ParticleBurst& a = burstAt(engine, {0, 0, 0});
    ParticleBurst& b = burstAt(engine, {5, 0, 0});
    EXPECT_TRUE(engine.random() == before);
    // Two puffs at different places do not repeat each other's shape.
    int differ = 0;
    // More than half must differ by over 0.05, which leaves room for a few particles that happen
    // to land close together.
    for (int i = 0; i < a.count; ++i) {
        const Vec3 d = a.particle(i, 0.5f).offset - b.particle(i, 0.5f).offset;
        differ += glm::length(d) > 0.05f ? 1 : 0;
    }
    EXPECT_GT(differ, a.count / 2);
    // The same burst at the same age is the same picture.
    EXPECT_EQ(a.particle(3, 0.4f).offset, a.particle(3, 0.4f).offset);
}

}  // namespace
}  // namespace hr
