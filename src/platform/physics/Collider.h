// Collision shapes on scene objects.
//
// A collider takes its object's world position, rotation and scale, offset by
// center (in the object's local units). Its tag and layer are its object's.
// A solid collider on a Rigidbody's object, or below it with no nearer
// Rigidbody, is part of that body and moves with it (and with any animation of
// its own object); any other solid collider is an obstacle that moves only when
// its object is moved by code. A trigger collider meets but never stops
// anything; the world reports each new overlap with it through onTriggerEnter
// (see PhysicsWorld::step for who hears of it).
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace hr {

class PhysicsWorld;
class Rigidbody;

// The plain description of a collider's shape, in its object's local units.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1.0f};      // box: full extents
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: end to end, caps included
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
public:
    // Overlaps are reported, nothing is stopped.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local units.
    Vec3 center{0.0f};

    // The nearest enabled Rigidbody on this object or above it; nullptr for a
    // collider that belongs to no body.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const { return gameObject().tag(); }
    bool compareTag(std::string_view tag) const { return gameObject().compareTag(tag); }
    int layer() const { return gameObject().layer(); }
    // Held by a physics world now (enabled on an active object, world present).
    bool inWorld() const { return world_ != nullptr; }

    virtual ColliderShape shape() const = 0;

    ~Collider() override;
    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while the world holds this collider
};

class BoxCollider final : public Collider {
    HR_COMPONENT(BoxCollider)

public:
    static void describe(TypeBuilder<BoxCollider>& t);
    Vec3 size{1.0f};  // full extents, local units
    ColliderShape shape() const override;
};

class SphereCollider final : public Collider {
    HR_COMPONENT(SphereCollider)

public:
    static void describe(TypeBuilder<SphereCollider>& t);
    float radius = 0.5f;  // local units; the largest scale axis scales it
    ColliderShape shape() const override;
};

class CapsuleCollider final : public Collider {
    HR_COMPONENT(CapsuleCollider)

public:
    static void describe(TypeBuilder<CapsuleCollider>& t);
    float radius = 0.5f;  // local units
    float height = 2.0f;  // end to end, caps included; never less than 2 x radius
    int direction = 1;    // axis along the object's x (0), y (1) or z (2)
    ColliderShape shape() const override;
};

}  // namespace hr
