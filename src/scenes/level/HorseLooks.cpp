/*
 * Makes the materials a horse can wear, seats the riders, and holds two components that follow the
 * current choice on every update. buildRiders gives the rig one Bones per added rider and lists
 * them in a ShownRiderPose, which then enables each according to whether its rider is active.
 * MatchCoat works separately, passing the body's material on to the listed parts.
 */
#include "scenes/level/HorseLooks.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "ride/Bones.h"
#include "scenes/models/RiderFigure.h"
#include "scenes/models/Wardrobe.h"

namespace hr::levelscene {

HorseLooks makeHorseLooks() {
    HorseLooks l;
    for (int i = 0; i < models::kCoatCount; ++i) l.coats.push_back(models::makeCoat(i));
    for (int i = 0; i < models::kSaddleCount; ++i) l.saddles.push_back(models::makeSaddle(i));
    for (int i = 0; i < models::kHairCount; ++i) l.hairs.push_back(models::makeHair(i));
    return l;
}

std::vector<Ref<GameObject>> buildRiders(Engine& e, GameObject& horse) {
    std::vector<Ref<GameObject>> riders;
    GameObject* seat = horse.findChild("Body/HorseSeat");
    GameObject* first = seat ? seat->findChild("Rider") : nullptr;
    GameObject* rig = seat ? seat->findChild("RiderRig") : nullptr;
    // Checked before anything is changed, so a horse lacking one of these comes back untouched
    // with an empty list.
    if (!seat || !first || !rig)
        return riders;
    first->setName("Rider0");
    riders.push_back(first->ref());

    auto* shown = rig->addComponent<ShownRiderPose>();
    // A Bones already on the rig joins the list too, so it is switched like those added below.
    if (auto* own = rig->getComponent<Bones>())
        shown->copies.push_back(own->ref<Bones>());
    for (int i = 1; i < models::kOutfitCount; ++i) {
        GameObject& rider = models::buildRider(e, *seat, "Rider" + std::to_string(i), i);
        rider.setLocalPosition(first->localPosition());
        // Must come before the copy is set up, which takes a reference to this Animator.
        rider.addComponent<Animator>();
        auto* copy = rig->addComponent<Bones>();
        copy->targetAnimator = rider.getComponent<Animator>()->ref<Animator>();
        shown->copies.push_back(copy->ref<Bones>());
        riders.push_back(rider.ref());
    }
    return riders;
}

void MatchCoat::update() {
    const MeshRenderer* source = body.get();
    if (!source)
        return;
    for (const Ref<MeshRenderer>& part : parts)
        if (MeshRenderer* r = part.get(); r && r->material != source->material)
            r->material = source->material;
}

void ShownRiderPose::update() {
    for (const Ref<Bones>& copy : copies) {
        Bones* b = copy.get();
        if (!b)
            continue;
        const Animator* target = b->targetAnimator.get();
        // A missing target counts as hidden, and so does a rider whose parent is inactive.
        const bool shown = target && target->gameObject().activeInHierarchy();
        if (b->enabled() != shown)
            b->setEnabled(shown);
    }
}

}  // namespace hr::levelscene
