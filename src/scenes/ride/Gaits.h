// The horse's gaits as looping clips worked out from their footfalls.
//
// A gait is told by when each hoof lands and how long it stays down, as
// shares of one stride. The clip is then solved, not keyed by hand: a hoof
// on the ground stays on its spot while the horse passes over it, so the
// body's height and pitch follow the hips that stand on those hooves, and
// each leg turns and shortens (its pivot's scale along the leg, which reads
// as a bent knee or hock) to reach its hoof. A hoof in the air swings from
// where it left the ground to where it lands next, lifted clear of it.
//
// The ground a stride covers is fixed by the playback rule: a clip second is
// kGroundPerClipSecond units at any speed, so the same clip plants its hooves
// at a canter and at a gallop alike. Every gait starts its stride with the
// left hind hoof landing, so gaits blended by speed stay in step.
#pragma once

#include <array>
#include <memory>

#include "platform/animation/AnimationClip.h"

namespace ride::gaits {

// The default maxSpeed over the playback factor 1.4.
inline constexpr float kGroundPerClipSecond = 12.0f / 1.4f;

// One hoof's part of the stride: when it lands and how long it stays down.
struct Footfall {
    float landing = 0.0f;  // share of the stride
    float stance = 0.5f;   // share of the stride
};

struct Gait {
    const char* name = "";
    float length = 1.0f;  // clip seconds a stride
    // Front left, front right, hind left, hind right.
    std::array<Footfall, 4> feet{};
    float clearance = 0.1f;  // how high a swinging hoof rises, units
    float lift = 0.0f;       // how far the body rises while a pair of legs is in the air
    float nod = 0.0f;        // degrees the neck dips once a stride
    // The tail's pitch and its bounce and sway (degrees), twice a stride; the
    // mane's flutter (roll) and lift (pitch).
    float tailPitch = 0.0f, tailBounce = 0.0f, tailSway = 0.0f;
    float maneFlutter = 0.0f, maneLift = 0.0f;
};

// A four-beat walk, a three-beat canter (right lead) and a four-beat gallop.
const Gait& walk();
const Gait& canter();
const Gait& gallop();

// A gait part way (t from 0 to 1) from a to b: its footfalls, stride and
// swing in between. Solved as a clip of its own, it plants its hooves as
// well as a or b, where a blend of their clips' poses would not.
Gait between(const Gait& a, const Gait& b, float t);

// The gait's looping clip; it names the body, the legs (rotation and scale),
// the neck, the tail and the mane.
std::shared_ptr<hr::AnimationClip> gaitClip(const Gait& gait);

}  // namespace ride::gaits
