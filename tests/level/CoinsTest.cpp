// A coin of the course: who picks it up, that it counts once, its flight and
// its end.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "level/Pickup_coins.h"

namespace hr::test {
namespace {

// Drives a picked-up coin from touch to removal by calling its trigger handler directly, so no
// physics contact is needed. placeCoin wires a fresh coin to the horse as its target and to a
// sound on the shared music object. The tests then read the run's total through CoinsDisplay::obj,
// which is why each one starts the level before it places a coin.
class Coins : public RunFixture {
protected:
    Pickup_coins& placeCoin(Vec3 at = {0.0f, 1.0f, 10.0f}) {
        GameObject& coin = engine.createObject("Coin");
        coin.setPosition(at);
        coin.addComponent<SphereCollider>()->isTrigger = true;
        auto* pickup = coin.addComponent<Pickup_coins>();
        pickup->Coin = coin.ref();
        pickup->target = objects.horse;
        pickup->speed = 6.0f;
        auto* sound = objects.coinMusic->addComponent<AudioSource>();
        pickup->pickup_sound = sound->ref<AudioSource>();
        return *pickup;
    }
    Collider& colliderOf(const Ref<GameObject>& o) { return *o->getComponent<Collider>(); }
};

TEST_F(Coins, OnlyThePlayerHorsesCollidersPickItUp) {
    startLevel();
    struct Case {
        const char* tag;
        bool picks;
    };
    for (const Case c : {Case{"PlayerHorse", true}, Case{"PlayerCollider", true},
                         Case{"Untagged", false}, Case{"Hurdle", false}}) {
        Pickup_coins& coin = placeCoin();
        GameObject& toucher = engine.createObject("Toucher");
        toucher.setTag(c.tag);
        // A coin's worth varies, so the case compares with the total before the touch instead of
        // expecting a fixed sum.
        const int before = CoinsDisplay::obj->coins;
        coin.onTriggerEnter(*toucher.addComponent<BoxCollider>());
        EXPECT_EQ(coin.picked(), c.picks) << c.tag;
        EXPECT_EQ(CoinsDisplay::obj->coins > before, c.picks) << c.tag;
    }
}

TEST_F(Coins, ACoinMetByEveryColliderOfTheHorseCountsOnce) {
    startLevel();
    Pickup_coins& coin = placeCoin();
    coin.onTriggerEnter(colliderOf(objects.legs));
    coin.onTriggerEnter(colliderOf(objects.torso));
    coin.onTriggerEnter(colliderOf(objects.horse));
    const int coins = CoinsDisplay::obj->coins;
    EXPECT_TRUE(coins == 10 || coins == 20 || coins == 30) << coins;
    // The play count settles that it counted once: two pickups of 10 would also total 20 and pass
    // the check above.
    EXPECT_EQ(objects.coinMusic->getComponent<AudioSource>()->playCount(), 1u);
}

TEST_F(Coins, APickedCoinFliesToItsTargetWithoutOvershootAndGoesAfterTwoSeconds) {
    startLevel();
    objects.horse->setPosition({0.0f, 1.0f, 13.0f});
    Pickup_coins& coin = placeCoin({0.0f, 1.0f, 10.0f});
    // The Ref can still be asked whether the coin lives after it is destroyed, when the component
    // reference may no longer be used.
    const Ref<GameObject> body = coin.gameObject().ref();
    frames(30);
    EXPECT_FLOAT_EQ(body->position().z, 10.0f) << "an unpicked coin never moves";

    coin.onTriggerEnter(colliderOf(objects.torso));
    seconds(0.25);
    // A quarter second at 6 covers 1.5, so z goes from 10 to 11.5.
    EXPECT_NEAR(body->position().z, 11.5f, 0.11f);  // 6 units per second
    seconds(1.0);
    // The 3 units to the horse take 0.5 s. At 1.25 s the coin has long arrived, so an exact 13
    // shows that it stopped there.
    EXPECT_FLOAT_EQ(body->position().z, 13.0f);
    // This brings the time since the pickup to 1.95 s, just short of the two-second end; the next
    // step passes it at 2.05 s.
    seconds(0.7);
    EXPECT_TRUE(body.alive());
    seconds(0.1);
    EXPECT_FALSE(body.alive());
}

}  // namespace
}  // namespace hr::test
