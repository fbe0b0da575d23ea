// The horse's body as every screen shows it: lofted shapes hung on the
// objects that the clips move and the level dresses.
//
// Layout below the horse's root:
//   Body                  the animated body: first child (a respawn re-activates it)
//     HorseBody           torso: a barrel with withers and croup
//     HorseNeck           arched neck
//       HorseHairs01      mane
//       HorseHead         head with jaw and muzzle, EarLeft, EarRight
//         HorseHairs02    forelock
//     HorseTail           pivot of the tail; Mesh hangs below it
//     HorseSeat           saddle
//     LegFrontLeft, LegFrontRight, LegBackLeft, LegBackRight
//                         pivots at the hips; Mesh (the leg) and Hoof hang below
//     Wings               WingLeft, WingRight; inactive (a level shows them on horse 7)
//
// Units: world units; the hooves stand at the root's origin, the head
// toward +z. The shapes are built once and shared by every horse.
#pragma once

#include "platform/engine/Math.h"
#include "platform/render/Material.h"

namespace hr {
class Engine;
class GameObject;
}  // namespace hr

namespace hr::models {

// Where the parts stand; the ride's clips and colliders share them.
namespace horse {
inline constexpr float kTorsoHeight = 1.25f;  // centre of the torso above the hooves
inline constexpr Vec3 kTorsoSize{0.6f, 0.6f, 1.6f};
inline constexpr float kHipHeight = 0.95f;  // where the legs hinge
inline constexpr float kLegLength = 0.95f;
inline constexpr float kLegSpreadX = 0.2f;
inline constexpr float kLegSpreadZ = 0.6f;
inline constexpr float kSaddleHeight = 1.58f;
}  // namespace horse

struct HorseMaterials {
    MaterialPtr coat, hair, saddle, hoof, wing;
};

// Horse n of the carousel as the level dresses it: its coat, saddle and mane.
HorseMaterials horseMaterials(int horse);

struct HorseBodyParts {
    GameObject* body = nullptr;
    GameObject* torso = nullptr;
    GameObject* seat = nullptr;
    GameObject* wings = nullptr;
};

// Builds Body and everything below it under root.
HorseBodyParts buildHorseBody(Engine& engine, GameObject& root, const HorseMaterials& looks);

}  // namespace hr::models
