// Humanoid skeletons: a fixed set of body bones mapped to the objects that
// stand for them, so that two skeletons with different names and shapes can
// be matched bone by bone.
#pragma once

#include <array>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {

class Engine;
class GameObject;

// The fourteen body bones come first, in the order a pose copy walks them
// (parents before children); the bones after them move with their parents.
enum class HumanBone {
    Hips,
    Spine,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
};

inline constexpr int kBodyBoneCount = 14;
inline constexpr int kHumanBoneCount = 19;

// The fourteen body bones in order.
const std::array<HumanBone, kBodyBoneCount>& bodyBones();
// A readable name ("LeftUpperArm"), also used for the objects built below.
std::string_view humanBoneName(HumanBone bone);

// Maps bones to objects, usually below this component's object.
class Humanoid final : public Component {
    HR_COMPONENT(Humanoid)

public:
    static void describe(TypeBuilder<Humanoid>& t);

    // The object of a bone; nullptr when the skeleton lacks it or it was destroyed.
    // The engine owns the bones' objects; the Humanoid only watches them.
    GameObject* bone(HumanBone bone) const;
    void setBone(HumanBone bone, GameObject* object);

private:
    std::array<Ref<GameObject>, kHumanBoneCount> bones_{};
};

// Bone lengths in world units of a rider sitting a horse, each from the bone
// to the next one out (spine: hips to spine and spine to chest; chest: chest
// to neck; neck: neck to head); the defaults are an adult of about 1.75.
struct HumanoidProportions {
    float spine = 0.18f;
    float chest = 0.2f;
    float neck = 0.1f;
    float hipWidth = 0.2f;
    float shoulderWidth = 0.36f;
    float upperArm = 0.29f;
    float lowerArm = 0.26f;
    float upperLeg = 0.44f;
    float lowerLeg = 0.43f;
};

// Builds the bone objects below root in a seated pose (hips at root's origin,
// thighs forward and apart, shins hanging down, arms reaching forward to the
// reins), names them by humanBoneName and maps them in a Humanoid on root
// (added if root has none). Returns that Humanoid, owned by root.
Humanoid& buildHumanoidSkeleton(Engine& engine, GameObject& root,
                                const HumanoidProportions& proportions = {});

}  // namespace hr
