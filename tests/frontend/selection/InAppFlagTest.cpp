// From a level's play button into the level: the interstitial asked for a
// second later carries the player in when it opens, unless the free-coins
// panel has asked for an ad in this process; the loading panel does it after
// five seconds in any case.
#include <gtest/gtest.h>

#include <string>

#include "SelectionFixture.h"
#include "game/GameKeys.h"

namespace hr::test {
namespace {

class InAppFlagTest : public SelectionFixture {
protected:
    // The menu with the facade, its first interstitial loaded.
    void enterWithAds() {
        enterMenu(true);
        run(0.5);
    }
    void playLevel(int number) {
        at(kLevels).setActive(true);
        frames(1);
        switch (number) {
            case 1:
                levels().level1();
                break;
            case 2:
                levels().level2();
                break;
            default:
                levels().level3();
                break;
        }
    }
    int interstitialShows() const {
        return ads->snapshot()["adSdk"]["shows"].value("interstitial", 0);
    }
    // Seconds of frames until the level scene is current, at most `limit`.
    double secondsToLevel(double limit) {
        double t = 0.0;
        while (scene() != 2 && t < limit) {
            frames(1);
            t += kFrame;
        }
        return t;
    }
};

TEST_F(InAppFlagTest, TheInterstitialCarriesThePlayerIntoTheLevelWhenItOpens) {
    enterWithAds();
    playLevel(2);
    const double t = secondsToLevel(10.0);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(interstitialShows(), 1);
    // A second for the delay and a frame for the ad to open: long before the loader.
    EXPECT_LT(t, 1.5);
    EXPECT_EQ(pref(PrefKeys::level_number), 2);
    EXPECT_EQ(builds[2], 1);
}

TEST_F(InAppFlagTest, WithoutAnInterstitialTheLoadingPanelTakesFiveSeconds) {
    config.interstitialFill = false;
    ads->config() = config;
    enterWithAds();
    playLevel(1);
    const double t = secondsToLevel(10.0);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(interstitialShows(), 0);
    EXPECT_GT(t, 5.9);
    EXPECT_LT(t, 6.5);
}

TEST_F(InAppFlagTest, AfterTheFiftyCoinButtonTheLoadingPanelTakesThePlayerIn) {
    enterWithAds();
    at(kCoins).setActive(true);
    coins().get50coins();
    // The coin panel's own ad opens and closes with the player still in the menu.
    run(2.0);
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(interstitialShows(), 1);

    // Back in the menu later, the flag still holds.
    enterMenu(true);
    run(0.5);
    EXPECT_TRUE(InappMenuHandler::InApp);
    playLevel(3);
    run(1.5);
    // The level's interstitial is up, and the scene stays.
    EXPECT_EQ(interstitialShows(), 2);
    EXPECT_EQ(scene(), 1);
    const double t = secondsToLevel(10.0);
    EXPECT_EQ(scene(), 2);
    EXPECT_GT(t, 4.0);
    EXPECT_EQ(pref(PrefKeys::level_number), 3);
}

}  // namespace
}  // namespace hr::test
