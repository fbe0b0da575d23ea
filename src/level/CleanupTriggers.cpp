/*
 * Three trigger handlers that destroy the object whose collider entered, differing in the tag they
 * ask for first.
 */
#include "level/CleanupTriggers.h"

#include "level/RunHelpers.h"
#include "platform/physics/Collider.h"

void DestroyObstacle::onTriggerEnter(hr::Collider& other) {
    engine().log().info(gameObject().name());
    hr::GameObject& entered = other.gameObject();
    if (entered.compareTag(GameTags::hurdle))
        engine().destroy(entered);
    if (entered.compareTag(GameTags::Grass))
        engine().destroy(entered);
}

void Destructor::onTriggerEnter(hr::Collider& other) {
    // Only the collider's own object is passed on, not the top-level object it may hang from.
    engine().destroy(other.gameObject());
}

void RavekKaScript::onTriggerEnter(hr::Collider& other) {
    if (other.compareTag(GameTags::Hurdle))
        engine().destroy(other.gameObject());
}
