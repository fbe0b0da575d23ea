#include "scenes/ride/Gaits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenes/models/HorseFigure.h"

namespace ride::gaits {

namespace {

using hr::Quat;
using hr::Vec3;
namespace horse = hr::models::horse;

constexpr float kPi = 3.14159265358979f;
constexpr float kG = kGroundPerClipSecond;
// The hoof's sole below its leg's pivot, in the leg's frame.
constexpr float kSoleForward = 0.02f;
// A leg shortens no further than this (a bent knee) and stretches a little
// (hiding a millimetre's float where the hips' arc and the keys disagree).
constexpr float kShortest = 0.72f, kLongest = 1.03f;
constexpr int kKeys = 36;        // keys a stride
constexpr int kFineSteps = 720;  // phases at which the hips' heights are worked out

constexpr const char* kLegPaths[4] = {"Body/LegFrontLeft", "Body/LegFrontRight", "Body/LegBackLeft",
                                      "Body/LegBackRight"};
constexpr float kLegX[4] = {-horse::kLegSpreadX, horse::kLegSpreadX, -horse::kLegSpreadX,
                            horse::kLegSpreadX};
constexpr float kLegZ[4] = {horse::kLegSpreadZ, horse::kLegSpreadZ, -horse::kLegSpreadZ,
                            -horse::kLegSpreadZ};

float wrap01(float u) {
    return u - std::floor(u);
}

struct Hoof {
    bool down = false;
    float y = 0.0f, z = 0.0f;  // in the horse's frame
};

// Where a hoof should be at stride phase u: on its spot while down (the
// horse passes over it at the ground's pace), else on an arc to the next.
Hoof hoofAt(const Gait& g, int leg, float u) {
    const Footfall f = g.feet[leg];
    const float v = wrap01(u - f.landing);
    const float reach = kG * f.stance * g.length * 0.5f;  // ahead of the hip on landing
    if (v < f.stance)
        return {true, 0.0f, kLegZ[leg] + reach - kG * v * g.length};
    // Over the ground the hoof eases from the spot it left to the next one a
    // stride on, starting and stopping still, so it neither scuffs as it
    // lifts nor skids as it lands; the horse meanwhile moves on under it.
    const float s = (v - f.stance) / (1.0f - f.stance);
    const float stride = kG * g.length;
    const float eased = s * s * (3.0f - 2.0f * s);
    const float carried = kG * g.length * (1.0f - f.stance) * s;
    return {false, g.clearance * std::sin(kPi * s), kLegZ[leg] - reach + stride * eased - carried};
}

// The height of a pair's hips that puts a grounded hoof exactly a leg's
// length away; the lower one when both are down, so neither floats.
bool pairContact(const Gait& g, int first, float u, float& height) {
    bool any = false;
    for (int leg = first; leg < first + 2; ++leg) {
        const Hoof h = hoofAt(g, leg, u);
        if (!h.down)
            continue;
        const float dz = h.z - kLegZ[leg];
        const float need =
            std::sqrt(std::max(0.0f, horse::kLegLength * horse::kLegLength - dz * dz));
        height = any ? std::min(height, need) : need;
        any = true;
    }
    return any;
}

// The pair's hip height around the stride: from its grounded hooves, and in
// between (the pair in the air) eased from one landing to the next and lifted.
std::vector<float> hipHeights(const Gait& g, int first) {
    std::vector<float> h(kFineSteps, 0.0f);
    std::vector<bool> known(kFineSteps, false);
    for (int i = 0; i < kFineSteps; ++i)
        known[i] = pairContact(g, first, float(i) / kFineSteps, h[i]);
    const auto start = std::find(known.begin(), known.end(), true);
    if (start == known.end())
        return std::vector<float>(kFineSteps, horse::kHipHeight);
    const int s0 = int(start - known.begin());
    for (int k = 0; k < kFineSteps; ++k) {
        const int i = (s0 + k) % kFineSteps;
        if (known[i] || !known[(i + kFineSteps - 1) % kFineSteps])
            continue;
        int gap = 0;
        while (!known[(i + gap) % kFineSteps]) ++gap;
        const float from = h[(i + kFineSteps - 1) % kFineSteps];
        const float to = h[(i + gap) % kFineSteps];
        for (int j = 0; j < gap; ++j) {
            const float t = float(j + 1) / float(gap + 1);
            h[(i + j) % kFineSteps] = from + (to - from) * t + g.lift * std::sin(kPi * t);
        }
    }
    return h;
}

struct LegPose {
    float pitch = 0.0f;   // degrees
    float length = 1.0f;  // scale along the leg
};

// Turns and shortens a leg hinged at hip (horse frame, body turned by
// bodyPitch) so its sole reaches the hoof.
LegPose reach(const Vec3& hip, float bodyPitch, const Hoof& hoof, bool grounded) {
    const Quat body = hr::quatFromEuler({bodyPitch, 0.0f, 0.0f});
    const Vec3 d = glm::inverse(body) * (Vec3{hip.x, hoof.y, hoof.z} - hip);
    const float span =
        std::sqrt(std::max(0.0f, d.y * d.y + d.z * d.z - kSoleForward * kSoleForward));
    const float length =
        std::clamp(span / horse::kLegLength, kShortest, grounded ? kLongest : 1.0f);
    float angle = std::atan2(d.z, d.y) - std::atan2(kSoleForward, -length * horse::kLegLength);
    angle = std::remainder(angle, 2.0f * kPi);
    return {glm::degrees(angle), length};
}

void pitchKey(hr::AnimationClip& c, const char* path, float time, float degrees) {
    c.addRotationKey(path, time, hr::quatFromEuler({degrees, 0.0f, 0.0f}));
}

}  // namespace

const Gait& walk() {
    static const Gait g = [] {
        Gait w;
        w.name = "Walk";
        w.length = 0.16f;
        w.feet = {{{0.25f, 0.5f}, {0.75f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.5f}}};
        w.clearance = 0.09f;
        w.nod = 5.0f;
        w.tailPitch = 6.0f;
        w.tailSway = 8.0f;
        w.maneFlutter = 3.0f;
        return w;
    }();
    return g;
}

const Gait& canter() {
    static const Gait g = [] {
        Gait c;
        c.name = "Canter";
        c.length = 0.35f;
        c.feet = {{{0.25f, 0.25f}, {0.5f, 0.25f}, {0.0f, 0.25f}, {0.25f, 0.25f}}};
        c.clearance = 0.16f;
        c.lift = 0.05f;
        c.nod = 7.0f;
        c.tailPitch = 25.0f;
        c.tailBounce = 10.0f;
        c.tailSway = 6.0f;
        c.maneFlutter = 5.0f;
        c.maneLift = 5.0f;
        return c;
    }();
    return g;
}

const Gait& gallop() {
    static const Gait g = [] {
        Gait r;
        r.name = "Gallop";
        r.length = 0.6f;
        r.feet = {{{0.32f, 0.16f}, {0.46f, 0.16f}, {0.0f, 0.16f}, {0.14f, 0.16f}}};
        r.clearance = 0.22f;
        r.lift = 0.08f;
        r.nod = 8.0f;
        r.tailPitch = 38.0f;
        r.tailBounce = 12.0f;
        r.tailSway = 6.0f;
        r.maneFlutter = 6.0f;
        r.maneLift = 7.0f;
        return r;
    }();
    return g;
}

Gait between(const Gait& a, const Gait& b, float t) {
    auto mix = [t](float x, float y) {
        return x + (y - x) * t;
    };
    Gait g = t < 0.5f ? a : b;
    g.length = mix(a.length, b.length);
    for (int leg = 0; leg < 4; ++leg) {
        g.feet[leg].landing = mix(a.feet[leg].landing, b.feet[leg].landing);
        g.feet[leg].stance = mix(a.feet[leg].stance, b.feet[leg].stance);
    }
    g.clearance = mix(a.clearance, b.clearance);
    g.lift = mix(a.lift, b.lift);
    g.nod = mix(a.nod, b.nod);
    g.tailPitch = mix(a.tailPitch, b.tailPitch);
    g.tailBounce = mix(a.tailBounce, b.tailBounce);
    g.tailSway = mix(a.tailSway, b.tailSway);
    g.maneFlutter = mix(a.maneFlutter, b.maneFlutter);
    g.maneLift = mix(a.maneLift, b.maneLift);
    return g;
}

std::shared_ptr<hr::AnimationClip> gaitClip(const Gait& g) {
    auto clip = std::make_shared<hr::AnimationClip>(g.name, g.length);
    const std::vector<float> front = hipHeights(g, 0);
    const std::vector<float> hind = hipHeights(g, 2);
    // Peak of the nod: the forelegs' weight at the middle of their stance.
    const float nodAt = g.feet[0].landing + g.feet[0].stance * 0.5f;
    for (int k = 0; k <= kKeys; ++k) {
        const float u = float(k % kKeys) / kKeys;
        const float time = g.length * float(k) / kKeys;
        const int fine = (k % kKeys) * kFineSteps / kKeys;
        const float hf = front[fine], hh = hind[fine];
        const float sinPitch = std::clamp((hh - hf) / (2.0f * horse::kLegSpreadZ), -0.5f, 0.5f);
        const float bodyPitch = glm::degrees(std::asin(sinPitch));
        const float bodyY = 0.5f * (hf + hh) - horse::kHipHeight * std::cos(std::asin(sinPitch));
        clip->addPositionKey("Body", time, {0.0f, bodyY, 0.0f});
        pitchKey(*clip, "Body", time, bodyPitch);

        const Quat body = hr::quatFromEuler({bodyPitch, 0.0f, 0.0f});
        for (int leg = 0; leg < 4; ++leg) {
            const Vec3 hip =
                Vec3{0.0f, bodyY, 0.0f} + body * Vec3{kLegX[leg], horse::kHipHeight, kLegZ[leg]};
            const Hoof hoof = hoofAt(g, leg, u);
            const LegPose pose = reach(hip, bodyPitch, hoof, hoof.down);
            pitchKey(*clip, kLegPaths[leg], time, pose.pitch);
            clip->addScaleKey(kLegPaths[leg], time, {1.0f, pose.length, 1.0f});
        }

        const float twice = std::sin(2.0f * kPi * u);
        pitchKey(*clip, "Body/HorseNeck", time,
                 g.nod * 0.5f * (1.0f + std::cos(2.0f * kPi * (u - nodAt))));
        clip->addRotationKey("Body/HorseTail", time,
                             hr::quatFromEuler({g.tailPitch + g.tailBounce * twice * twice,
                                                -g.tailSway * std::cos(2.0f * kPi * u), 0.0f}));
        clip->addRotationKey("Body/HorseNeck/HorseHairs01", time,
                             hr::quatFromEuler({-g.maneLift * twice * twice, 0.0f,
                                                -g.maneFlutter * std::cos(2.0f * kPi * u)}));
    }
    return clip;
}

}  // namespace ride::gaits
