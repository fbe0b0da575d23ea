// Inside of PhysicsWorld; included only by this module's .cpp files, the one
// place where Bullet's types are seen.
//
// How scene objects map onto Bullet:
//   - a Rigidbody is a btRigidBody whose shape is a compound: one child per
//     solid collider on its object or below it (down to the next Rigidbody),
//     posed relative to the body's object, so a child moved by an animation
//     moves its part of the body;
//   - every other collider is a collision object of its own: a solid one
//     without a body is a static obstacle; a trigger is a contact-less object,
//     static when it has no body and otherwise a kinematic "follower" that the
//     world puts where its object stands after every step.
// Triggers never go through Bullet's solver: the dispatcher skips every pair
// that involves one, and after the step the world asks Bullet for the exact
// overlaps of the broadphase's trigger pairs (see WorldTriggers.cpp).
// Static objects are moved only when their object was moved by code, which is
// found by comparing each collider's pose with the one last given to Bullet.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hr::physics {

// Broadphase groups. Rays carry their own group, which every mask lets in.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupMoving = 2;
inline constexpr int kGroupRay = 4;
inline constexpr int kMaskStatic = kGroupMoving | kGroupRay;  // statics never meet statics
inline constexpr int kMaskMoving = kGroupStatic | kGroupMoving | kGroupRay;

// What a btCollisionObject's user index says its user pointer is.
inline constexpr int kUserCollider = 1;
inline constexpr int kUserBody = 2;

struct BodyEntry;

// A world transform without shear, composed the way the engine composes
// parent and child.
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

struct ColliderEntry {
    enum class Role { Unbuilt, Static, Follower, Child };

    Collider* collider = nullptr;
    std::uint64_t id = 0;  // registration order: the sort key of overlaps
    bool alive = true;
    Role role = Role::Unbuilt;
    BodyEntry* body = nullptr;  // Follower, Child
    int childIndex = -1;        // Child: index in the body's compound

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static, Follower
    ColliderShape builtShape;
    Vec3 builtScale{1.0f};
    // The pose last given to Bullet, as the object's (builtPose, builtCenter)
    // and as Bullet's: world space for an object of its own, relative to the
    // body's object for a compound child.
    Pose builtPose;
    Vec3 builtCenter{0.0f};
    btTransform builtTransform = btTransform::getIdentity();
    // Ancestors walked to compose the pose; a change means a reparenting.
    std::vector<const GameObject*> chain;
};

struct BodyEntry {
    Rigidbody* rigidbody = nullptr;
    int serial = 0;  // non-zero; tags the body's own objects so they never pair
    bool kinematic = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> children;  // by compound index
    bool childrenDirty = true;
    Vec3 lastPosition{0.0f};  // object's world pose as last given to or taken from Bullet
    Quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 lastScale{1.0f};
};

// One overlap of this step: ids in ascending order.
struct Overlap {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    ColliderEntry* a = nullptr;  // entry of low
    ColliderEntry* b = nullptr;  // entry of high
    bool aTrigger = false, bTrigger = false;
    bool aBody = false, bBody = false;  // belongs to a Rigidbody
    bool operator<(const Overlap& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool sameKey(const Overlap& o) const { return low == o.low && high == o.high; }
};

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

Pose composeUpTo(const GameObject& object, const GameObject* stop,
                 std::vector<const GameObject*>& chain, bool& chainChanged);
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& shape, const Vec3& scale);
btTransform shapeTransform(const Pose& pose, const Vec3& center);
btTransform childTransform(const Pose& rel, const Vec3& center, const Vec3& bodyScale);
bool sameShape(const ColliderShape& a, const ColliderShape& b);
bool samePose(const Pose& a, const Pose& b);

}  // namespace hr::physics

namespace hr {

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Set-up of entries.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);

    // The step.
    void sync();
    void rebindAll();
    void build(physics::ColliderEntry& e);
    void unbuild(physics::ColliderEntry& e, bool rebuildItsBody = true);
    void rebuildBody(physics::BodyEntry& b);
    void syncBody(physics::BodyEntry& b);
    void syncChildren(physics::BodyEntry& b);
    void syncOwnObject(physics::ColliderEntry& e);
    void applyVelocities();
    void writeBack();
    void collectOverlaps();
    void dispatchEnters();
    void compact();

    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 LayerMask mask, TriggerQuery triggers);

    physics::BodyEntry* bodyFor(const Collider& c) const;

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    PhysicsWorld* owner = nullptr;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<physics::ColliderEntry>> colliders;  // registration order
    std::vector<std::unique_ptr<physics::BodyEntry>> bodies;
    std::uint64_t nextId = 1;
    int nextSerial = 1;
    bool needsRebind = false;  // bodies came or went, or an object changed parents
    bool hasUnbuilt = false;
    bool hasDead = false;
    bool dispatching = false;

    std::vector<physics::Overlap> overlaps;      // this step, sorted
    std::vector<physics::Overlap> lastOverlaps;  // the step before, sorted
    std::vector<physics::Overlap> enters;
};

}  // namespace hr
