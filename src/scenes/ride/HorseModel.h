// The templates of a horse with its rider: the root that moves (rigid body,
// controller, driver, ground contact, sounds, animator), the animated body
// with the named parts a level dresses (HorseBody, HorseSeat, HorseHairs01,
// HorseHairs02, HorseTail, Wings), and the rider: a posed rig whose pose the
// visible rider copies bone by bone.
//
// Layout of a horse named N:
//   N                     Rigidbody, BoxCollider (the legs; tag of N), AudioSource
//                         (hooves), Animator, UserInputs or AIInputs,
//                         CustomHorseController, Ground, RaceAnimationSync
//     Body                the animated body: first child (a respawn re-activates it)
//       HorseBody         torso; BoxCollider tagged "PlayerCollider" on the player
//       HorseNeck/HorseHead, HorseHairs01 (mane), HorseHairs02 (forelock), HorseTail
//       HorseSeat         saddle
//         RiderRig        Animator (the rider's parameters), Humanoid, StirrupFeet, Bones
//         Rider           Animator, Humanoid: the visible rider
//       LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight
//       Wings             inactive; a level shows them on the winged horse
//     RunningSound        AudioSource (the second running sound)
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "scenes/ride/RideAnimations.h"

namespace ride {

struct HorseOptions {
    std::string name = "PlayerHorse";
    // The player's horse: UserInputs and the tags "PlayerHorse" (root) and
    // "PlayerCollider" (torso). Otherwise a computer rider: AIInputs, untagged.
    bool player = true;
    // The look alone (a ghost): the body, the rider and their animators, with
    // nothing that takes part in the ride: no rigid body, colliders, sounds,
    // driver, controller or ground contact.
    bool lookOnly = false;
    // Which of the riders' outfits the visible rider wears, and which of the
    // horses' coats, saddles and manes the horse is built in (Wardrobe.h);
    // the level dresses the player's horse again from the chosen horse.
    int outfit = 0;
    int coat = 0;
};

// Names the parts share with the level's dressing.

// Builds one horse at the origin, facing +z; the caller wires the scene's
// references (HUD, pause panel, waypoints) before the copy wakes.
hr::GameObject& buildHorse(hr::Engine& engine, const RideAnimations& animations,
                           const HorseOptions& options);

// A template for Engine::instantiate.
hr::Prefab horsePrefab(RideAnimations animations, HorseOptions options);

}  // namespace ride
