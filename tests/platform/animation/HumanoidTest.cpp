/*
 * Builds a humanoid skeleton under a rider object and checks it from several sides: the mapping
 * from bone to object, the order of the body bones, the seated pose in world space, and the lookup
 * through an Animator on the same object. Every test makes its own engine and rider, so no state
 * passes between them.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/engine/Engine.h"

namespace hr {
namespace {

TEST(HumanoidTest, TheSkeletonMapsEveryBoneToANamedObjectBelowTheRoot) {
    Engine engine;
    GameObject& rider = engine.createObject("Rider");
    Humanoid& humanoid = buildHumanoidSkeleton(engine, rider);
    EXPECT_EQ(rider.getComponent<Humanoid>(), &humanoid);

    std::set<GameObject*> seen;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        auto bone = static_cast<HumanBone>(i);
        GameObject* o = humanoid.bone(bone);
        ASSERT_NE(o, nullptr) << humanBoneName(bone);
        EXPECT_EQ(o->name(), humanBoneName(bone));
        EXPECT_TRUE(o->isChildOf(rider));
        seen.insert(o);
    }
    // The set keeps distinct pointers, so two bones mapped to one object would make it smaller
    // than the bone count.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kHumanBoneCount));
}

TEST(HumanoidTest, BodyBonesComeParentsFirstInThePoseCopyOrder) {
    Engine engine;
    GameObject& rider = engine.createObject("Rider");
    Humanoid& h = buildHumanoidSkeleton(engine, rider);
    const auto& order = bodyBones();
    ASSERT_EQ(order.size(), 14u);
    EXPECT_EQ(order.front(), HumanBone::Hips);
    EXPECT_EQ(order.back(), HumanBone::RightFoot);
    // A pose copied in this order must set a parent before its children, so no bone may lie below
    // one that comes later. With 14 bones the loops compare 91 pairs.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j)
            EXPECT_FALSE(h.bone(order[i])->isChildOf(*h.bone(order[j])))
                << humanBoneName(order[i]) << " below " << humanBoneName(order[j]);
}

TEST(HumanoidTest, TheSeatedPoseHasKneesForwardFeetBelowAndHandsAhead) {
    Engine engine;
    GameObject& rider = engine.createObject("Rider");
    Humanoid& h = buildHumanoidSkeleton(engine, rider);
    auto at = [&](HumanBone b) {
        return h.bone(b)->position();
    };
    // With the hips at the origin, the other world positions read as offsets from them: y is up
    // and z is forward.
    EXPECT_EQ(at(HumanBone::Hips), Vec3(0));
    EXPECT_GT(at(HumanBone::Head).y, 0.5f);
    EXPECT_GT(at(HumanBone::LeftLowerLeg).z, 0.3f);
    EXPECT_LT(at(HumanBone::LeftFoot).y, -0.5f);
    EXPECT_GT(at(HumanBone::RightHand).z, 0.3f);
    // Left is toward -x, right toward +x.
    EXPECT_LT(at(HumanBone::LeftUpperArm).x, 0.0f);
    EXPECT_GT(at(HumanBone::RightUpperLeg).x, 0.0f);
    // Limb lengths follow the proportions.
    EXPECT_NEAR(glm::length(at(HumanBone::LeftLowerLeg) - at(HumanBone::LeftUpperLeg)),
                HumanoidProportions{}.upperLeg, 1e-3f);
}

TEST(HumanoidTest, AnAnimatorFindsBonesThroughItsObjectsHumanoid) {
    Engine engine;
    GameObject& rider = engine.createObject("Rider");
    auto* animator = rider.addComponent<Animator>();
    // The animator is added before the skeleton exists. The lookup gives null now and must succeed
    // later without the animator being added again, so a missing result must not be remembered.
    EXPECT_EQ(animator->getBoneTransform(HumanBone::Hips), nullptr);
    Humanoid& h = buildHumanoidSkeleton(engine, rider);
    EXPECT_EQ(animator->getBoneTransform(HumanBone::Spine), h.bone(HumanBone::Spine));

    // A bone that goes reads as missing.
    engine.destroy(*h.bone(HumanBone::LeftHand));
    // A tick of zero seconds runs a frame between the destroy and the lookups without moving time
    // on. The lower arm, a different bone, must survive it.
    engine.tick(0.0);
    EXPECT_EQ(animator->getBoneTransform(HumanBone::LeftHand), nullptr);
    EXPECT_NE(animator->getBoneTransform(HumanBone::LeftLowerArm), nullptr);
}

}  // namespace
}  // namespace hr
