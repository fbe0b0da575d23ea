/*
 * Enters a body into its engine's physics world on enable and withdraws it on disable or
 * destruction.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace hr {

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("isKinematic", &Rigidbody::isKinematic).field("useGravity", &Rigidbody::useGravity);
}

Rigidbody::~Rigidbody() {
    // Already null if onDisable() ran or the world went first.
    if (world_)
        world_->removeBody(*this);
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* world = engine().services().physics)
        world->addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_)
        world_->removeBody(*this);
}

}  // namespace hr
