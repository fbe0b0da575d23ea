// The horse's gaits as the ride plays them: a horse's look moved along at a
// steady speed with its clips played by the controller's playback rule, and
// each hoof's sole followed in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "RideWorld.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "scenes/models/HorseFigure.h"
#include "scenes/ride/HorseModel.h"
#include "scenes/ride/RideAnimations.h"

namespace ride::test {
namespace {

using hr::Vec3;

constexpr const char* kHooves[4] = {"Body/LegFrontLeft/Hoof", "Body/LegFrontRight/Hoof",
                                    "Body/LegBackLeft/Hoof", "Body/LegBackRight/Hoof"};
constexpr float kMaxSpeed = 12.0f;

// One hoof's sole, frame by frame.
struct Trace {
    std::vector<Vec3> at;
};

struct Gaiting {
    RideWorld world;
    hr::GameObject* horse = nullptr;
    hr::Animator* animator = nullptr;

    Gaiting() {
        world.build([&](hr::Engine& e) {
            HorseOptions options;
            options.lookOnly = true;
            horse = &buildHorse(e, buildRideAnimations(), options);
        });
        animator = horse->getComponent<hr::Animator>();
        animator->setInteger(hr::Animator::stringToHash(kRacingParameter), 1);
    }

    // Rides at share x full speed for a number of strides (passes of the
    // gait), sampling every dt.
    std::array<Trace, 4> ride(float share, int strides, float dt) {
        animator->speed = share * 1.4f;
        animator->setFloat(hr::Animator::stringToHash(kSpeedParameter), share);
        world.run(1.0f, dt);  // into the gait, past the crossfade
        std::array<Trace, 4> traces;
        const float end = animator->normalizedTime() + float(strides);
        while (animator->normalizedTime() < end) {
            horse->translate({0.0f, 0.0f, share * kMaxSpeed * dt});
            world.frame(dt);
            for (int h = 0; h < 4; ++h)
                traces[h].at.push_back(
                    horse->findChild(kHooves[h])
                        ->transformPoint({0.0f, -hr::models::horse::kLegLength, 0.02f}));
        }
        return traces;
    }
};

struct Contacts {
    float lowest = 1e9f;
    int landings = 0;    // times it came down onto the ground
    float slide = 0.0f;  // the most a grounded sole moved along the ground
};

Contacts contactsOf(const Trace& t, float groundedBelow) {
    Contacts c;
    bool down = t.at.front().y < groundedBelow;
    float landedAt = t.at.front().z;
    for (const Vec3& p : t.at) {
        c.lowest = std::min(c.lowest, p.y);
        const bool now = p.y < groundedBelow;
        if (now && !down) {
            ++c.landings;
            landedAt = p.z;
        }
        if (now)
            c.slide = std::max(c.slide, std::fabs(p.z - landedAt));
        down = now;
    }
    return c;
}

TEST(Gaits, EachHoofLandsOnceAStrideAndStaysOnItsSpotWhileDown) {
    struct Case {
        const char* gait;
        float share;
        float sink, slide;  // the most a sole may go into the ground or move on it
    };
    // Walk, canter and gallop alone, the gallop past its own pace, and mixes
    // of neighbouring gaits on the way from one to the next.
    const Case cases[] = {
        {"walk", 0.15f, 0.01f, 0.02f},       {"canter", 0.4f, 0.01f, 0.02f},
        {"gallop", 0.85f, 0.01f, 0.02f},     {"flat out", 1.0f, 0.01f, 0.02f},
        {"walk-canter", 0.3f, 0.02f, 0.04f}, {"canter-gallop", 0.5f, 0.02f, 0.04f},
        {"lengthening", 0.72f, 0.02f, 0.04f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gait);
        Gaiting g;
        const int strides = 4;
        const auto traces = g.ride(c.share, strides, 0.004f);
        for (int h = 0; h < 4; ++h) {
            SCOPED_TRACE(kHooves[h]);
            const Contacts k = contactsOf(traces[h], 0.012f);
            EXPECT_GT(k.lowest, -c.sink) << "not into the ground";
            EXPECT_LT(k.lowest, 0.005f) << "it meets the ground";
            // A landing on the window's edge may be seen or not.
            EXPECT_GE(k.landings, strides - 1);
            EXPECT_LE(k.landings, strides);
            EXPECT_LT(k.slide, c.slide);
        }
    }
}

TEST(Gaits, AHorseThatStopsStandsOnFullLengthLegs) {
    // The gaits shorten a swinging leg; a clip that does not say how long the
    // legs are would leave them as the gait last had them.
    Gaiting g;
    g.ride(1.0f, 2, 0.02f);
    g.animator->setInteger(hr::Animator::stringToHash(kRacingParameter), 0);
    g.animator->setTrigger(hr::Animator::stringToHash("Stop"));
    g.world.run(1.0f);
    for (const char* hoof : kHooves) {
        const hr::GameObject* legPivot = g.horse->findChild(hoof)->parent();
        EXPECT_NEAR(legPivot->localScale().y, 1.0f, 1e-4f) << hoof;
        EXPECT_NEAR(
            g.horse->findChild(hoof)->transformPoint({0, -hr::models::horse::kLegLength, 0}).y,
            0.0f, 0.02f)
            << hoof;
    }
}

}  // namespace
}  // namespace ride::test
