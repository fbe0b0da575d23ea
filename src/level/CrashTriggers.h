// The course's crash triggers. Only the player horse's colliders (tagged
// "PlayerCollider") set them off; a computer rider or a loose prop passes.
// The horse is reached through the top-level object of the collider that
// entered, which carries the horse controller and OnDead.
//
// Every entry counts, also while the horse lies crashed: the one-second guard
// of the game-over logic makes one evaluation of a burst of contacts.
#pragma once

#include "platform/engine/Component.h"

namespace hr {
class Collider;
}

// Falls forward.
class DieAnim : public hr::Component {
    HR_COMPONENT(DieAnim)
public:
    static void describe(hr::TypeBuilder<DieAnim>&) {}
    void onTriggerEnter(hr::Collider& other) override;
};

// The same as DieAnim, on the hurdles' own bars.
class Die_oncollision_hurdles : public hr::Component {
    HR_COMPONENT(Die_oncollision_hurdles)
public:
    static void describe(hr::TypeBuilder<Die_oncollision_hurdles>&) {}
    void onTriggerEnter(hr::Collider& other) override;
};

// Falls to the left; the rider's animation is left alone.
class DieAnimLeft : public hr::Component {
    HR_COMPONENT(DieAnimLeft)
public:
    static void describe(hr::TypeBuilder<DieAnimLeft>&) {}
    void onTriggerEnter(hr::Collider& other) override;
};

// Water does not end the run: the horse rides through.
class Die_onwater : public hr::Component {
    HR_COMPONENT(Die_onwater)
public:
    static void describe(hr::TypeBuilder<Die_onwater>&) {}
    void onTriggerEnter(hr::Collider&) override {}
};

// Explosive props carry this marker and no behaviour.
class Die_oncollision_tnt : public hr::Component {
    HR_COMPONENT(Die_oncollision_tnt)
public:
    static void describe(hr::TypeBuilder<Die_oncollision_tnt>&) {}
};
