/*
 * Counts the coins of a run and rewrites the label after each change. Awake publishes the
 * component through obj, by which the end-of-run panels read the count.
 */
#include "level/CoinsDisplay.h"

#include "level/RunHelpers.h"
#include "platform/engine/Math.h"

void CoinsDisplay::describe(hr::TypeBuilder<CoinsDisplay>& t) {
    t.instance(&CoinsDisplay::obj)
        .field("textLabel", &CoinsDisplay::textLabel)
        .field("scoreTxt", &CoinsDisplay::scoreTxt)
        .field("coins", &CoinsDisplay::coins)
        .handler("AddCoin", &CoinsDisplay::AddCoin)
        .handler("ShowScore", &CoinsDisplay::ShowScore);
}

void CoinsDisplay::awake() {
    obj = ref<CoinsDisplay>();
    numbers = {10, 20, 30};
    coins = 0;
    hr::level::showNumber(textLabel, coins);
}

void CoinsDisplay::AddCoin() {
    // The upper bound is the array's size, so the draw relies on it being exclusive: pick is 0, 1
    // or 2.
    const int pick = engine().randomRange(0, static_cast<int>(numbers.size()));
    coins = hr::saturatingAdd(coins, numbers[static_cast<std::size_t>(pick)]);
    hr::level::showNumber(textLabel, coins);
}

void CoinsDisplay::ShowScore(int score) {
    hr::level::showNumber(scoreTxt, score);
}

void CoinsDisplay::onDestroy() {
    hr::PrefStore& prefs = prefsOf(*this);
    // Adds to the saved balance instead of replacing it: 500 saved and 60 gained store 560.
    prefs.setInt(PrefKeys::coins, hr::saturatingAdd(prefs.getInt(PrefKeys::coins), coins));
}
