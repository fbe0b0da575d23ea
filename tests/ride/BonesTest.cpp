// Pose copying between two humanoid skeletons of different proportions.
#include <gtest/gtest.h>

#include "RideWorld.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/engine/GameObject.h"
#include "ride/Bones.h"

namespace ride::test {
namespace {

using hr::HumanBone;
using hr::Vec3;

// Source and target skeleton with the part that copies between them; the engine made them, so the
// world has to outlive the Pair.
struct Pair {
    hr::Humanoid* source = nullptr;
    hr::Humanoid* target = nullptr;
    Bones* bones = nullptr;
};

// The target stands elsewhere, is turned by 90 degrees and has shorter limbs, so copying local
// values alone could not bring its bones to the source's places. A left hand to be left out is
// removed before the part first runs.
Pair buildPair(RideWorld& world, bool targetLacksLeftHand = false) {
    Pair p;
    world.build([&](hr::Engine& e) {
        hr::GameObject& src = e.createObject("Rig");
        src.setPosition({0, 1.6f, 0});
        src.addComponent<hr::Animator>();
        p.source = &hr::buildHumanoidSkeleton(e, src);
        hr::GameObject& dst = e.createObject("Model");
        dst.setPosition({5, 0, -3});
        dst.setLocalEulerAngles({0, 90, 0});
        auto* model = dst.addComponent<hr::Animator>();
        hr::HumanoidProportions child;
        child.upperLeg = 0.3f;
        child.lowerLeg = 0.3f;
        child.upperArm = 0.2f;
        p.target = &hr::buildHumanoidSkeleton(e, dst, child);
        if (targetLacksLeftHand)
            p.target->setBone(HumanBone::LeftHand, nullptr);
        p.bones = src.addComponent<Bones>();
        p.bones->targetAnimator = model->ref<hr::Animator>();
    });
    return p;
}

void pose(const Pair& p) {
    // The rig stands 1.6 high, so this puts the hips at 1.6 + 0.1 = 1.7 in the world, the height
    // the first test expects of the target.
    p.source->bone(HumanBone::Hips)->setLocalPosition({0.2f, 0.1f, 0.3f});
    p.source->bone(HumanBone::Hips)->setLocalEulerAngles({10, 20, 0});
    p.source->bone(HumanBone::Spine)->setLocalEulerAngles({25, 0, 5});
    p.source->bone(HumanBone::LeftUpperArm)->setLocalEulerAngles({-60, 0, 0});
    p.source->bone(HumanBone::RightLowerLeg)->setLocalEulerAngles({30, 0, 0});
    p.source->bone(HumanBone::LeftHand)->setLocalScale({1.5f, 1.5f, 1.5f});
}

// inverse(a) * b is the turn that leads from a to b. Normalizing keeps rounding from pushing the
// quaternion outside the range the arc functions accept.
float angleBetween(const hr::Quat& a, const hr::Quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST(Bones, EveryBodyBoneEndsWhereItsSourceBoneIs) {
    RideWorld world;
    Pair p = buildPair(world);
    world.frame();
    ASSERT_EQ(p.bones->bones.size(), 14u);
    ASSERT_EQ(p.bones->targetBones.size(), 14u);
    // The first frame has filled both bone lists; posing after it means the next frame has to
    // carry over a changed pose.
    pose(p);
    world.frame();
    for (HumanBone bone : hr::bodyBones()) {
        const hr::GameObject* s = p.source->bone(bone);
        const hr::GameObject* t = p.target->bone(bone);
        SCOPED_TRACE(std::string(hr::humanBoneName(bone)));
        EXPECT_LT(glm::distance(s->position(), t->position()), 1e-4f);
        EXPECT_LT(angleBetween(s->rotation(), t->rotation()), 0.05f);
        EXPECT_EQ(s->localScale(), t->localScale());
    }
    // The hips carry the whole target body to the source's place.
    EXPECT_LT(glm::distance(p.target->bone(HumanBone::Hips)->position(), Vec3(0.2f, 1.7f, 0.3f)),
              1e-4f);
}

// The missing hand keeps its slot as an empty entry, so the bones after it stay paired by index;
// the right foot checks that. A missing bone is not reported as an error.
TEST(Bones, ABoneMissingFromOneSkeletonIsLeftOut) {
    RideWorld world;
    Pair p = buildPair(world, true);
    world.frame();
    EXPECT_FALSE(p.bones->targetBones[4]) << "left hand";
    pose(p);
    world.frame();
    for (HumanBone bone : {HumanBone::LeftLowerArm, HumanBone::RightFoot})
        EXPECT_LT(glm::distance(p.source->bone(bone)->position(), p.target->bone(bone)->position()),
                  1e-4f);
    EXPECT_EQ(world.errorLines(), 0);
}

TEST(Bones, WithoutATargetItSaysSoAndCopiesNothing) {
    RideWorld world;
    world.build([](hr::Engine& e) {
        hr::GameObject& src = e.createObject("Rig");
        src.addComponent<hr::Animator>();
        hr::buildHumanoidSkeleton(e, src);
        src.addComponent<Bones>();
    });
    EXPECT_TRUE(world.logged("Set-up fault: Bones on 'Rig' lacks targetAnimator"));
    // Nothing is checked after this run: it passes if updating without a target does not crash.
    world.run(0.1f);
}

}  // namespace
}  // namespace ride::test
