/*
 * Turns a collider's entry into a fall of the horse. The handlers differ only in the fall they
 * pass to crash, which checks the tag, stops the horse and starts the matching death on OnDead.
 */
#include "level/CrashTriggers.h"

#include "level/OnDead.h"
#include "level/RunHelpers.h"
#include "platform/physics/Collider.h"
#include "ride/CustomHorseController.h"

namespace {

enum class Fall { Forward, Left };

void crash(hr::Collider& other, Fall fall) {
    if (!other.compareTag(GameTags::PlayerCollider))
        return;
    hr::GameObject& horse = hr::level::topLevel(other.gameObject());
    // Comes before the OnDead check, so a horse without that component still loses its speed.
    if (auto* controller = horse.getComponent<CustomHorseController>())
        controller->currentSpeed = 0.0f;
    OnDead* dead = horse.getComponent<OnDead>();
    if (!dead)
        return;
    if (fall == Fall::Forward) {
        dead->Die();
    } else {
        dead->Die2();
    }
}

}  // namespace

void DieAnim::onTriggerEnter(hr::Collider& other) {
    crash(other, Fall::Forward);
}

void Die_oncollision_hurdles::onTriggerEnter(hr::Collider& other) {
    crash(other, Fall::Forward);
}

void DieAnimLeft::onTriggerEnter(hr::Collider& other) {
    crash(other, Fall::Left);
}
