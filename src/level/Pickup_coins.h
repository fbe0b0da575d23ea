// One coin of the course. The player horse's colliders pick it up; a picked
// coin flies to its target and is destroyed two seconds later.
//
// The horse carries several colliders, and each one entering the coin's
// trigger is a contact of its own: the coin counts at its first contact only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class AudioSource;
class Collider;
}  // namespace hr

class Pickup_coins : public hr::Component {
    HR_COMPONENT(Pickup_coins)
public:
    static void describe(hr::TypeBuilder<Pickup_coins>& t);

    static constexpr float kDestroyDelay = 2.0f;  // scaled seconds after pickup

    hr::Ref<hr::GameObject> Coin;  // destroyed after the pickup
    hr::Ref<hr::AudioSource> pickup_sound;
    hr::Ref<hr::GameObject> target;  // where the picked coin flies
    float speed = 10.0f;             // units per second

    bool picked() const { return is_picked; }

    // Destroys `Coin`; scheduled at the pickup.
    void DestroyCoin();

    void update() override;
    void onTriggerEnter(hr::Collider& other) override;

private:
    bool is_picked = false;
};
