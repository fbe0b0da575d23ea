#include "scenes/level/HorseLooks.h"

#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "ride/Bones.h"

namespace hr::levelscene {

namespace {

struct RiderColours {
    Vec3 shirt;
    Vec3 trim;
    Pattern pattern;
    Vec3 skin;
};

// Rider 0 is the ride's own rider; these are riders 1 … 6.
const RiderColours kRiders[] = {
    {{0.75f, 0.12f, 0.1f}, {0.95f, 0.9f, 0.8f}, Pattern::Stripes, {0.85f, 0.65f, 0.5f}},
    {{0.1f, 0.55f, 0.25f}, {0.9f, 0.85f, 0.2f}, Pattern::Checker, {0.6f, 0.42f, 0.3f}},
    {{0.9f, 0.75f, 0.15f}, {0.2f, 0.2f, 0.2f}, Pattern::Stripes, {0.95f, 0.78f, 0.65f}},
    {{0.45f, 0.2f, 0.6f}, {0.95f, 0.95f, 0.95f}, Pattern::Spots, {0.4f, 0.28f, 0.2f}},
    {{0.95f, 0.95f, 0.95f}, {0.1f, 0.3f, 0.75f}, Pattern::Checker, {0.8f, 0.6f, 0.45f}},
    {{0.1f, 0.1f, 0.12f}, {0.85f, 0.1f, 0.1f}, Pattern::Stripes, {0.7f, 0.5f, 0.38f}},
};

void look(GameObject& o, MeshPtr mesh, MaterialPtr material) {
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
}

GameObject& buildRider(Engine& e, GameObject& seat, const std::string& name, const RiderColours& c,
                       const MeshPtr& torso, const MeshPtr& joint, const MeshPtr& head) {
    GameObject& rider = e.createObject(name, &seat);
    rider.setLocalPosition({0.0f, 0.08f, 0.0f});
    rider.addComponent<Animator>();
    const MaterialPtr shirt = makeMaterial(c.shirt, c.pattern, c.trim, 3.0f);
    const MaterialPtr skin = makeMaterial(c.skin);
    HumanoidProportions build;
    build.shoulderWidth = 0.34f;
    build.hipWidth = 0.19f;
    Humanoid& body = buildHumanoidSkeleton(e, rider, build);
    for (HumanBone bone : bodyBones()) {
        GameObject* b = body.bone(bone);
        if (!b)
            continue;
        const bool trunk = bone == HumanBone::Hips || bone == HumanBone::Spine;
        GameObject& piece = e.createObject("Mesh", b);
        piece.setLocalPosition({0.0f, trunk ? 0.1f : 0.0f, 0.0f});
        look(piece, trunk ? torso : joint, trunk ? shirt : skin);
    }
    if (GameObject* h = body.bone(HumanBone::Head)) {
        GameObject& piece = e.createObject("Mesh", h);
        piece.setLocalPosition({0.0f, 0.1f, 0.0f});
        look(piece, head, skin);
    }
    return rider;
}

}  // namespace

HorseLooks makeHorseLooks() {
    HorseLooks l;
    l.coats = {
        makeMaterial({0.45f, 0.28f, 0.15f}, Pattern::Noise, {0.35f, 0.2f, 0.1f}),        // bay
        makeMaterial({0.08f, 0.07f, 0.07f}, Pattern::Noise, {0.15f, 0.13f, 0.12f}),      // black
        makeMaterial({0.92f, 0.9f, 0.86f}, Pattern::Noise, {0.84f, 0.82f, 0.78f}),       // white
        makeMaterial({0.62f, 0.3f, 0.12f}, Pattern::Noise, {0.55f, 0.25f, 0.1f}),        // chestnut
        makeMaterial({0.6f, 0.6f, 0.62f}, Pattern::Spots, {0.4f, 0.4f, 0.42f}, 6.0f),    // dapple
        makeMaterial({0.85f, 0.7f, 0.4f}, Pattern::Noise, {0.78f, 0.62f, 0.32f}),        // palomino
        makeMaterial({0.95f, 0.95f, 0.93f}, Pattern::Spots, {0.35f, 0.2f, 0.1f}, 3.0f),  // pinto
        makeMaterial({0.96f, 0.96f, 1.0f}, Pattern::Noise, {0.85f, 0.88f, 0.98f}),       // winged
    };
    l.saddles = {
        makeMaterial({0.5f, 0.1f, 0.08f}, Pattern::Stripes, {0.8f, 0.7f, 0.3f}),
        makeMaterial({0.85f, 0.75f, 0.95f}, Pattern::Checker, {0.55f, 0.45f, 0.8f}),
        makeMaterial({0.15f, 0.25f, 0.55f}, Pattern::Stripes, {0.9f, 0.9f, 0.9f}),
    };
    l.hairs = {
        makeMaterial({0.12f, 0.09f, 0.07f}),
        makeMaterial({0.97f, 0.97f, 1.0f}, Pattern::Stripes, {0.85f, 0.85f, 0.95f}),
    };
    return l;
}

std::vector<Ref<GameObject>> buildRiders(Engine& e, GameObject& horse) {
    std::vector<Ref<GameObject>> riders;
    GameObject* seat = horse.findChild("Body/HorseSeat");
    GameObject* first = seat ? seat->findChild("Rider") : nullptr;
    GameObject* rig = seat ? seat->findChild("RiderRig") : nullptr;
    if (!seat || !first || !rig)
        return riders;
    first->setName("Rider0");
    riders.push_back(first->ref());

    const MeshPtr torso = makeBox({0.3f, 0.22f, 0.18f});
    const MeshPtr joint = makeSphere(0.06f, 8, 6);
    const MeshPtr head = makeSphere(0.11f, 12, 8);
    auto* shown = rig->addComponent<ShownRiderPose>();
    if (auto* own = rig->getComponent<Bones>())
        shown->copies.push_back(own->ref<Bones>());
    for (std::size_t i = 0; i < std::size(kRiders); ++i) {
        GameObject& rider =
            buildRider(e, *seat, "Rider" + std::to_string(i + 1), kRiders[i], torso, joint, head);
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
        const bool shown = target && target->gameObject().activeInHierarchy();
        if (b->enabled() != shown)
            b->setEnabled(shown);
    }
}

}  // namespace hr::levelscene
