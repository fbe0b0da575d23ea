// On the player horse's top-level object: relays a crash to the horse
// controller beside it and to the game-over logic.
#pragma once

#include "platform/engine/Component.h"

class OnDead : public hr::Component {
    HR_COMPONENT(OnDead)
public:
    static void describe(hr::TypeBuilder<OnDead>& t);

    // Falls forward, horse and rider.
    void Die();
    // Falls to the left; only the horse's animation shows it.
    void Die2();
};
