/*
 * Turns the first contact with the player's horse into a counted coin with a sound, then moves
 * this component's object toward the target each frame until the scheduled DestroyCoin removes
 * Coin.
 */
#include "level/Pickup_coins.h"

#include "level/CoinsDisplay.h"
#include "level/RunHelpers.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"

void Pickup_coins::describe(hr::TypeBuilder<Pickup_coins>& t) {
    t.field("Coin", &Pickup_coins::Coin)
        .field("pickup_sound", &Pickup_coins::pickup_sound)
        .field("target", &Pickup_coins::target)
        .field("speed", &Pickup_coins::speed)
        .field("is_picked", &Pickup_coins::is_picked)
        .handler("DestroyCoin", &Pickup_coins::DestroyCoin);
}

void Pickup_coins::onTriggerEnter(hr::Collider& other) {
    if (!other.compareTag(GameTags::PlayerHorse) && !other.compareTag(GameTags::PlayerCollider))
        return;
    if (is_picked)
        return;
    // Set before the coin is counted: it blocks later contacts and also lets update start the
    // flight.
    is_picked = true;
    if (CoinsDisplay* display = CoinsDisplay::obj.get())
        display->AddCoin();
    invoke("DestroyCoin", kDestroyDelay);
    if (hr::AudioSource* sound = pickup_sound.get())
        sound->play();
}

void Pickup_coins::DestroyCoin() {
    if (hr::GameObject* coin = Coin.get())
        engine().destroy(*coin);
}

void Pickup_coins::update() {
    if (!is_picked)
        return;
    const hr::GameObject* to = target.get();
    if (!to)
        return;
    hr::GameObject& self = gameObject();
    // At the default 10 units a second, a frame of 0.02 seconds gives a step of 0.2 units.
    self.setPosition(hr::moveTowards(self.position(), to->position(), speed * time().deltaTime));
}
