#include "scenes/ride/RideAnimations.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "scenes/ride/Gaits.h"

namespace ride {

namespace {

using hr::AnimationClip;
using hr::ConditionMode;
using hr::Vec3;

using Keys = std::initializer_list<std::pair<float, float>>;  // (time, degrees)
using PositionKeys = std::initializer_list<std::pair<float, Vec3>>;

constexpr const char* kBody = "Body";
constexpr const char* kNeck = "Body/HorseNeck";
constexpr const char* kTail = "Body/HorseTail";
constexpr const char* kMane = "Body/HorseNeck/HorseHairs01";
constexpr const char* kLegFL = "Body/LegFrontLeft";
constexpr const char* kLegFR = "Body/LegFrontRight";
constexpr const char* kLegBL = "Body/LegBackLeft";
constexpr const char* kLegBR = "Body/LegBackRight";

// Rotation keys about one local axis (0 pitch, 1 yaw, 2 roll).
void turn(AnimationClip& clip, const char* path, int axis, Keys keys) {
    for (const auto& [time, degrees] : keys) {
        Vec3 euler{0.0f};
        euler[axis] = degrees;
        clip.addRotationKey(path, time, hr::quatFromEuler(euler));
    }
}
void pitch(AnimationClip& c, const char* path, Keys keys) {
    turn(c, path, 0, keys);
}
void yaw(AnimationClip& c, const char* path, Keys keys) {
    turn(c, path, 1, keys);
}
void roll(AnimationClip& c, const char* path, Keys keys) {
    turn(c, path, 2, keys);
}

// Rotation keys of pitch, yaw and roll at once, for parts that turn two ways.
void swing(AnimationClip& clip, const char* path,
           std::initializer_list<std::pair<float, Vec3>> keys) {
    for (const auto& [time, degrees] : keys)
        clip.addRotationKey(path, time, hr::quatFromEuler(degrees));
}

void move(AnimationClip& clip, const char* path, PositionKeys keys) {
    for (const auto& [time, position] : keys) clip.addPositionKey(path, time, position);
}

std::shared_ptr<AnimationClip> clip(const char* name, float duration) {
    return std::make_shared<AnimationClip>(name, duration);
}

// The gaits shorten the legs; every other clip gives them their full length.
void fullLegs(AnimationClip& c, float at) {
    for (const char* leg : {kLegFL, kLegFR, kLegBL, kLegBR}) c.addScaleKey(leg, at, Vec3{1.0f});
}

// Every clip names the body and the legs, so a state change never leaves a
// part in the last clip's pose.
void rest(AnimationClip& c, float at) {
    fullLegs(c, at);
    move(c, kBody, {{at, Vec3{0.0f}}});
    pitch(c, kBody, {{at, 0.0f}});
    for (const char* leg : {kLegFL, kLegFR, kLegBL, kLegBR}) pitch(c, leg, {{at, 0.0f}});
    pitch(c, kNeck, {{at, 0.0f}});
    yaw(c, kTail, {{at, 0.0f}});
    pitch(c, kMane, {{at, 0.0f}});
}

std::shared_ptr<AnimationClip> standClip() {
    auto c = clip("Stand", 2.0f);
    rest(*c, 0.0f);
    pitch(*c, kNeck, {{0.0f, 0.0f}, {1.0f, 4.0f}, {2.0f, 0.0f}});
    return c;
}

std::shared_ptr<AnimationClip> stopClip() {
    auto c = clip("Stop", 0.6f);
    rest(*c, 0.6f);
    pitch(*c, kBody, {{0.0f, 0.0f}, {0.3f, -8.0f}, {0.6f, 0.0f}});
    pitch(*c, kLegFL, {{0.0f, 20.0f}, {0.6f, 0.0f}});
    pitch(*c, kLegFR, {{0.0f, 20.0f}, {0.6f, 0.0f}});
    pitch(*c, kLegBL, {{0.0f, -20.0f}, {0.6f, 0.0f}});
    pitch(*c, kLegBR, {{0.0f, -20.0f}, {0.6f, 0.0f}});
    return c;
}

// The four standing clips loop; each pass ends with "IdleFinished", which
// picks the next one through "Idle".
std::shared_ptr<AnimationClip> idleClip(int n) {
    static constexpr float kLength[] = {2.4f, 2.0f, 1.6f, 2.2f};
    const float d = kLength[n - 1];
    auto c = clip(("Idle" + std::to_string(n)).c_str(), d);
    rest(*c, 0.0f);
    switch (n) {
        case 1:  // grazing
            pitch(*c, kNeck, {{0.0f, 0.0f}, {0.8f, 40.0f}, {1.6f, 40.0f}, {d, 0.0f}});
            break;
        case 2:  // tail swish
            yaw(*c, kTail, {{0.0f, 0.0f}, {0.5f, 25.0f}, {1.0f, -25.0f}, {1.5f, 25.0f}, {d, 0.0f}});
            break;
        case 3:  // head shake
            yaw(*c, kNeck, {{0.0f, 0.0f}, {0.4f, 15.0f}, {0.8f, -15.0f}, {1.2f, 15.0f}, {d, 0.0f}});
            break;
        default:  // weight shift
            roll(*c, kBody, {{0.0f, 0.0f}, {d / 2, 4.0f}, {d, 0.0f}});
            pitch(*c, kLegBL, {{0.0f, 0.0f}, {d / 2, 10.0f}, {d, 0.0f}});
            break;
    }
    c->addEvent(d, "IdleFinished");
    return c;
}

// A leg's keys of pitch (degrees) and length (its pivot's scale along the
// leg: below 1 the leg reads as folded at the knee or hock).
struct LegKey {
    float time, degrees, length;
};
void leg(AnimationClip& c, const char* path, std::initializer_list<LegKey> keys) {
    for (const LegKey& k : keys) {
        c.addRotationKey(path, k.time, hr::quatFromEuler({k.degrees, 0.0f, 0.0f}));
        c.addScaleKey(path, k.time, {1.0f, k.length, 1.0f});
    }
}

// The leap. The body's keys (its rise, hold and landing, and its pitch) carry
// the torso's collider over the hurdle and are part of the game's timing;
// the rest is the look: a gather with the hind legs coming under, the
// forelegs folding up as the hind legs push off, both pairs tucked over the
// top, and the forelegs reaching down to land first.
std::shared_ptr<AnimationClip> jumpClip() {
    using namespace horse;
    auto c = clip("Jump", kJumpLength);
    move(*c, kBody,
         {{0.0f, Vec3{0.0f}},
          {kJumpRise, {0, kJumpLift, 0}},
          {kJumpFall, {0, kJumpLift, 0}},
          {kJumpLength, Vec3{0.0f}}});
    pitch(*c, kBody,
          {{0.0f, 0.0f}, {0.15f, -12.0f}, {0.55f, 0.0f}, {0.95f, 10.0f}, {kJumpLength, 0.0f}});
    for (const char* fore : {kLegFL, kLegFR})
        leg(*c, fore,
            {{0.0f, 0.0f, 1.0f},
             {0.1f, 12.0f, 0.95f},   // set back under the chest
             {0.22f, 45.0f, 0.72f},  // folding up
             {0.35f, 62.0f, 0.66f},  // tucked
             {0.62f, 55.0f, 0.7f},
             {0.8f, -20.0f, 0.97f},  // reaching down
             {0.95f, -12.0f, 1.0f},  // landing
             {kJumpLength, 0.0f, 1.0f}});
    for (const char* hind : {kLegBL, kLegBR})
        leg(*c, hind,
            {{0.0f, 0.0f, 1.0f},
             {0.1f, -22.0f, 0.9f},  // come under the body
             {0.24f, 38.0f, 1.0f},  // the push
             {0.42f, 20.0f, 0.8f},
             {0.6f, -35.0f, 0.72f},  // tucked behind the fence
             {0.85f, -25.0f, 0.85f},
             {1.0f, -8.0f, 1.0f},  // down after the forelegs
             {kJumpLength, 0.0f, 1.0f}});
    pitch(*c, kNeck,
          {{0.0f, 0.0f},
           {0.1f, 10.0f},
           {0.25f, -14.0f},
           {0.5f, 16.0f},  // stretched over the fence
           {0.8f, 4.0f},
           {0.95f, -10.0f},
           {kJumpLength, 0.0f}});
    pitch(*c, kTail, {{0.0f, 30.0f}, {0.3f, 60.0f}, {kJumpFall, 20.0f}, {kJumpLength, 35.0f}});
    pitch(*c, kMane, {{0.0f, 0.0f}, {0.3f, 8.0f}, {kJumpFall, -10.0f}, {kJumpLength, 0.0f}});
    c->addEvent(kJumpLength, "JumpFinished");
    return c;
}

// Forward: a stumble, the forelegs buckling, a stagger as the horse tries to
// catch itself, then it goes down onto its chest with the legs folded. The
// torso stays clear of the ground, so its collider never pushes the body up
// out of the terrain.
std::shared_ptr<AnimationClip> dieClip() {
    auto c = clip("Die", 0.9f);
    move(*c, kBody,
         {{0.0f, Vec3{0.0f}},
          {0.15f, {0, -0.12f, 0.15f}},
          {0.35f, {0, 0.05f, 0.35f}},
          {0.6f, {0, -0.2f, 0.45f}},
          {0.9f, {0, -0.6f, 0.5f}}});
    pitch(*c, kBody, {{0.0f, 0.0f}, {0.15f, 14.0f}, {0.35f, 20.0f}, {0.6f, 16.0f}, {0.9f, 8.0f}});
    for (const char* fore : {kLegFL, kLegFR})
        leg(*c, fore,
            {{0.0f, 0.0f, 1.0f},
             {0.15f, 35.0f, 0.8f},    // buckling
             {0.35f, -30.0f, 0.95f},  // reaching out to catch itself
             {0.6f, 40.0f, 0.75f},
             {0.9f, 75.0f, 0.6f}});  // folded under the chest
    leg(*c, kLegBL,
        {{0.0f, 0.0f, 1.0f},
         {0.2f, -20.0f, 0.95f},
         {0.4f, 15.0f, 1.0f},
         {0.65f, -40.0f, 0.8f},
         {0.9f, -70.0f, 0.6f}});
    leg(*c, kLegBR,
        {{0.0f, 0.0f, 1.0f},
         {0.25f, 20.0f, 1.0f},
         {0.45f, -25.0f, 0.95f},
         {0.7f, -45.0f, 0.75f},
         {0.9f, -70.0f, 0.6f}});
    pitch(*c, kNeck, {{0.0f, 0.0f}, {0.15f, 25.0f}, {0.35f, -10.0f}, {0.6f, 20.0f}, {0.9f, 30.0f}});
    pitch(*c, kTail, {{0.0f, 30.0f}, {0.35f, 55.0f}, {0.9f, 5.0f}});
    pitch(*c, kMane, {{0.0f, 0.0f}, {0.15f, -10.0f}, {0.9f, 0.0f}});
    return c;
}

// To the left: a stumble to that side, then the horse rolls onto its left
// side (+roll leans toward -x), its legs giving way; the shift to +x keeps
// the rolled torso resting on, not in, the ground.
std::shared_ptr<AnimationClip> dieLeftClip() {
    auto c = clip("DieLeft", 0.9f);
    move(*c, kBody, {{0.0f, Vec3{0.0f}}, {0.25f, {0.1f, -0.1f, 0.1f}}, {0.9f, {0.9f, 0.2f, 0}}});
    swing(*c, kBody, {{0.0f, {0, 0, 0}}, {0.25f, {10, 0, 15}}, {0.9f, {0, 0, 80}}});
    leg(*c, kLegFL, {{0.0f, 0.0f, 1.0f}, {0.25f, 40.0f, 0.75f}, {0.9f, 25.0f, 0.8f}});
    leg(*c, kLegFR, {{0.0f, 0.0f, 1.0f}, {0.25f, -15.0f, 1.0f}, {0.9f, -5.0f, 1.0f}});
    leg(*c, kLegBL, {{0.0f, 0.0f, 1.0f}, {0.25f, -25.0f, 0.85f}, {0.9f, -20.0f, 0.85f}});
    leg(*c, kLegBR, {{0.0f, 0.0f, 1.0f}, {0.25f, 15.0f, 1.0f}, {0.9f, 15.0f, 1.0f}});
    pitch(*c, kNeck, {{0.0f, 0.0f}, {0.25f, 20.0f}, {0.9f, -15.0f}});
    return c;
}

// Back on its feet when the next race starts, from however it lay: forelegs
// out in front and pushing up, then the hind legs under it, and standing.
std::shared_ptr<AnimationClip> getUpClip() {
    auto c = clip("GetUp", 0.4f);
    rest(*c, 0.4f);
    move(*c, kBody, {{0.0f, {0, -0.45f, 0.3f}}, {0.2f, {0, -0.2f, 0.1f}}});
    pitch(*c, kBody, {{0.0f, -6.0f}, {0.2f, -12.0f}});
    for (const char* fore : {kLegFL, kLegFR})
        leg(*c, fore, {{0.0f, -40.0f, 0.8f}, {0.2f, -12.0f, 0.95f}});
    for (const char* hind : {kLegBL, kLegBR})
        leg(*c, hind, {{0.0f, -60.0f, 0.62f}, {0.2f, -35.0f, 0.75f}});
    pitch(*c, kNeck, {{0.0f, -15.0f}, {0.2f, -10.0f}});
    return c;
}

// Halt, walk, canter and gallop by the share of full speed, with gaits solved
// in between so that every mix keeps its hooves planted; race pace (from 0.4)
// is the canter lengthening into the gallop.
std::vector<hr::BlendMotion> gaitMotions() {
    struct Stop {
        const gaits::Gait& gait;
        float share;
    };
    const Stop stops[] = {
        {gaits::walk(), 0.15f}, {gaits::canter(), 0.4f}, {gaits::gallop(), 0.85f}};
    constexpr int kSteps = 4;  // solved gaits from one stop to the next
    auto halt = clip("Halt", gaits::walk().length);
    rest(*halt, 0.0f);
    std::vector<hr::BlendMotion> motions{{halt, 0.0f}};
    for (std::size_t i = 0; i < std::size(stops); ++i) {
        if (i == 0) {
            motions.push_back({gaits::gaitClip(stops[0].gait), stops[0].share});
            continue;
        }
        for (int k = 1; k <= kSteps; ++k) {
            const float t = float(k) / kSteps;
            const float share = stops[i - 1].share + (stops[i].share - stops[i - 1].share) * t;
            motions.push_back(
                {gaits::gaitClip(gaits::between(stops[i - 1].gait, stops[i].gait, t)), share});
        }
    }
    return motions;
}

void racingOnly(hr::AnimatorController::TransitionBuilder t) {
    t.when(kRacingParameter, ConditionMode::Equals, 1.0f).crossfade(0.2f);
}

std::shared_ptr<const hr::AnimatorController> horseController() {
    auto c = std::make_shared<hr::AnimatorController>();
    c->addFloat("Vertical");
    c->addFloat("Horizontal");
    c->addInteger("Idle");
    c->addTrigger("Stop");
    c->addTrigger("walk");
    c->addTrigger("Die");
    c->addTrigger("DieLeft");
    c->addTrigger("Jump");
    c->addInteger(kRacingParameter);
    // Gallop unless told otherwise: a horse without a speed to show runs flat out.
    c->addFloat(kSpeedParameter, 1.0f);

    c->addState("Stand", standClip());
    c->addBlendState("Run", kSpeedParameter, gaitMotions());
    c->addState("Walk", gaits::gaitClip(gaits::walk()));
    c->addState("Stop", stopClip(), false);
    for (int n = 1; n <= 4; ++n) c->addState("Idle" + std::to_string(n), idleClip(n));
    c->addState("Jump", jumpClip(), false);
    c->addState("Die", dieClip(), false);
    c->addState("DieLeft", dieLeftClip(), false);
    // Played fast: the race has already started and the horse is moving off.
    c->addState("GetUp", getUpClip(), false, 2.0f);

    // Crashes and the stop win over everything, the leap over the gaits.
    c->addAnyStateTransition("Die").whenTrigger("Die").crossfade(0.08f);
    c->addAnyStateTransition("DieLeft").whenTrigger("DieLeft").crossfade(0.08f);
    c->addAnyStateTransition("Stop").whenTrigger("Stop").crossfade(0.1f);
    c->addAnyStateTransition("Walk").whenTrigger("walk").crossfade(0.2f);
    const char* canLeap[] = {"Stand", "Run",   "Walk",  "Stop", "Idle1",
                             "Idle2", "Idle3", "Idle4", "GetUp"};
    for (const char* from : canLeap)
        c->addTransition(from, "Jump").whenTrigger("Jump").crossfade(0.05f);
    c->addTransition("Jump", "Run")
        .exitTime(1.0f)
        .when(kRacingParameter, ConditionMode::Equals, 1.0f);
    c->addTransition("Jump", "Stand").exitTime(1.0f);
    for (const char* from : {"Stand", "Walk", "Stop", "Idle1", "Idle2", "Idle3", "Idle4"})
        racingOnly(c->addTransition(from, "Run"));
    for (const char* from : {"Die", "DieLeft"})
        c->addTransition(from, "GetUp")
            .when(kRacingParameter, ConditionMode::Equals, 1.0f)
            .crossfade(0.1f);
    c->addTransition("GetUp", "Run").exitTime(1.0f).crossfade(0.1f);
    for (int n = 1; n <= 4; ++n) {
        const std::string to = "Idle" + std::to_string(n);
        c->addTransition("Stop", to).exitTime(1.0f).when("Idle", ConditionMode::Equals, float(n));
        for (int m = 1; m <= 4; ++m)
            if (m != n)
                c->addTransition("Idle" + std::to_string(m), to)
                    .when("Idle", ConditionMode::Equals, float(n))
                    .crossfade(0.2f);
    }
    return c;
}

// --- The rider ------------------------------------------------------------------
// Bone paths below the rider's rig, as buildHumanoidSkeleton lays them out.
constexpr const char* kHips = "Hips";
constexpr const char* kSpine = "Hips/Spine";
constexpr const char* kLeftArm = "Hips/Spine/Chest/LeftShoulder/LeftUpperArm";
constexpr const char* kRightArm = "Hips/Spine/Chest/RightShoulder/RightUpperArm";
constexpr const char* kLeftThigh = "Hips/LeftUpperLeg";
constexpr const char* kRightThigh = "Hips/RightUpperLeg";
constexpr const char* kLeftShin = "Hips/LeftUpperLeg/LeftLowerLeg";
constexpr const char* kRightShin = "Hips/RightUpperLeg/RightLowerLeg";

// The rig is built seated: these turn its thighs and shins (degrees of pitch)
// so the legs hang straight, for standing and for lying stretched out.
constexpr float kThighStraight = 62.0f;
constexpr float kShinStraight = -76.0f;

void legs(AnimationClip& c, Keys thigh, Keys shin) {
    pitch(c, kLeftThigh, thigh);
    pitch(c, kRightThigh, thigh);
    pitch(c, kLeftShin, shin);
    pitch(c, kRightShin, shin);
}

void arms(AnimationClip& c, Keys keys) {
    pitch(c, kLeftArm, keys);
    pitch(c, kRightArm, keys);
}

void seated(AnimationClip& c, float at) {
    move(c, kHips, {{at, Vec3{0.0f}}});
    pitch(c, kHips, {{at, 0.0f}});
    pitch(c, kSpine, {{at, 12.0f}});
    arms(c, {{at, 0.0f}});
    legs(c, {{at, 0.0f}}, {{at, 0.0f}});
}

// Where the fallen rider lies: thrown ahead of the horse's left shoulder, face
// down and stretched out. Offsets are from the saddle of the horse lying at
// the end of its own fall, which carries the rig down with it.
constexpr Vec3 kLying{-0.6f, -0.74f, 1.44f};
constexpr float kLyingPitch = 85.0f;

// Keyed against the horse's "Die" and played at the same speed, so the rider
// leaves the saddle as the horse stumbles and lands as it goes down: pitched
// over the neck, thrown up and forward, hands first, then flat on the ground.
// It holds there: the get-up waits for the countdown.
std::shared_ptr<AnimationClip> fallClip() {
    auto c = clip("RiderFall", 0.9f);
    move(*c, kHips,
         {{0.0f, Vec3{0.0f}},
          {0.15f, {0, 0.05f, 0.1f}},
          {0.35f, {-0.25f, 0.35f, 0.8f}},
          {0.6f, {-0.55f, -0.62f, 1.6f}},
          {0.9f, kLying}});
    swing(*c, kHips,
          {{0.0f, {0, 0, 0}},
           {0.15f, {25, 0, 0}},
           {0.35f, {60, -10, 15}},
           {0.6f, {100, -15, 10}},
           {0.9f, {kLyingPitch, -20, 0}}});
    pitch(*c, kSpine, {{0.0f, 12.0f}, {0.15f, 30.0f}, {0.6f, 10.0f}, {0.9f, 0.0f}});
    arms(*c, {{0.0f, 0.0f}, {0.15f, -40.0f}, {0.35f, -100.0f}, {0.6f, -150.0f}, {0.9f, -120.0f}});
    legs(*c, {{0.0f, 0.0f}, {0.35f, 30.0f}, {0.6f, 45.0f}, {0.9f, kThighStraight}},
         {{0.0f, 0.0f}, {0.35f, -30.0f}, {0.6f, -50.0f}, {0.9f, kShinStraight}});
    return c;
}

// From lying to the saddle within the 3-2-1: a moment still, up onto hands
// and knees, standing, a step back to the horse's side and up into the seat
// of the horse that still lies, which then rises with its rider at the start.
constexpr float kGetUpLength = 2.3f;

std::shared_ptr<AnimationClip> riderGetUpClip() {
    auto c = clip("RiderGetUp", kGetUpLength);
    move(*c, kHips,
         {{0.0f, kLying},
          {0.6f, kLying},
          {1.0f, {-0.6f, -0.42f, 1.35f}},  // on hands and knees
          {1.45f, {-0.75f, 0.09f, 1.0f}},  // standing
          {1.8f, {-0.7f, -0.03f, 0.1f}},   // beside the saddle
          {2.05f, {-0.35f, 0.14f, 0.0f}},  // swinging a leg over
          {kGetUpLength, Vec3{0.0f}}});
    swing(*c, kHips,
          {{0.0f, {kLyingPitch, -20, 0}},
           {0.6f, {kLyingPitch, -20, 0}},
           {1.0f, {80, -10, 0}},
           {1.45f, {0, -30, 0}},
           {1.8f, {0, 0, 0}},
           {2.05f, {20, 20, -15}},
           {kGetUpLength, {0, 0, 0}}});
    pitch(*c, kSpine,
          {{0.0f, 0.0f}, {0.6f, -10.0f}, {1.0f, -5.0f}, {1.45f, 0.0f}, {kGetUpLength, 12.0f}});
    arms(*c, {{0.0f, -120.0f},
              {0.6f, -120.0f},
              {1.0f, -20.0f},
              {1.45f, 30.0f},
              {1.8f, 20.0f},
              {2.05f, -10.0f},
              {kGetUpLength, 0.0f}});
    legs(*c,
         {{0.0f, kThighStraight},
          {0.6f, kThighStraight},
          {1.0f, 0.0f},
          {1.45f, kThighStraight},
          {1.8f, kThighStraight},
          {2.05f, 30.0f},
          {kGetUpLength, 0.0f}},
         {{0.0f, kShinStraight},
          {0.6f, kShinStraight},
          {1.0f, 0.0f},
          {1.45f, kShinStraight},
          {1.8f, kShinStraight},
          {2.05f, -30.0f},
          {kGetUpLength, 0.0f}});
    return c;
}

std::shared_ptr<const hr::AnimatorController> riderController() {
    // The seat rises and falls with the horse's back, which carries the rig;
    // a bob of the rider's own would keep a beat of its own, out of step with
    // whatever gait the horse is in.
    auto ride = clip("Ride", 0.6f);
    seated(*ride, 0.0f);
    pitch(*ride, kSpine, {{0.0f, 14.0f}});

    auto leap = clip("RiderJump", horse::kJumpLength);
    seated(*leap, 0.0f);
    pitch(*leap, kSpine, {{0.0f, 12.0f}, {0.25f, 35.0f}, {0.85f, 35.0f}, {1.1f, 12.0f}});
    move(*leap, kHips,
         {{0.0f, Vec3{0.0f}}, {0.25f, {0, 0.1f, 0}}, {0.85f, {0, 0.1f, 0}}, {1.1f, Vec3{0.0f}}});

    auto stop = clip("RiderStop", 0.6f);
    seated(*stop, 0.0f);
    pitch(*stop, kSpine, {{0.0f, 12.0f}, {0.6f, -5.0f}});

    auto idle = clip("RiderIdle", 2.0f);
    seated(*idle, 0.0f);
    pitch(*idle, kSpine, {{0.0f, -2.0f}, {1.0f, 2.0f}, {2.0f, -2.0f}});

    auto c = std::make_shared<hr::AnimatorController>();
    c->addInteger("Idle");
    c->addTrigger("Stop");
    c->addTrigger("Die");
    c->addTrigger("Jump");
    c->addInteger(kRacingParameter);
    c->addInteger(kCountdownParameter);
    c->addState("Ride", ride);
    c->addState("RiderJump", leap, false);
    c->addState("RiderStop", stop, false);
    c->addState("RiderIdle", idle);
    c->addState("RiderFall", fallClip(), false);
    c->setOwnPace(c->addState("RiderGetUp", riderGetUpClip(), false));

    c->addAnyStateTransition("RiderFall").whenTrigger("Die");
    c->addAnyStateTransition("RiderStop").whenTrigger("Stop").crossfade(0.1f);
    for (const char* from : {"Ride", "RiderIdle", "RiderStop"})
        c->addTransition(from, "RiderJump").whenTrigger("Jump").crossfade(0.05f);
    c->addTransition("RiderJump", "Ride").exitTime(1.0f);
    c->addTransition("RiderStop", "RiderIdle")
        .exitTime(1.0f)
        .when("Idle", ConditionMode::Greater, 0.5f);
    // Once down, the rider gets up with the countdown; a race that starts
    // without one finds the rider back in the saddle at once.
    c->addTransition("RiderFall", "RiderGetUp")
        .exitTime(1.0f)
        .when(kCountdownParameter, ConditionMode::Equals, 1.0f);
    for (const char* from : {"RiderFall", "RiderGetUp", "RiderIdle", "RiderStop"})
        racingOnly(c->addTransition(from, "Ride"));
    return c;
}

}  // namespace

RideAnimations buildRideAnimations() {
    return {horseController(), riderController()};
}

}  // namespace ride
