/*
 * Bends a rider's legs so that the ankles return to where they were in the seated pose. start
 * measures that pose once: hips, ankles, foot angles and bone lengths. update then turns the
 * distance of the hips from their seat into a weight and lets hold solve each leg with it. Since
 * everything is stored relative to the rig, the targets travel with the horse.
 */
#include "scenes/ride/StirrupFeet.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Humanoid.h"
#include "platform/engine/GameObject.h"

namespace ride {

namespace {

using hr::Quat;
using hr::Vec3;

// The turn that takes direction `from` onto `to` (both non-zero).
Quat turnBetween(Vec3 from, Vec3 to) {
    return Quat(glm::normalize(from), glm::normalize(to));
}

// Turns `bone` (world) so that the direction from `pivot` to `end` points at
// `want`, by `weight` of the way.
void aim(hr::GameObject& bone, Vec3 pivot, Vec3 end, Vec3 want, float weight) {
    const Vec3 now = end - pivot;
    // A vector this short has no usable direction, and normalizing it would divide by almost zero.
    if (glm::length(now) < 1e-5f || glm::length(want) < 1e-5f)
        return;
    // The turn is in world space, so it goes on the left, applied after the bone's present
    // rotation.
    const Quat full = turnBetween(now, want) * bone.rotation();
    bone.setRotation(glm::slerp(bone.rotation(), full, weight));
}

}  // namespace

// Has to run while the rider still sits in the build pose, which becomes the reference. A leg with
// a missing bone keeps empty references, and hold skips it.
void StirrupFeet::start() {
    const auto* body = gameObject().getComponent<hr::Humanoid>();
    if (!body)
        return;
    using B = hr::HumanBone;
    const hr::GameObject& rig = gameObject();
    if (hr::GameObject* hips = body->bone(B::Hips)) {
        hips_ = hips->ref();
        seatedHips_ = rig.inverseTransformPoint(hips->position());
    }
    const B bones[2][3] = {{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot},
                           {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}};
    for (std::size_t i = 0; i < legs_.size(); ++i) {
        hr::GameObject* thigh = body->bone(bones[i][0]);
        hr::GameObject* shin = body->bone(bones[i][1]);
        hr::GameObject* foot = body->bone(bones[i][2]);
        if (!thigh || !shin || !foot)
            continue;
        Leg& leg = legs_[i];
        leg.thigh = thigh->ref();
        leg.shin = shin->ref();
        leg.foot = foot->ref();
        leg.stirrup = rig.inverseTransformPoint(foot->position());
        leg.footAngle = glm::inverse(rig.rotation()) * foot->rotation();
        leg.thighLength = glm::distance(thigh->position(), shin->position());
        leg.shinLength = glm::distance(shin->position(), foot->position());
    }
}

void StirrupFeet::update() {
    const hr::GameObject* hips = hips_.get();
    if (!hips)
        return;
    const float off =
        glm::distance(gameObject().inverseTransformPoint(hips->position()), seatedHips_);
    // Full hold at 0.15 or less, none from 0.3 on, and in between a straight blend: 0.225 gives
    // 0.5.
    const float weight = std::clamp((kFreeReach - off) / (kFreeReach - kHoldReach), 0.0f, 1.0f);
    if (weight <= 0.0f)
        return;
    for (const Leg& leg : legs_) hold(leg, weight);
}

void StirrupFeet::hold(const Leg& leg, float weight) const {
    hr::GameObject* thigh = leg.thigh.get();
    hr::GameObject* shin = leg.shin.get();
    hr::GameObject* foot = leg.foot.get();
    if (!thigh || !shin || !foot || leg.thighLength <= 0.0f || leg.shinLength <= 0.0f)
        return;
    const hr::GameObject& rig = gameObject();
    const Vec3 target = rig.transformPoint(leg.stirrup);
    const Vec3 hip = thigh->position();
    const Vec3 knee = shin->position();
    const Vec3 toTarget = target - hip;
    const float a = leg.thighLength, b = leg.shinLength;
    // Keeps the three sides a real triangle. With two bones of 0.45, a target 1.0 away is treated
    // as 0.8999, so the leg almost straightens and points at it.
    const float reach = std::clamp(glm::length(toTarget), std::fabs(a - b) + 1e-4f, a + b - 1e-4f);
    if (glm::length(toTarget) < 1e-5f)
        return;
    // The knee stays on the side of the hip-to-ankle line it is on now.
    const Vec3 u = glm::normalize(toTarget);
    Vec3 side = (knee - hip) - u * glm::dot(knee - hip, u);
    // A straight leg shows no bending side, so the knee goes towards the rig's forward.
    if (glm::length(side) < 1e-5f)
        side = rig.rotation() * Vec3{0.0f, 0.0f, 1.0f};
    const Vec3 v = glm::normalize(side);
    // Law of cosines for the angle at the hip: bones and reach all 0.45 give 0.5, which is 60
    // degrees.
    const float cosHip =
        std::clamp((a * a + reach * reach - b * b) / (2.0f * a * reach), -1.0f, 1.0f);
    const Vec3 wantKnee = hip + a * (cosHip * u + std::sqrt(1.0f - cosHip * cosHip) * v);

    aim(*thigh, hip, knee, wantKnee - hip, weight);
    // Read again, because turning the thigh has moved the knee.
    const Vec3 kneeNow = shin->position();
    aim(*shin, kneeNow, foot->position(), target - kneeNow, weight);
    const Quat level = rig.rotation() * leg.footAngle;
    // Last, since turning the shin carries the foot along.
    foot->setRotation(glm::slerp(foot->rotation(), level, weight));
}

}  // namespace ride
