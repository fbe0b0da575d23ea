// The physics world of one engine: rigid bodies, solid contacts, trigger
// events and ray casts, with Bullet inside.
//
// The program creates one world per engine, sets engine.services().physics =
// &world and engine.setPhysics(&world), before the first scene is built:
// colliders and bodies join the world of their engine's services when they are
// enabled, so a component enabled while no world is set stays out of physics.
// The world must outlive nothing in particular: when it goes first, the
// components it knew simply drop out, and when they go first they leave it.
//
// Everything runs on the engine's main thread.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"

namespace hr {

class Collider;
class GameObject;
class Rigidbody;

// The first thing a ray met. The pointers stay valid until the end of the frame.
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's own object
    Vec3 point{0.0f};                  // world units
    Vec3 normal{0.0f};                 // unit length, world space
    float distance = 0.0f;             // world units from the ray's origin
};

// Whether ray casts may hit trigger colliders.
enum class TriggerQuery { Ignore, Collide };

class PhysicsWorld final : public PhysicsStepper {
public:
    // Ray length for "unlimited"; longer rays lose precision in float.
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    static constexpr float kMaxRayDistance = 10000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of dt scaled seconds (the engine calls it after the
    // fixedUpdate() callbacks): objects moved by code carry their colliders,
    // bodies move by their velocity and meet solid colliders, each body's
    // object gets its new world position and its Rigidbody the velocity left
    // after contacts. Then, for every pair of colliders that began to overlap
    // in this step, at least one a trigger and at least one part of a body,
    // in the order the colliders were created:
    //   - each trigger's object: onTriggerEnter(the other collider);
    //   - the other collider's object, when it is not a trigger but belongs
    //     to a Rigidbody: onTriggerEnter(the trigger).
    // Every enabled component of that object hears it. Callbacks may move,
    // disable or destroy anything; a collider that left the world meanwhile
    // is heard of no more.
    void step(float dt) override;

    // The nearest collider along the ray from origin (world units) in
    // direction (any length but zero), up to maxDistance (world units;
    // kUnlimited for no limit, taken as kMaxRayDistance), among colliders
    // whose object's layer is in mask. Sees collider positions as of the last
    // step or syncTransforms(). False, with hit untouched, when nothing is hit.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Ignore);

    // Moves every collider to where its object stands now. step() does this
    // itself; call it only to cast rays at objects moved since the last step.
    void syncTransforms();

    // Gravity for bodies with useGravity, in units per second squared.
    void setGravity(Vec3 gravity);
    Vec3 gravity() const;

    // What the world holds now (tests and tools).
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace hr
