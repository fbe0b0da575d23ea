// A body that the physics world moves by its velocity.
//
// It sits on the object it moves; its colliders are those on that object and
// on the children below it that have no Rigidbody of their own. Rotation is
// always the object's, set by code: contacts never turn a body. A dynamic
// body is stopped by solid (non-trigger) colliders and slides along them
// without friction; a kinematic one only follows its object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace hr {

class PhysicsWorld;

class Rigidbody final : public Component {
    HR_COMPONENT(Rigidbody)

public:
    static void describe(TypeBuilder<Rigidbody>& t);

    // World units per second. Code sets it (typically every frame); each fixed
    // step moves the body by it and writes back what contacts left of it.
    Vec3 velocity{0.0f};
    // Follows its object, ignores velocity and pushes dynamic bodies aside.
    bool isKinematic = false;
    // The world's gravity accelerates this body; the game's bodies do without.
    bool useGravity = false;

    ~Rigidbody() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while the world holds this body
};

}  // namespace hr
