/*
 * Forwards the public calls to Impl, which holds the Bullet world and the collider and body
 * entries. Adding a component only registers it; the next sync, from step() or syncTransforms(),
 * builds its Bullet objects. The component's world_ guards against double adds and foreign
 * removals.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/WorldImpl.h"

namespace hr {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it.
    for (auto& e : impl_->colliders)
        if (e->alive)
            e->collider->world_ = nullptr;
    for (auto& b : impl_->bodies) b->rigidbody->world_ = nullptr;
}

void PhysicsWorld::step(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f))
        return;
    impl_->compact();
    impl_->sync();
    impl_->applyVelocities();
    // One step of exactly dt: the engine already runs fixed steps.
    impl_->world.stepSimulation(dt, 0, dt);
    // Also moves the bodies' triggers to where their objects now stand, so overlaps are collected
    // at this step's positions.
    impl_->writeBack();
    impl_->collectOverlaps();
    impl_->dispatchEnters();
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           LayerMask mask, TriggerQuery triggers) {
    return impl_->raycast(origin, direction, maxDistance, hit, mask, triggers);
}

void PhysicsWorld::syncTransforms() {
    impl_->sync();
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->gravity = gravity;
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

std::size_t PhysicsWorld::colliderCount() const {
    std::size_t n = 0;
    // A removed collider leaves a dead entry until the next step's compact(), so the vector's size
    // may be too high.
    for (const auto& e : impl_->colliders) n += e->alive ? 1 : 0;
    return n;
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

void PhysicsWorld::addCollider(Collider& collider) {
    if (!collider.world_)
        impl_->add(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.world_ == this)
        impl_->remove(collider);
}

void PhysicsWorld::addBody(Rigidbody& body) {
    if (!body.world_)
        impl_->add(body);
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    if (body.world_ == this)
        impl_->remove(body);
}

}  // namespace hr
