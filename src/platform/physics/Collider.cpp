/*
 * Ties colliders to the physics world: enabling one adds it, disabling or destroying it takes it
 * out, and shape() hands over its geometry as a value. Removal goes through world_ and is skipped
 * while that is null.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hr {

// The search starts at the collider's own object and climbs the parents, so the nearest enabled
// body wins; a disabled one is passed over.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* body = o->getComponent<Rigidbody>(); body && body->enabled())
            return body;
    return nullptr;
}

// Covers a collider destroyed while world_ is still set.
Collider::~Collider() {
    if (world_)
        world_->removeCollider(*this);
}

void Collider::onEnable() {
    // Without a physics service the collider simply stays unregistered.
    if (PhysicsWorld* world = engine().services().physics)
        world->addCollider(*this);
}

void Collider::onDisable() {
    if (world_)
        world_->removeCollider(*this);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    // The cast turns the inherited member's pointer, a bool Collider::*, into one of BoxCollider,
    // the type this builder describes.
    t.field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger));
}

// Built afresh from the current fields on each call.
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger))
        .field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.field("isTrigger", static_cast<bool CapsuleCollider::*>(&Collider::isTrigger))
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace hr
