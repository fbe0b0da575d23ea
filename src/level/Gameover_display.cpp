/*
 * Decides what a crash costs. Display_gameover schedules real_gameover, which either spends a
 * saved chance and respawns the horse or fills and opens the panel. The flag control_bool is the
 * gate between them: control closes it and a coroutine opens it again after the guard time. The
 * score stored here is the one the best-score display compares with its record.
 */
#include "level/Gameover_display.h"

#include "level/CoinsDisplay.h"
#include "level/DistanceCalculator.h"
#include "level/LifesCounter.h"
#include "level/RunHelpers.h"
#include "level/Score.h"
#include "level/respwaner.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"

void Gameover_display::describe(hr::TypeBuilder<Gameover_display>& t) {
    t.instance(&Gameover_display::obj)
        .field("coins", &Gameover_display::coins)
        .field("score", &Gameover_display::score)
        .field("DistanceTravelled", &Gameover_display::DistanceTravelled)
        .field("adkey", &Gameover_display::adkey)
        .field("control_bool", &Gameover_display::control_bool)
        .handler("Display_gameover", &Gameover_display::Display_gameover)
        .handler("real_gameover", &Gameover_display::real_gameover)
        .handler("control", &Gameover_display::control)
        .handler("off", &Gameover_display::off);
}

void Gameover_display::start() {
    obj = ref<Gameover_display>();
    adkey = true;
}

void Gameover_display::Display_gameover() {
    invoke("real_gameover", kEvaluationDelay);
    // The respawner is told at the moment of the crash, a second before the outcome is decided.
    if (respwaner* r = respwaner::obj.get())
        r->Cancelin();
}

void Gameover_display::real_gameover() {
    if (!control_bool)
        return;
    // The gate is closed before the chances are read, so a second contact of the same burst cannot
    // spend another one.
    control();
    const int chances = prefsOf(*this).getInt(PrefKeys::chances);
    // Starting from two chances, the first two crashes store 1 and 0 and respawn the horse; the
    // third finds 0 and ends the run.
    if (chances != 0) {
        prefsOf(*this).setInt(PrefKeys::chances, chances - 1);
        if (respwaner* r = respwaner::obj.get())
            r->Respwan();
        if (LifesCounter* lives = LifesCounter::obj.get())
            lives->chancesupdate();
        return;
    }
    showGameOver();
}

void Gameover_display::showGameOver() {
    const CoinsDisplay* coinCount = CoinsDisplay::obj.get();
    const Score* runScore = Score::obj.get();
    const DistanceCalculator* distance = DistanceCalculator::Ins.get();

    // A missing source component shows as zero, so the panel still opens.
    hr::level::showNumber(coins, coinCount ? coinCount->coins : 0);
    const int points = runScore ? hr::level::truncated(runScore->currentScore) : 0;
    hr::level::showNumber(score, points);
    prefsOf(*this).setInt(PrefKeys::MyCurrentScore, points);
    if (LeaderBoard* board = LeaderBoard::instance.get())
        board->ReportScoreToPlayServices(points);
    const float dis = distance ? distance->Dis : 0.0f;
    hr::level::showNumber(DistanceTravelled, hr::level::truncated(dis));
    hr::PrefStore& store = prefsOf(*this);
    // The total keeps the fraction that the panel drops: 1200.5 saved and a run of 300.25 store
    // 1500.75, while the text shows 300.
    store.setFloat(PrefKeys::DistanceCovered, store.getFloat(PrefKeys::DistanceCovered) + dis);
    hr::level::setActive(gameObject().child(0), true);
    if (adkey) {
        // Later panels skip the ads call until the continue button in Level_Manager sets the flag
        // again.
        adkey = false;
        if (AdsManager* ads = AdsManager::Instance.get())
            ads->GameOver();
    }
}

void Gameover_display::control() {
    startCoroutine(controlRoutine());
}

hr::Routine Gameover_display::controlRoutine() {
    control_bool = false;
    co_await hr::WaitForSeconds{kGuardSeconds};
    control_bool = true;
}

void Gameover_display::off() {
    hr::level::setActive(gameObject().child(0), false);
}
