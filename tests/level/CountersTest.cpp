// Coins, score and distance of a run, and the best score.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "RunFixture.h"
#include "level/BestScoreCalculation.h"
#include "platform/defaults/ServiceDefaults.h"

namespace hr::test {
namespace {

// Follows the numbers of a run from the counters that gather them to the labels and stored
// preferences they end up in. The run's counters are reached through their static instances, which
// exist once startLevel has run. Tests set a counter or the horse's position directly, advance a
// few frames or leave the level, and then compare the label or the preference. The best score is
// tested apart from the level, on a bare engine with its own store.
class Counters : public RunFixture {};

TEST_F(Counters, CoinsComeInTensTwentiesAndThirtiesAndShowAtOnce) {
    startLevel();
    EXPECT_EQ(text(objects.coinsText), "0");
    CoinsDisplay& coins = *CoinsDisplay::obj;
    std::set<int> values;
    constexpr int kPickups = 60;
    int before = 0;
    for (int i = 0; i < kPickups; ++i) {
        coins.AddCoin();
        // The difference between totals is the worth of this one pickup. Comparing the whole set
        // below demands that all three values turn up and that no other does.
        values.insert(coins.coins - before);
        before = coins.coins;
    }
    EXPECT_EQ(values, (std::set<int>{10, 20, 30}));
    EXPECT_EQ(text(objects.coinsText), std::to_string(coins.coins));
}

TEST_F(Counters, TheRunsCoinsAreBankedWheneverTheLevelIsLeft) {
    prefs.setInt("coins", 100);
    startLevel();
    CoinsDisplay::obj->coins = 70;
    objects.manager->Reload_level();
    frames(1);
    // Leaving adds to the stored balance and does not replace it: 100 + 70 = 170 here, and 170 +
    // 30 = 200 after going home.
    EXPECT_EQ(pref("coins"), 170);
    EXPECT_EQ(CoinsDisplay::obj->coins, 0) << "the new run starts from nothing";

    CoinsDisplay::obj->coins = 30;
    objects.manager->Home();
    frames(1);
    EXPECT_EQ(engine.activeScene().buildIndex, 1);
    EXPECT_EQ(pref("coins"), 200);
}

// A balance near the top must not wrap to a negative one after a ride.
TEST_F(Counters, BankingStopsAtTheLargestBalance) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    // Only 5 below the limit, so banking 30 would pass it by 25; the balance is expected to stay
    // at the limit.
    prefs.setInt("coins", kMax - 5);
    startLevel();
    CoinsDisplay::obj->coins = 30;
    objects.manager->Reload_level();
    frames(1);
    EXPECT_EQ(pref("coins"), kMax);
    // The run's own counter has the same ceiling: a pickup at the limit leaves it unchanged.
    CoinsDisplay::obj->coins = kMax;
    CoinsDisplay::obj->AddCoin();
    EXPECT_EQ(CoinsDisplay::obj->coins, kMax);
}

TEST_F(Counters, ARunWithoutCoinsLeavesTheBalanceAlone) {
    prefs.setInt("coins", 55);
    startLevel();
    engine.quitNow();
    EXPECT_EQ(pref("coins"), 55);
}

TEST_F(Counters, ScoreGrowsOnlyAboveTheThreshold) {
    startLevel();
    frames(1);
    struct Case {
        float speed;
        float gain;
    };
    // A tick gains half the speed, 8 giving 4 and 12 giving 6. The 7.4 case pins the threshold
    // above 7, since a limit of 7 would have given 3.7.
    for (const Case c : {Case{7.4f, 0.0f}, Case{7.0f, 0.0f}, Case{8.0f, 4.0f}, Case{12.0f, 6.0f}}) {
        Score& score = *Score::obj;
        const float before = score.currentScore;
        objects.controller->currentSpeed = c.speed;
        // Calling the routine directly, with no frame in between, makes the difference the gain of
        // exactly one tick.
        score.ScoreRoutine();
        EXPECT_FLOAT_EQ(score.currentScore - before, c.gain) << "speed " << c.speed;
    }
}

TEST_F(Counters, ScoreTicksFourTimesASecondOfScaledTimeAndShowsItsIntegerPart) {
    startLevel();
    // Hold the horse at 8 units per second (its own step would slow it): 4 a
    // tick, the first at 0.1 s.
    frames(1);
    objects.controller->setEnabled(false);
    auto hold = [&](double s) {
        // Adding 0.5 rounds to the nearest frame count; plain truncation could lose a frame when
        // the division falls just short of a whole number.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) {
            objects.controller->currentSpeed = 8.0f;
            frames(1);
        }
    };
    hold(1.0);
    EXPECT_FLOAT_EQ(Score::obj->currentScore, 16.0f);  // ticks at 0.1, 0.35, 0.6, 0.85
    Score::obj->AddScore(3.9f);
    EXPECT_EQ(text(objects.scoreText), "19") << "19.9 shows as 19";

    engine.setTimeScale(0.001f);
    hold(2.0);
    EXPECT_FLOAT_EQ(Score::obj->currentScore, 19.9f) << "no tick in 2 ms of scaled time";
}

TEST_F(Counters, DistanceIsStraightLineFromTheStartPointTruncated) {
    startLevel();
    frames(1);
    objects.horse->setPosition({0.0f, 0.0f, 99.99f});
    frames(1);
    EXPECT_NEAR(DistanceCalculator::Ins->Dis, 99.99f, 1e-3f);
    // Truncated, not rounded, or 99.99 would show as 100.
    EXPECT_EQ(text(objects.distanceText), "99");
    // A 3-4-5 triangle: 30 across and 40 along is 50 from the start in a straight line, although
    // the horse had already been at 99.99.
    objects.horse->setPosition({30.0f, 0.0f, 40.0f});
    frames(1);
    EXPECT_EQ(text(objects.distanceText), "50") << "riding back makes it smaller";
}

TEST(BestScore, RaisesTheBestOnlyForAGreaterScore) {
    struct Case {
        int current, best, expectBest;
        const char* shown;
    };
    for (const Case c : {Case{40, 50, 50, "50"}, Case{50, 50, 50, "50"}, Case{60, 50, 60, "60"}}) {
        // Each case has its own engine and store, so a best score raised by one cannot leak into
        // the next.
        Engine engine;
        ServiceDefaults defaults{engine};
        MemoryPrefStore prefs;
        // Set after the defaults are in place, so that the component reads the store filled below.
        engine.services().prefs = &prefs;
        prefs.setInt("MyCurrentScore", c.current);
        prefs.setInt("MyHighScore", c.best);
        GameObject& o = engine.createObject("Best");
        Text* label = o.addComponent<Text>();
        o.addComponent<BestScoreCalculation>()->Score_Text = label->ref<Text>();
        engine.tick(kFrame);
        EXPECT_EQ(prefs.getInt("MyHighScore"), c.expectBest) << c.current;
        EXPECT_EQ(label->text, c.shown) << c.current;
    }
}

}  // namespace
}  // namespace hr::test
