#include "level/CleanupTriggers.h"

#include "level/RunHelpers.h"
#include "platform/physics/Collider.h"

namespace tags = hr::level::tags;

void DestroyObstacle::onTriggerEnter(hr::Collider& other) {
    engine().log().info(gameObject().name());
    hr::GameObject& entered = other.gameObject();
    if (entered.compareTag(tags::hurdle))
        engine().destroy(entered);
    if (entered.compareTag(tags::Grass))
        engine().destroy(entered);
}

void Destructor::onTriggerEnter(hr::Collider& other) {
    engine().destroy(other.gameObject());
}

void RavekKaScript::onTriggerEnter(hr::Collider& other) {
    if (other.compareTag(tags::Hurdle))
        engine().destroy(other.gameObject());
}
