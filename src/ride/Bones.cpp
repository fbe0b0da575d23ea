#include "ride/Bones.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ride/SetupCheck.h"

namespace {

std::vector<hr::Ref<hr::GameObject>> bodyBonesOf(const hr::Animator* animator) {
    std::vector<hr::Ref<hr::GameObject>> out;
    out.reserve(hr::kBodyBoneCount);
    for (hr::HumanBone bone : hr::bodyBones()) {
        hr::GameObject* o = animator ? animator->getBoneTransform(bone) : nullptr;
        out.push_back(o ? o->ref() : hr::Ref<hr::GameObject>{});
    }
    return out;
}

}  // namespace

void Bones::describe(hr::TypeBuilder<Bones>& t) {
    // After the animators of order 0 have posed the source for this frame.
    t.order(10)
        .field("animator", &Bones::animator)
        .field("targetAnimator", &Bones::targetAnimator)
        .field("bones", &Bones::bones)
        .field("targetBones", &Bones::targetBones);
}

void Bones::awake() {
    ride::checkRequired(*this, {"targetAnimator"},
                        gameObject().getComponent<hr::Animator>() ? "" : "an Animator");
}

void Bones::start() {
    hr::Animator* own = gameObject().getComponent<hr::Animator>();
    animator = own ? own->ref<hr::Animator>() : hr::Ref<hr::Animator>{};
    bones = bodyBonesOf(own);
    targetBones = bodyBonesOf(targetAnimator.get());
}

void Bones::update() {
    const std::size_t n = std::min(bones.size(), targetBones.size());
    for (std::size_t i = 0; i < n; ++i) {
        const hr::GameObject* source = bones[i].get();
        hr::GameObject* target = targetBones[i].get();
        if (!source || !target)
            continue;
        // The rotation goes over as it is: by way of Euler angles it cost
        // more than the rest of the copy and came back a little off.
        target->setPosition(source->position());
        target->setRotation(source->rotation());
        target->setLocalScale(source->localScale());
    }
}
