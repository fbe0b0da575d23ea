/*
 * Two probes that run on each physics step share one downward ray cast: one lowers its object
 * toward the terrain, the other logs what kind of surface lies below. The ray starts slightly
 * above the object, so an object standing right on the surface still finds it.
 */
#include "ride/Ground.h"

#include "game/GameKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// Terrain is recognised by the layer's name, as the course's colliders use it.
const int kTerrainLayer = hr::Layers::nameToLayer(GameTags::TerrainLayer);

bool castDown(hr::Engine& engine, const hr::GameObject& object, hr::LayerMask mask,
              hr::RaycastHit& hit) {
    hr::PhysicsWorld* world = engine.services().physics;
    if (!world)
        return false;
    const hr::Vec3 origin = object.position() + hr::Vec3{0.0f, Ground::kProbeLift, 0.0f};
    return world->raycast(origin, -hr::kUp, hr::PhysicsWorld::kUnlimited, hit, mask);
}

}  // namespace

void Ground::fixedUpdate() {
    hr::GameObject& self = gameObject();
    hr::RaycastHit hit;
    if (!castDown(engine(), self, hr::Layers::mask(kTerrainLayer), hit)) {
        difference = 0.0f;
        return;
    }
    // Measured from the object itself, not from the raised ray origin.
    difference = self.position().y - hit.point.y;
    // For an upright object and a 0.02 s step this is 0.036 units, so from 0.5 up it takes 12
    // steps to come within the tolerance. difference keeps the height from before the move.
    if (difference > kTolerance + kHitNoise)
        self.translate(-self.up() * (kSinkRate * time().fixedDeltaTime));
}

void Proh_jump::fixedUpdate() {
    hr::RaycastHit hit;
    if (!castDown(engine(), gameObject(), hr::kAllLayers, hit))
        return;
    const bool terrain =
        hit.gameObject && kTerrainLayer >= 0 && hit.gameObject->layer() == kTerrainLayer;
    engine().log().info(terrain ? "terrain" : "no terrain");
}
