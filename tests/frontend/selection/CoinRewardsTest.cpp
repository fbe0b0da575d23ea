// The free-coins panel: the 50-coin grant and its lock, the 300-coin video,
// the bonus signal, and the flag that keeps the menu's interstitials from
// carrying the player into a level.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "SelectionFixture.h"
#include "game/GameKeys.h"

namespace hr::test {
namespace {

// The tests open the panel, press its buttons or call its handlers directly, step the engine in
// 0.1-second frames, and then read the stored coins and which buttons are pressable. The menu has
// to be entered before the shop is opened, because the panel is looked up in the current scene.
// The preference store belongs to the fixture, so balances outlast a rebuild of the menu within
// one test. Waits are set just short of a lock's end and just past it, which pins its length from
// both sides.
class CoinRewardsTest : public SelectionFixture {
protected:
    // The panel opens on its information page, so the purchase page is reached through that page's
    // button. A failed ASSERT here leaves only this helper; the calling test goes on.
    void openShop() {
        at(kCoins).setActive(true);
        ASSERT_TRUE(click(std::string(kCoins) + "/InfoPannel/GetCoins"));
        frames(1);
    }
    std::string shop(const char* child) const {
        return std::string(kCoins) + "/InappPannel/" + child;
    }
    // One locked button is enough to count as locked, so a false result means both can be pressed,
    // exactly as in unlocked50.
    bool locked50() const {
        return !coins().admob_button->interactable || !coins().admob_getBtn->interactable;
    }
    bool unlocked50() const {
        return coins().admob_button->interactable && coins().admob_getBtn->interactable;
    }
    std::string balance() const { return text(shop("Balance/Amount")); }
};

TEST_F(CoinRewardsTest, FiftyCoinsAtOnceThenBothButtonsLockForThirtySeconds) {
    prefs.setInt(PrefKeys::coins, 10);
    enterMenu();
    openShop();
    EXPECT_EQ(balance(), "10") << "the page opens on the balance before any grant";
    EXPECT_TRUE(click(shop("admob_button")));
    EXPECT_EQ(pref(PrefKeys::coins), 60);
    EXPECT_EQ(balance(), "60");
    EXPECT_TRUE(InappMenuHandler::InApp);
    EXPECT_FALSE(coins().admob_button->interactable);
    EXPECT_FALSE(coins().admob_getBtn->interactable);
    // Pressed again in the same frame, or the other 50-coin button: locked.
    EXPECT_FALSE(click(shop("admob_button")));
    EXPECT_FALSE(click(shop("admob_getBtn")));
    EXPECT_EQ(pref(PrefKeys::coins), 60);
    // 298 frames make 29.8 seconds and must still find the lock; three more reach 30.1 and must
    // find it gone.
    run(29.8);
    EXPECT_TRUE(locked50());
    run(0.3);
    EXPECT_TRUE(unlocked50());
    EXPECT_TRUE(click(shop("admob_getBtn")));
    EXPECT_EQ(pref(PrefKeys::coins), 110);
}

TEST_F(CoinRewardsTest, TheLockDoesNotRunOutWhileTimeStands) {
    enterMenu();
    openShop();
    coins().get50coins();
    // The lock counts scaled time. The 60 seconds of frames at scale 0 use up none of it, so the
    // full 30 seconds are still to be waited out afterwards.
    engine.setTimeScale(0.0f);
    run(60.0);
    EXPECT_TRUE(locked50());
    engine.setTimeScale(1.0f);
    run(30.1);
    EXPECT_TRUE(unlocked50());
}

// Closing the panel ends its routines; the locks end on time all the same,
// whether the panel is opened again after that time or before it.
TEST_F(CoinRewardsTest, ALockEndsOnTimeWhileThePanelIsClosed) {
    struct Case {
        const char* what;
        double lock;
        // Seconds between closing the panel and opening it again.
        double reopenAfter;
    };
    const Case cases[] = {
        {"50 coins, back after the lock", 30.0, 31.0},
        {"50 coins, back during it", 30.0, 12.0},
        {"300 coins, back after the lock", 10.0, 11.0},
        {"300 coins, back during it", 10.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterMenu();
        openShop();
        // The lock's length tells the two grants apart: 10 seconds is the video, 30 the coin
        // buttons.
        const bool video = c.lock < 30.0;
        auto locked = [&] {
            return video ? !coins().google_reward_button->interactable : locked50();
        };
        if (video) {
            coins().get300coins();
            run(1.0);  // the video plays to the end
        } else {
            coins().get50coins();
        }
        ASSERT_TRUE(locked());
        // Back must come before Close, since Close sits on the information page and a hidden
        // button ignores the press.
        ASSERT_TRUE(click(shop("Back")));
        ASSERT_TRUE(click(std::string(kCoins) + "/InfoPannel/Close"));
        ASSERT_FALSE(active(kCoins));
        run(c.reopenAfter);
        // When the lock has already run out, no frame passes between this line and the last check,
        // so the buttons must be right as soon as the panel is active.
        at(kCoins).setActive(true);
        if (c.reopenAfter < c.lock) {
            EXPECT_TRUE(locked()) << "reopened before the lock ends";
            // Only the remainder is waited for: 30 - 12 + 0.2 = 18.2 seconds in the second case. A
            // lock that started over on reopening would still hold then.
            run(c.lock - c.reopenAfter + 0.2);
        }
        EXPECT_FALSE(locked());
    }
}

TEST_F(CoinRewardsTest, TheGrantAsksForAnInterstitialButDoesNotWaitForOne) {
    // No interstitial can be had: the coins come all the same.
    config.interstitialFill = false;
    ads->config() = config;
    enterMenu(true);
    run(0.5);
    openShop();
    coins().get50coins();
    EXPECT_EQ(pref(PrefKeys::coins), 50);
    EXPECT_EQ(scene(), 1);
}

TEST_F(CoinRewardsTest, AWatchedVideoAddsThreeHundredAndLocksItsButtonForTenSeconds) {
    enterMenu();
    openShop();
    EXPECT_TRUE(click(shop("google_reward_button")));
    // The video plays: nothing yet.
    EXPECT_EQ(pref(PrefKeys::coins), 0);
    // The video shows for 0.5 seconds, so one second takes in its end and the payment.
    run(1.0);
    EXPECT_EQ(pref(PrefKeys::coins), 300);
    EXPECT_EQ(balance(), "300");
    EXPECT_FALSE(coins().google_reward_button->interactable);
    EXPECT_TRUE(unlocked50());
    // Ten seconds have now passed since the press, but the lock began only when the video ended,
    // so about half a second of it is left.
    run(9.0);
    EXPECT_FALSE(coins().google_reward_button->interactable);
    run(1.5);
    EXPECT_TRUE(coins().google_reward_button->interactable);
    EXPECT_FALSE(InappMenuHandler::InApp);
}

struct VideoCase {
    ads::ShowResult result;
    const char* line;
};

TEST_F(CoinRewardsTest, ASkippedOrFailedVideoGrantsNothingAndSaysSo) {
    for (const VideoCase& c : {VideoCase{ads::ShowResult::Skipped, "Ad Skipped"},
                               VideoCase{ads::ShowResult::Failed, "Ad failed"}}) {
        SCOPED_TRACE(c.line);
        log.clear();
        ads->config().videoResult = c.result;
        enterMenu();
        openShop();
        coins().get300coins();
        run(1.0);
        EXPECT_EQ(pref(PrefKeys::coins), 0);
        EXPECT_TRUE(logged(c.line));
        // Without a grant there is no lock, and the player can try again at once.
        EXPECT_TRUE(coins().google_reward_button->interactable);
    }
}

TEST_F(CoinRewardsTest, NoVideoReadyMeansNoShowAndNoLine) {
    ads->config().readyPlacements = {"video"};
    enterMenu();
    openShop();
    coins().get300coins();
    run(1.0);
    EXPECT_EQ(ads->snapshot()["videoNetwork"].value("shows", 0), 0);
    EXPECT_FALSE(logged("Ad failed"));
    EXPECT_EQ(pref(PrefKeys::coins), 0);
}

TEST_F(CoinRewardsTest, TwoPressesDuringOneVideoPayOnce) {
    enterMenu();
    openShop();
    coins().get300coins();
    // The second press falls while the first video is still playing; paying for both would give
    // 600.
    coins().get300coins();
    run(1.0);
    EXPECT_EQ(pref(PrefKeys::coins), 300);
}

TEST_F(CoinRewardsTest, AVideoThatEndsAfterTheMenuIsGoneFindsNothingToPay) {
    enterMenu();
    openShop();
    coins().get300coins();
    // The scene changes before the video's 0.5 seconds are over, so its end arrives when the panel
    // no longer exists.
    engine.loadScene(2);
    run(1.0);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(pref(PrefKeys::coins), 0);
}

TEST_F(CoinRewardsTest, TheBonusSignalAddsToTheSecondCounterOnly) {
    prefs.setInt(PrefKeys::coins, 7);
    prefs.setInt(PrefKeys::total_coins, 100);
    enterMenu();
    at(kCoins).setActive(true);
    frames(1);
    // The open panel picks the signal up in the next frame, adds 200 to total_coins and sets the
    // signal back to 0, so it pays once.
    prefs.setInt(PrefKeys::startappfinshed, 1);
    frames(1);
    EXPECT_EQ(pref(PrefKeys::total_coins), 300);
    EXPECT_EQ(pref(PrefKeys::startappfinshed), 0);
    EXPECT_EQ(pref(PrefKeys::coins), 7);
    // Only the value 1 raises it.
    prefs.setInt(PrefKeys::startappfinshed, 2);
    frames(2);
    EXPECT_EQ(pref(PrefKeys::total_coins), 300);
}

TEST_F(CoinRewardsTest, ABalanceAtTheTopOfTheRangeStaysThere) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    // Adding 50 would pass the largest value by 40; the sum is held at the top instead of wrapping
    // to a negative balance.
    prefs.setInt(PrefKeys::coins, top - 10);
    prefs.setInt(PrefKeys::total_coins, top);
    enterMenu();
    openShop();
    coins().get50coins();
    EXPECT_EQ(pref(PrefKeys::coins), top);
    prefs.setInt(PrefKeys::startappfinshed, 1);
    frames(1);
    EXPECT_EQ(pref(PrefKeys::total_coins), top);
}

TEST_F(CoinRewardsTest, ThePagesSwitchAndClosingOpensOnTheInformationNextTime) {
    enterMenu();
    const std::string info = std::string(kCoins) + "/InfoPannel";
    const std::string page = std::string(kCoins) + "/InappPannel";
    // openShop is not used here because it would leave the information page before it could be
    // checked.
    at(kCoins).setActive(true);
    EXPECT_TRUE(active(info));
    EXPECT_FALSE(active(page));
    click(info + "/GetCoins");
    EXPECT_FALSE(active(info));
    EXPECT_TRUE(active(page));
    click(page + "/Back");
    EXPECT_TRUE(active(info));
    EXPECT_FALSE(active(page));
    click(info + "/Close");
    EXPECT_FALSE(active(kCoins));
    at(kCoins).setActive(true);
    EXPECT_TRUE(active(info));
}

}  // namespace
}  // namespace hr::test
