/*
 * Assembles a horse and its rider as a tree of game objects and wires their components together.
 * The options choose between a horse only to be looked at, which gets animators, body and rider,
 * and a full one, which also gets physics, sound, an input source and a controller. The body is
 * built before the controller, because building it yields the rider's animator that the controller
 * needs. horsePrefab wraps the same build for later use.
 */
#include "scenes/ride/HorseModel.h"

#include "game/GameKeys.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Humanoid.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "ride/AIInputs.h"
#include "ride/Bones.h"
#include "ride/CustomHorseController.h"
#include "ride/Ground.h"
#include "ride/UserInputs.h"
#include "scenes/models/HorseFigure.h"
#include "scenes/models/RiderFigure.h"
#include "scenes/ride/RaceAnimationSync.h"
#include "scenes/ride/StirrupFeet.h"

namespace ride {

namespace {

using hr::Vec3;

// Creates a named child at a position given in the parent's frame.
hr::GameObject& part(hr::Engine& e, const char* name, hr::GameObject& parent, Vec3 at) {
    hr::GameObject& o = e.createObject(name, &parent);
    o.setLocalPosition(at);
    return o;
}

// The rider: a rig posed by the rider's clips, and the visible rider that
// copies it bone by bone (so a level may swap the visible one).
hr::Animator& buildRider(hr::Engine& e, hr::GameObject& seat, const RideAnimations& a, int outfit) {
    // The rig and the visible rider sit at the same offset from the seat; change both together, or
    // the two figures part.
    hr::GameObject& rig = part(e, "RiderRig", seat, {0.0f, 0.08f, 0.0f});
    auto* rigAnimator = rig.addComponent<hr::Animator>();
    rigAnimator->controller = a.rider;
    hr::buildHumanoidSkeleton(e, rig);
    rig.addComponent<StirrupFeet>();

    hr::GameObject& rider = hr::models::buildRider(e, seat, "Rider", outfit);
    rider.setLocalPosition({0.0f, 0.08f, 0.0f});
    auto* riderAnimator = rider.addComponent<hr::Animator>();

    auto* bones = rig.addComponent<Bones>();
    // Only the rig's animator is given a controller. The visible rider's is the target of Bones,
    // so whoever drives the rider must use the rig's animator, which is the one returned.
    bones->targetAnimator = riderAnimator->ref<hr::Animator>();
    return *rigAnimator;
}

// Hands back the rig's animator through riderAnimator, for look-only horses as well, and returns
// the body rather than the root.
hr::GameObject& buildBody(hr::Engine& e, hr::GameObject& root, const RideAnimations& a,
                          const HorseOptions& o, hr::Animator*& riderAnimator) {
    const hr::models::HorseBodyParts parts =
        hr::models::buildHorseBody(e, root, hr::models::horseMaterials(o.coat));
    // The torso is what a crash trigger must meet, and what the leap lifts over it.
    if (!o.lookOnly) {
        // This box belongs to the torso, apart from the legs' box on the root, and only the
        // player's torso gets the collider tag. A look-only horse has neither box.
        auto* hitBox = parts.torso->addComponent<hr::BoxCollider>();
        hitBox->size = horse::kTorsoSize;
        if (o.player)
            parts.torso->setTag(std::string(GameTags::PlayerCollider));
    }
    riderAnimator = &buildRider(e, *parts.seat, a, o.outfit);
    return *parts.body;
}

}  // namespace

hr::GameObject& buildHorse(hr::Engine& e, const RideAnimations& a, const HorseOptions& o) {
    hr::GameObject& root = e.createObject(o.name);
    root.setLayer(hr::Layers::kPlayer);
    // Returns before any physics, sound or input is added, and drops the rider's animator, as
    // there is no controller to take it.
    if (o.lookOnly) {
        root.addComponent<hr::Animator>()->controller = a.horse;
        hr::Animator* riderAnimator = nullptr;
        buildBody(e, root, a, o, riderAnimator);
        return root;
    }
    if (o.player)
        root.setTag(std::string(GameTags::PlayerHorse));
    root.addComponent<hr::Rigidbody>();
    // The legs stand on the terrain; the torso above them carries the hit box.
    auto* legs = root.addComponent<hr::BoxCollider>();
    legs->size = {0.5f, horse::kHipHeight, 1.4f};
    // Centred at half its height, the box reaches from the root's origin up to the hips: a height
    // of 1 would be centred at 0.5 and span 0 to 1.
    legs->center = {0.0f, horse::kHipHeight * 0.5f, 0.0f};
    auto* hooves = root.addComponent<hr::AudioSource>();
    hooves->clip = "hooves";
    hooves->loop = true;
    hooves->playOnAwake = true;
    auto* animator = root.addComponent<hr::Animator>();
    animator->controller = a.horse;

    // Null until buildBody fills it. It is dereferenced unchecked when the controller is wired, so
    // that call has to come first.
    hr::Animator* riderAnimator = nullptr;
    buildBody(e, root, a, o, riderAnimator);
    hr::GameObject& running = part(e, "RunningSound", root, Vec3{0.0f});
    auto* runningSound = running.addComponent<hr::AudioSource>();
    runningSound->clip = "running";
    runningSound->loop = true;
    runningSound->playOnAwake = true;
    // Silent until the racing horse switches it on by the sound setting.
    runningSound->setEnabled(false);

    // A full horse gets exactly one input source: the player's, told whether the app is mobile at
    // the time of building, or the computer's.
    if (o.player) {
        root.addComponent<UserInputs>()->isMobile = e.app().isMobile;
    } else {
        root.addComponent<AIInputs>();
    }
    auto* controller = root.addComponent<CustomHorseController>();
    controller->riderAnimator = riderAnimator->ref<hr::Animator>();
    controller->HorseRunningSound = runningSound->ref<hr::AudioSource>();
    root.addComponent<Ground>();
    // Added after the controller because it takes a reference to it.
    root.addComponent<RaceAnimationSync>()->horse = controller->ref<CustomHorseController>();
    return root;
}

// The closure owns its animations and options, so the caller's may go away. It passes them on
// unchanged, and each call builds another horse from the same settings.
hr::Prefab horsePrefab(RideAnimations animations, HorseOptions options) {
    return [animations = std::move(animations),
            options = std::move(options)](hr::Engine& e) -> hr::GameObject& {
        return buildHorse(e, animations, options);
    };
}

}  // namespace ride
