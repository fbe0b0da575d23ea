#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hr {

// Placeholder until the Bullet-backed world lands: holds nothing, hits nothing.
struct PhysicsWorld::Impl {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float) {}
bool PhysicsWorld::raycast(Vec3, Vec3, float, RaycastHit&, LayerMask, TriggerQuery) {
    return false;
}
void PhysicsWorld::syncTransforms() {}
void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
}
Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}
std::size_t PhysicsWorld::colliderCount() const {
    return 0;
}
std::size_t PhysicsWorld::bodyCount() const {
    return 0;
}
void PhysicsWorld::addCollider(Collider&) {}
void PhysicsWorld::removeCollider(Collider&) {}
void PhysicsWorld::addBody(Rigidbody&) {}
void PhysicsWorld::removeBody(Rigidbody&) {}

}  // namespace hr
