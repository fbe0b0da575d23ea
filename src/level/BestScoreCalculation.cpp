/*
 * Reads both scores from the preference store each frame, so the code that ends a run only has to
 * save its score there.
 */
#include "level/BestScoreCalculation.h"

#include "level/RunHelpers.h"

void BestScoreCalculation::describe(hr::TypeBuilder<BestScoreCalculation>& t) {
    t.field("Score_Text", &BestScoreCalculation::Score_Text);
}

void BestScoreCalculation::start() {
    hr::level::showNumber(Score_Text, prefsOf(*this).getInt(PrefKeys::MyHighScore));
}

void BestScoreCalculation::update() {
    const int current = prefsOf(*this).getInt(PrefKeys::MyCurrentScore);
    // An equal score changes nothing: with a best of 120, a stored 120 returns here and 121
    // becomes the new best.
    if (current <= prefsOf(*this).getInt(PrefKeys::MyHighScore))
        return;
    prefsOf(*this).setInt(PrefKeys::MyHighScore, current);
    hr::level::showNumber(Score_Text, current);
}
