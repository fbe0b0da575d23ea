// Triggers that clear course objects away. Destruction takes effect at the
// end of the frame, so a destroyed object still answers for its tag here.
#pragma once

#include "platform/engine/Component.h"

namespace hr {
class Collider;
}

// Removes passed hurdles (tag "hurdle") and grass (tag "Grass"), and names
// itself in the log on every entry.
class DestroyObstacle : public hr::Component {
    HR_COMPONENT(DestroyObstacle)
public:
    static void describe(hr::TypeBuilder<DestroyObstacle>&) {}
    void onTriggerEnter(hr::Collider& other) override;
};

// Removes whatever enters it.
class Destructor : public hr::Component {
    HR_COMPONENT(Destructor)
public:
    static void describe(hr::TypeBuilder<Destructor>&) {}
    void onTriggerEnter(hr::Collider& other) override;
};

// Removes hurdles of the other tag ("Hurdle", capital H).
class RavekKaScript : public hr::Component {
    HR_COMPONENT(RavekKaScript)
public:
    static void describe(hr::TypeBuilder<RavekKaScript>&) {}
    void onTriggerEnter(hr::Collider& other) override;
};
