#include "scenes/ride/HorseModel.h"

#include "game/GameKeys.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "ride/AIInputs.h"
#include "ride/Bones.h"
#include "ride/CustomHorseController.h"
#include "ride/Ground.h"
#include "ride/UserInputs.h"
#include "scenes/ride/RaceAnimationSync.h"

namespace ride {

namespace {

using hr::Vec3;

struct Looks {
    hr::MaterialPtr coat =
        hr::makeMaterial({0.45f, 0.28f, 0.15f}, hr::Pattern::Noise, {0.35f, 0.2f, 0.1f});
    hr::MaterialPtr hair = hr::makeMaterial({0.12f, 0.09f, 0.07f});
    hr::MaterialPtr saddle =
        hr::makeMaterial({0.5f, 0.1f, 0.08f}, hr::Pattern::Stripes, {0.8f, 0.7f, 0.3f});
    hr::MaterialPtr hoof = hr::makeMaterial({0.15f, 0.15f, 0.15f});
    hr::MaterialPtr wing = hr::makeMaterial({0.95f, 0.95f, 1.0f});
    hr::MaterialPtr skin = hr::makeMaterial({0.85f, 0.65f, 0.5f});
    hr::MaterialPtr cloth = hr::makeMaterial({0.15f, 0.3f, 0.6f});
};

// The horse's shapes, lofted along its spine, neck and legs: a barrel with
// withers and croup, an arched neck, a head narrowing to the muzzle, legs
// that thin from the forearm to the fetlock above a hoof. Built once and
// shared by every horse, since the carousel shows eight of them.
struct HorseMeshes {
    hr::MeshPtr torso, neck, head, ear, leg, hoof, tail, mane, forelock, saddle;
};

hr::MeshPtr loft(std::initializer_list<hr::LoftSection> sections, int segments = 16) {
    return hr::makeLoft(std::vector<hr::LoftSection>(sections), segments);
}

HorseMeshes buildHorseMeshes() {
    HorseMeshes m;
    // Torso frame: centre of the old box, z forward; 1.6 long, 0.6 deep.
    m.torso = loft({{{0, 0.06f, -0.86f}, 0.1f, 0.12f},
                    {{0, 0.06f, -0.76f}, 0.24f, 0.25f},
                    {{0, 0.04f, -0.5f}, 0.3f, 0.3f},
                    {{0, -0.02f, -0.1f}, 0.31f, 0.31f},
                    {{0, 0.02f, 0.3f}, 0.29f, 0.32f},
                    {{0, 0.04f, 0.62f}, 0.25f, 0.3f},
                    {{0, 0.02f, 0.8f}, 0.16f, 0.2f},
                    {{0, 0.0f, 0.86f}, 0.06f, 0.08f}},
                   20);
    // Neck frame: z up the neck; deep where it meets the chest, the crest arched.
    m.neck = loft({{{0, -0.06f, -0.42f}, 0.17f, 0.28f},
                   {{0, 0.0f, -0.15f}, 0.14f, 0.22f},
                   {{0, 0.03f, 0.15f}, 0.11f, 0.17f},
                   {{0, 0.02f, 0.42f}, 0.1f, 0.14f},
                   {{0, 0.0f, 0.5f}, 0.06f, 0.08f}});
    // Head frame: z from the poll to the nose; the jaw deep, the muzzle rounded.
    m.head = loft({{{0, 0.0f, -0.3f}, 0.06f, 0.08f},
                   {{0, -0.02f, -0.24f}, 0.12f, 0.16f},
                   {{0, 0.0f, -0.05f}, 0.11f, 0.12f},
                   {{0, 0.0f, 0.15f}, 0.085f, 0.095f},
                   {{0, -0.01f, 0.28f}, 0.09f, 0.095f},
                   {{0, -0.01f, 0.34f}, 0.05f, 0.05f}});
    m.ear = loft({{{0, 0, 0}, 0.03f, 0.02f},
                  {{0, 0.07f, 0}, 0.028f, 0.015f},
                  {{0, 0.12f, 0}, 0.004f, 0.004f}},
                 8);
    // Legs hang from the hip pivot: forearm, knee, cannon, fetlock, pastern.
    const float l = horse::kLegLength;
    m.leg = loft({{{0, 0.12f, 0}, 0.1f, 0.13f},
                  {{0, -0.15f, 0}, 0.08f, 0.1f},
                  {{0, -0.4f * l, 0}, 0.055f, 0.065f},
                  {{0, -0.47f * l, 0}, 0.062f, 0.07f},
                  {{0, -0.55f * l, 0}, 0.045f, 0.05f},
                  {{0, -0.82f * l, 0}, 0.042f, 0.048f},
                  {{0, -0.87f * l, 0}, 0.052f, 0.055f},
                  {{0, -0.91f * l, 0}, 0.048f, 0.05f}},
                 12);
    m.hoof = loft({{{0, -0.9f * l, 0.005f}, 0.052f, 0.055f}, {{0, -l, 0.02f}, 0.065f, 0.075f}}, 12);
    m.tail = loft({{{0, 0.02f, 0}, 0.05f, 0.05f},
                   {{0, -0.25f, -0.04f}, 0.07f, 0.06f},
                   {{0, -0.55f, -0.06f}, 0.09f, 0.06f},
                   {{0, -0.72f, -0.06f}, 0.03f, 0.03f}},
                  10);
    m.mane = loft({{{0, 0.0f, -0.42f}, 0.03f, 0.06f},
                   {{0, 0.03f, -0.1f}, 0.04f, 0.09f},
                   {{0, 0.02f, 0.2f}, 0.035f, 0.08f},
                   {{0, 0.0f, 0.42f}, 0.02f, 0.04f}},
                  8);
    m.forelock = loft({{{0, 0.0f, -0.08f}, 0.05f, 0.03f}, {{0, -0.02f, 0.1f}, 0.03f, 0.02f}}, 8);
    m.saddle = loft({{{0, 0.03f, -0.27f}, 0.2f, 0.05f},
                     {{0, 0.0f, -0.15f}, 0.33f, 0.05f},
                     {{0, -0.01f, 0.1f}, 0.33f, 0.05f},
                     {{0, 0.03f, 0.25f}, 0.18f, 0.06f}},
                    16);
    return m;
}

const HorseMeshes& horseMeshes() {
    static const HorseMeshes meshes = buildHorseMeshes();
    return meshes;
}

hr::GameObject& part(hr::Engine& e, const char* name, hr::GameObject& parent, Vec3 at) {
    hr::GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(at);
    return o;
}

void look(hr::GameObject& o, hr::MeshPtr mesh, hr::MaterialPtr material) {
    auto* r = o.addComponent<hr::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
}

// A part whose look hangs below its pivot (legs, the tail): the pivot turns,
// the piece follows.
void hangingPiece(hr::Engine& e, hr::GameObject& pivot, hr::MeshPtr mesh, hr::MaterialPtr m) {
    look(part(e, "Mesh", pivot, Vec3{0.0f}), std::move(mesh), std::move(m));
}

void buildLegs(hr::Engine& e, hr::GameObject& body, const Looks& l) {
    using namespace horse;
    struct Leg {
        const char* name;
        float x, z;
    };
    const Leg legs[] = {{"LegFrontLeft", -kLegSpreadX, kLegSpreadZ},
                        {"LegFrontRight", kLegSpreadX, kLegSpreadZ},
                        {"LegBackLeft", -kLegSpreadX, -kLegSpreadZ},
                        {"LegBackRight", kLegSpreadX, -kLegSpreadZ}};
    for (const Leg& leg : legs) {
        hr::GameObject& pivot = part(e, leg.name, body, {leg.x, kHipHeight, leg.z});
        hangingPiece(e, pivot, horseMeshes().leg, l.coat);
        look(part(e, "Hoof", pivot, Vec3{0.0f}), horseMeshes().hoof, l.hoof);
    }
}

void buildHead(hr::Engine& e, hr::GameObject& body, const Looks& l) {
    using namespace horse;
    hr::GameObject& neck = part(e, "HorseNeck", body, {0.0f, kTorsoHeight + 0.2f, 0.75f});
    neck.setLocalEulerAngles({-35.0f, 0.0f, 0.0f});
    const HorseMeshes& m = horseMeshes();
    look(neck, m.neck, l.coat);
    hr::GameObject& head = part(e, "HorseHead", neck, {0.0f, 0.1f, 0.5f});
    head.setLocalEulerAngles({60.0f, 0.0f, 0.0f});
    look(head, m.head, l.coat);
    for (float side : {-1.0f, 1.0f}) {
        hr::GameObject& ear =
            part(e, side < 0 ? "EarLeft" : "EarRight", head, {side * 0.06f, 0.12f, -0.2f});
        ear.setLocalEulerAngles({-20.0f, 0.0f, side * -15.0f});
        look(ear, m.ear, l.coat);
    }
    hr::GameObject& mane = part(e, "HorseHairs01", neck, {0.0f, 0.2f, -0.05f});
    look(mane, m.mane, l.hair);
    hr::GameObject& forelock = part(e, "HorseHairs02", head, {0.0f, 0.15f, -0.2f});
    look(forelock, m.forelock, l.hair);
}

void buildWings(hr::Engine& e, hr::GameObject& body, const Looks& l) {
    using namespace horse;
    hr::GameObject& wings = part(e, "Wings", body, {0.0f, kTorsoHeight + 0.25f, 0.2f});
    for (float side : {-1.0f, 1.0f}) {
        hr::GameObject& w =
            part(e, side < 0 ? "WingLeft" : "WingRight", wings, {side * 0.6f, 0, 0});
        w.setLocalEulerAngles({0.0f, 0.0f, side * -20.0f});
        look(w, hr::makeBox({1.0f, 0.05f, 0.5f}), l.wing);
    }
    wings.setActive(false);
}

// The rider: a rig posed by the rider's clips, and the visible rider that
// copies it bone by bone (so a level may swap the visible one).
hr::Animator& buildRider(hr::Engine& e, hr::GameObject& seat, const RideAnimations& a,
                         const Looks& l) {
    hr::GameObject& rig = part(e, "RiderRig", seat, {0.0f, 0.08f, 0.0f});
    auto* rigAnimator = rig.addComponent<hr::Animator>();
    rigAnimator->controller = a.rider;
    hr::buildHumanoidSkeleton(e, rig);

    hr::GameObject& rider = part(e, "Rider", seat, {0.0f, 0.08f, 0.0f});
    auto* riderAnimator = rider.addComponent<hr::Animator>();
    hr::HumanoidProportions slim;
    slim.shoulderWidth = 0.32f;
    slim.hipWidth = 0.18f;
    hr::Humanoid& body = hr::buildHumanoidSkeleton(e, rider, slim);
    for (hr::HumanBone bone : hr::bodyBones()) {
        hr::GameObject* b = body.bone(bone);
        if (!b)
            continue;
        const bool torso = bone == hr::HumanBone::Hips || bone == hr::HumanBone::Spine;
        hr::GameObject& piece = part(e, "Mesh", *b, {0.0f, torso ? 0.1f : 0.0f, 0.0f});
        look(piece, torso ? hr::makeBox({0.3f, 0.22f, 0.18f}) : hr::makeSphere(0.06f, 8, 6),
             torso ? l.cloth : l.skin);
    }
    if (hr::GameObject* head = body.bone(hr::HumanBone::Head))
        look(part(e, "Mesh", *head, {0.0f, 0.1f, 0.0f}), hr::makeSphere(0.11f, 12, 8), l.skin);

    auto* bones = rig.addComponent<Bones>();
    bones->targetAnimator = riderAnimator->ref<hr::Animator>();
    return *rigAnimator;
}

hr::GameObject& buildBody(hr::Engine& e, hr::GameObject& root, const RideAnimations& a,
                          const HorseOptions& o, hr::Animator*& riderAnimator) {
    using namespace horse;
    const Looks looks;
    hr::GameObject& body = part(e, "Body", root, Vec3{0.0f});
    hr::GameObject& torso = part(e, "HorseBody", body, {0.0f, kTorsoHeight, 0.0f});
    look(torso, horseMeshes().torso, looks.coat);
    // The torso is what a crash trigger must meet, and what the leap lifts over it.
    auto* hitBox = torso.addComponent<hr::BoxCollider>();
    hitBox->size = kTorsoSize;
    if (o.player)
        torso.setTag(std::string(GameTags::PlayerCollider));

    buildHead(e, body, looks);
    hr::GameObject& tail = part(e, "HorseTail", body, {0.0f, kTorsoHeight + 0.15f, -0.82f});
    hangingPiece(e, tail, horseMeshes().tail, looks.hair);
    hr::GameObject& seat = part(e, "HorseSeat", body, {0.0f, kSaddleHeight, -0.05f});
    look(seat, horseMeshes().saddle, looks.saddle);
    riderAnimator = &buildRider(e, seat, a, looks);
    buildLegs(e, body, looks);
    buildWings(e, body, looks);
    return body;
}

}  // namespace

hr::GameObject& buildHorse(hr::Engine& e, const RideAnimations& a, const HorseOptions& o) {
    hr::GameObject& root = e.createObject(o.name);
    root.setLayer(hr::Layers::kPlayer);
    if (o.player)
        root.setTag(std::string(GameTags::PlayerHorse));
    root.addComponent<hr::Rigidbody>();
    // The legs stand on the terrain; the torso above them carries the hit box.
    auto* legs = root.addComponent<hr::BoxCollider>();
    legs->size = {0.5f, horse::kHipHeight, 1.4f};
    legs->center = {0.0f, horse::kHipHeight * 0.5f, 0.0f};
    auto* hooves = root.addComponent<hr::AudioSource>();
    hooves->clip = "hooves";
    hooves->loop = true;
    hooves->playOnAwake = true;
    auto* animator = root.addComponent<hr::Animator>();
    animator->controller = a.horse;

    hr::Animator* riderAnimator = nullptr;
    buildBody(e, root, a, o, riderAnimator);
    hr::GameObject& running = part(e, "RunningSound", root, Vec3{0.0f});
    auto* runningSound = running.addComponent<hr::AudioSource>();
    runningSound->clip = "running";
    runningSound->loop = true;
    runningSound->playOnAwake = true;
    // Silent until the racing horse switches it on by the sound setting.
    runningSound->setEnabled(false);

    if (o.player) {
        root.addComponent<UserInputs>()->isMobile = e.app().isMobile;
    } else {
        root.addComponent<AIInputs>();
    }
    auto* controller = root.addComponent<CustomHorseController>();
    controller->riderAnimator = riderAnimator->ref<hr::Animator>();
    controller->HorseRunningSound = runningSound->ref<hr::AudioSource>();
    root.addComponent<Ground>();
    root.addComponent<RaceAnimationSync>()->horse = controller->ref<CustomHorseController>();
    return root;
}

hr::Prefab horsePrefab(RideAnimations animations, HorseOptions options) {
    return [animations = std::move(animations),
            options = std::move(options)](hr::Engine& e) -> hr::GameObject& {
        return buildHorse(e, animations, options);
    };
}

}  // namespace ride
