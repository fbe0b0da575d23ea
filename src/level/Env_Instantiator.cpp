/*
 * Moves this trigger's parent ahead when the player's collider enters. The trigger is a child of
 * that segment, so it travels along and can fire again at the new place.
 */
#include "level/Env_Instantiator.h"

#include "level/RunHelpers.h"
#include "platform/physics/Collider.h"

void Env_Instantiator::describe(hr::TypeBuilder<Env_Instantiator>& t) {
    t.field("X_Pos", &Env_Instantiator::X_Pos)
        .field("Y_Pos", &Env_Instantiator::Y_Pos)
        .field("Z_Pos", &Env_Instantiator::Z_Pos);
}

void Env_Instantiator::onTriggerEnter(hr::Collider& other) {
    if (!other.compareTag(GameTags::PlayerCollider))
        return;
    hr::GameObject* segment = gameObject().parent();
    if (!segment)
        return;
    const hr::Vec3 at = segment->localPosition();
    X_Pos = at.x;
    Y_Pos = at.y;
    Z_Pos = at.z;
    // From local (0, 4, 1000) a rising segment goes to (0, 6, 2007), any other to (0, 4, 2065).
    if (segment->name() == kRisingSegment) {
        segment->setLocalPosition({X_Pos, Y_Pos + kRise, Z_Pos + kRisingStep});
    } else {
        segment->setLocalPosition({X_Pos, Y_Pos, Z_Pos + kStep});
    }
}
