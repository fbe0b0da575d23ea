/*
 * Passes a crash on to the horse controller for the fall and then to the game-over display; each
 * is looked up separately, so a missing one does not stop the other.
 */
#include "level/OnDead.h"

#include "level/Gameover_display.h"
#include "platform/engine/GameObject.h"
#include "ride/CustomHorseController.h"

void OnDead::describe(hr::TypeBuilder<OnDead>& t) {
    t.handler("Die", &OnDead::Die).handler("Die2", &OnDead::Die2);
}

void OnDead::Die() {
    if (auto* horse = getComponent<CustomHorseController>())
        horse->Die();
    if (Gameover_display* gameOver = Gameover_display::obj.get())
        gameOver->Display_gameover();
}

void OnDead::Die2() {
    if (auto* horse = getComponent<CustomHorseController>())
        horse->DieLeft();
    if (Gameover_display* gameOver = Gameover_display::obj.get())
        gameOver->Display_gameover();
}
