/*
 * Builds a rider's skeleton as a tree of game objects and keeps the table that finds each object
 * by its bone. A bone's enum value is the index into both the name table and the reference table,
 * so enum and tables must keep the same order. buildHumanoidSkeleton works outward from the hips:
 * each joint is created under its parent, placed by a local offset and entered in the table in one
 * step, so a parent has to exist before its children.
 */
#include "platform/animation/Humanoid.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr {

const std::array<HumanBone, kBodyBoneCount>& bodyBones() {
    static constexpr std::array<HumanBone, kBodyBoneCount> kBones = {
        HumanBone::Hips,          HumanBone::Spine,     HumanBone::LeftUpperArm,
        HumanBone::LeftLowerArm,  HumanBone::LeftHand,  HumanBone::RightUpperArm,
        HumanBone::RightLowerArm, HumanBone::RightHand, HumanBone::LeftUpperLeg,
        HumanBone::LeftLowerLeg,  HumanBone::LeftFoot,  HumanBone::RightUpperLeg,
        HumanBone::RightLowerLeg, HumanBone::RightFoot,
    };
    return kBones;
}

std::string_view humanBoneName(HumanBone bone) {
    // In enum order, not tree order: Chest has index 14, after RightFoot. A bone inserted into the
    // enum but not here would shift the later names.
    static constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
        "Hips",          "Spine",         "LeftUpperArm",  "LeftLowerArm",  "LeftHand",
        "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",  "LeftLowerLeg",
        "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",     "Chest",
        "Neck",          "Head",          "LeftShoulder",  "RightShoulder",
    };
    auto index = static_cast<std::size_t>(bone);
    // A value outside the enum gives an empty name instead of reading past the table.
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

void Humanoid::describe(TypeBuilder<Humanoid>&) {}

GameObject* Humanoid::bone(HumanBone bone) const {
    auto index = static_cast<std::size_t>(bone);
    return index < bones_.size() ? bones_[index].get() : nullptr;
}

void Humanoid::setBone(HumanBone bone, GameObject* object) {
    auto index = static_cast<std::size_t>(bone);
    // A null object clears the entry; a bone outside the table is ignored.
    if (index < bones_.size())
        bones_[index] = object ? object->ref() : Ref<GameObject>{};
}

namespace {

struct Builder {
    Engine& engine;
    Humanoid& humanoid;

    GameObject& add(HumanBone bone, GameObject& parent, const Vec3& offset) {
        GameObject& o = engine.createObject(std::string(humanBoneName(bone)), &parent);
        o.setLocalPosition(offset);
        humanoid.setBone(bone, &o);
        return o;
    }

    // side: -1 left (toward -x), +1 right.
    void arm(GameObject& chest, float side, const HumanoidProportions& p, HumanBone shoulder,
             HumanBone upper, HumanBone lower, HumanBone hand) {
        // Half the shoulder width is split between two joints: with 0.36 the shoulder sits 0.09
        // from the middle and the upper arm another 0.09, so the two upper arms start 0.36 apart.
        GameObject& s = add(shoulder, chest, {side * p.shoulderWidth * 0.25f, p.chest * 0.85f, 0});
        GameObject& u = add(upper, s, {side * p.shoulderWidth * 0.25f, 0, 0});
        // Elbows down and forward, hands forward to the reins.
        GameObject& l = add(lower, u, {0, -p.upperArm * 0.8f, p.upperArm * 0.6f});
        // The factors of an offset form a direction of about unit length (0.2 and 0.98 here, 0.8
        // and 0.6 for the elbow), so the pose bends the arm without changing its bone lengths.
        add(hand, l, {0, -p.lowerArm * 0.2f, p.lowerArm * 0.98f});
    }

    void leg(GameObject& hips, float side, const HumanoidProportions& p, HumanBone upper,
             HumanBone lower, HumanBone foot) {
        GameObject& u = add(upper, hips, {side * p.hipWidth * 0.5f, -0.05f, 0});
        // Thighs forward and apart around the horse's barrel, shins hanging down.
        GameObject& l =
            add(lower, u, {side * p.upperLeg * 0.3f, -p.upperLeg * 0.45f, p.upperLeg * 0.84f});
        // The negative z puts the foot slightly behind the knee.
        add(foot, l, {0, -p.lowerLeg * 0.97f, -p.lowerLeg * 0.24f});
    }
};

}  // namespace

Humanoid& buildHumanoidSkeleton(Engine& engine, GameObject& root, const HumanoidProportions& p) {
    Humanoid* humanoid = root.getComponent<Humanoid>();
    // A Humanoid already on root is reused, and all its entries are overwritten below.
    if (!humanoid)
        humanoid = root.addComponent<Humanoid>();
    Builder b{engine, *humanoid};
    GameObject& hips = b.add(HumanBone::Hips, root, {0, 0, 0});
    GameObject& spine = b.add(HumanBone::Spine, hips, {0, p.spine, 0});
    // The spine length counts twice: with the defaults the chest is 0.36 above the hips and the
    // head 0.66.
    GameObject& chest = b.add(HumanBone::Chest, spine, {0, p.spine, 0});
    GameObject& neck = b.add(HumanBone::Neck, chest, {0, p.chest, 0});
    b.add(HumanBone::Head, neck, {0, p.neck, 0});
    b.arm(chest, -1.0f, p, HumanBone::LeftShoulder, HumanBone::LeftUpperArm,
          HumanBone::LeftLowerArm, HumanBone::LeftHand);
    b.arm(chest, 1.0f, p, HumanBone::RightShoulder, HumanBone::RightUpperArm,
          HumanBone::RightLowerArm, HumanBone::RightHand);
    b.leg(hips, -1.0f, p, HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot);
    b.leg(hips, 1.0f, p, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot);
    return *humanoid;
}

}  // namespace hr
