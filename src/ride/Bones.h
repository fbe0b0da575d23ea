// Makes one humanoid skeleton copy the pose of another every frame: the
// fourteen body bones of the target take the source bones' world positions,
// world rotations and local scales, parents first, so each target bone ends
// where its source bone is whatever the two bodies' proportions. The other
// bones (chest, neck, head, shoulders) follow their parents.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"

namespace hr {
class Animator;
}

class Bones : public hr::Component {
    HR_COMPONENT(Bones)
public:
    static void describe(hr::TypeBuilder<Bones>& t);

    hr::Ref<hr::Animator> animator;        // the source, on this object
    hr::Ref<hr::Animator> targetAnimator;  // set in the scene
    // Fourteen entries each, in body-bone order; empty where a skeleton lacks the bone.
    std::vector<hr::Ref<hr::GameObject>> bones;
    std::vector<hr::Ref<hr::GameObject>> targetBones;

    void awake() override;
    void start() override;
    void update() override;
};
