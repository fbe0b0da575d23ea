/*
 * One component places copies of a prefab at its own position on a repeating timer; the other
 * destroys its own object after a delay. Both timers name their method as text, which must match
 * the handler name registered in describe.
 */
#include "level/DustPart.h"

#include "platform/engine/GameObject.h"

void DustPart::describe(hr::TypeBuilder<DustPart>& t) {
    t.handler("PlayDust", &DustPart::PlayDust);
}

void DustPart::start() {
    invokeRepeating("PlayDust", kFirstPuff, kPeriod);
}

void DustPart::PlayDust() {
    if (!Dust)
        return;
    const hr::GameObject& self = gameObject();
    engine().instantiate(Dust, self.position(), self.rotation());
}

void DestroyDust::describe(hr::TypeBuilder<DestroyDust>& t) {
    t.handler("DestroySelf", &DestroyDust::DestroySelf);
}

void DestroyDust::start() {
    invoke("DestroySelf", kLifetime);
}

void DestroyDust::DestroySelf() {
    engine().destroy(gameObject());
}
