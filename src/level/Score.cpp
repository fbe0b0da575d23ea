/*
 * Adds up the run's score: awake starts a repeating timer, each tick samples the player horse's
 * speed, and AddScore both gates the amount and refreshes the coin display.
 */
#include "level/Score.h"

#include "level/CoinsDisplay.h"
#include "level/RunHelpers.h"
#include "ride/CustomHorseController.h"

void Score::describe(hr::TypeBuilder<Score>& t) {
    t.instance(&Score::obj)
        .field("currentScore", &Score::currentScore)
        .handler("ScoreRoutine", &Score::ScoreRoutine)
        .handler("AddScore", &Score::AddScore);
}

void Score::awake() {
    obj = ref<Score>();
    currentScore = 0.0f;
    invokeRepeating("ScoreRoutine", kFirstTick, kTickPeriod);
}

void Score::ScoreRoutine() {
    if (const CustomHorseController* horse = CustomHorseController::HorseController.get())
        AddScore(horse->currentSpeed * 0.5f);
}

void Score::AddScore(float horseSpeed) {
    // ScoreRoutine has already halved the speed: 8 arrives as 4 and is added whole, 7 arrives as
    // 3.5 and earns nothing. The negated test also drops NaN.
    if (!(horseSpeed > kThreshold))
        return;
    currentScore += horseSpeed;
    if (CoinsDisplay* display = CoinsDisplay::obj.get())
        display->ShowScore(hr::level::truncated(currentScore));
}
