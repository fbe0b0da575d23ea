// The level selection: lock state, purchases, and the road from a level's
// play button into the level scene.
#include <gtest/gtest.h>

#include <string>

#include "SelectionFixture.h"
#include "game/GameKeys.h"

namespace hr::test {
namespace {

// Each test enters the menu, opens the level panel, presses buttons or calls their handlers, and
// checks the stored keys and the visible panels. Ownership lives in two keys, level for level 2
// and level1 for level 3, and the buy and play buttons follow them. The menu is entered without
// the ad facade, so only the loading panel's timer can move the player into the level.
class LevelSelectionTest : public SelectionFixture {
protected:
    void openLevels() {
        at(kLevels).setActive(true);
        frames(1);
    }
    std::string panel(int n) const {
        return std::string(kLevels) + "/Level" + std::to_string(n) + "Panel";
    }
    // The four buy buttons of level 2 (or 3) that the lock check hides.
    int buyButtonsShown(int level) {
        // Only 2 and 3 are meaningful; any other number is treated as 3.
        newlevelselection& l = levels();
        const Ref<GameObject>* list[4];
        if (level == 2)
            list[0] = &l.BuyButton, list[1] = &l.panel1Level2BuyBtn,
            list[2] = &l.panel2Level2BuyBtn, list[3] = &l.panel3Level2BuyBtn;
        else
            list[0] = &l.BuyButton1, list[1] = &l.panel1Level3BuyBtn,
            list[2] = &l.panel2Level3BuyBtn, list[3] = &l.panel3Level3BuyBtn;
        int n = 0;
        // activeSelf looks at the button's own switch, so buttons on a tab that is not showing, or
        // on a closed level panel, are counted too.
        for (const Ref<GameObject>* r : list) n += (*r)->activeSelf();
        return n;
    }
};

TEST_F(LevelSelectionTest, LockedLevelsShowTheirBuyButtonsAndBoughtOnesTheirPlayButtons) {
    enterMenu();
    openLevels();
    EXPECT_EQ(buyButtonsShown(2), 4);
    EXPECT_EQ(buyButtonsShown(3), 4);
    EXPECT_FALSE(levels().PlayButton->activeSelf());
    EXPECT_FALSE(levels().PlayButton1->activeSelf());

    prefs.setInt(PrefKeys::level, 1);
    prefs.setInt(PrefKeys::level1, 1);
    // Building the menu again gives a new panel, which takes its lock state from the keys just
    // written.
    enterMenu();
    openLevels();
    EXPECT_EQ(buyButtonsShown(2), 0);
    EXPECT_EQ(buyButtonsShown(3), 0);
    EXPECT_TRUE(levels().PlayButton->activeSelf());
    // Bought on an earlier visit, level 3 can still be played.
    EXPECT_TRUE(levels().PlayButton1->activeSelf());
}

TEST_F(LevelSelectionTest, TheScreenStartsAtNormalSpeedAndShowsThePlainBalance) {
    prefs.setInt(PrefKeys::coins, 1250);
    enterMenu();
    // The speed is lowered after the menu is built, so it must be the opening of the panel that
    // restores it.
    engine.setTimeScale(0.001f);
    openLevels();
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    EXPECT_EQ(text(std::string(kLevels) + "/ScoreBox/Score"), "1250");
}

struct LevelPurchase {
    int level;
    int coins;
    bool bought;
    int coinsAfter;
};

// The comparison is strict: 15000 coins do not buy level 2, while 15001 do and leave 1. A refusal
// leaves the balance alone, even a negative one, and replaces the level panel with the notice.
TEST_F(LevelSelectionTest, ALevelIsBoughtOnlyWithMoreCoinsThanItsPrice) {
    const LevelPurchase cases[] = {
        {2, 15000, false, 15000}, {2, 15001, true, 1},    {3, 8000, false, 8000},
        {3, 8001, true, 1},       {3, 16000, true, 8000}, {2, -5, false, -5},
    };
    for (const LevelPurchase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.coins));
        // Without an empty store, a level bought in one case would still be owned in the next.
        // Assigning to the same object keeps the engine's pointer to it valid.
        prefs = MemoryPrefStore{};
        prefs.setInt(PrefKeys::coins, c.coins);
        enterMenu();
        openLevels();
        // The lock on the first panel's tab.
        EXPECT_TRUE(click(panel(1) + "/Level" + std::to_string(c.level) + "Tab/Level" +
                          std::to_string(c.level) + "BuyBtn"));
        EXPECT_EQ(pref(PrefKeys::coins), c.coinsAfter);
        EXPECT_EQ(pref(c.level == 2 ? PrefKeys::level : PrefKeys::level1), c.bought ? 1 : 0);
        EXPECT_EQ(active(kLevels), c.bought);
        EXPECT_EQ(active("MenuCanvas/LevelInfoHandler"), !c.bought);
        EXPECT_EQ(buyButtonsShown(c.level), c.bought ? 0 : 4);
        // The other level is left as it was.
        EXPECT_EQ(buyButtonsShown(c.level == 2 ? 3 : 2), 4);
    }
}

// The coins would cover every repeat: 25000 are left after level 2 and 17000 after level 3, both
// above the price just paid. Only the ownership check can stop a second payment.
TEST_F(LevelSelectionTest, ALevelIsPaidForOnceHoweverOftenItsButtonsArePressed) {
    prefs.setInt(PrefKeys::coins, 40000);
    enterMenu();
    openLevels();
    levels().Purchase();
    levels().Purchase();
    levels().Purchase1();
    levels().Purchase1();
    EXPECT_EQ(pref(PrefKeys::coins), 40000 - 15000 - 8000);
}

TEST_F(LevelSelectionTest, TheNoticeLeadsBackOrToTheFreeCoins) {
    enterMenu();
    openLevels();
    levels().Purchase();
    ASSERT_TRUE(active("MenuCanvas/LevelInfoHandler"));
    EXPECT_TRUE(click("MenuCanvas/LevelInfoHandler/Card/Close"));
    EXPECT_TRUE(active(kLevels));
    levels().Purchase1();
    EXPECT_TRUE(click("MenuCanvas/LevelInfoHandler/Card/FreeCoins"));
    // The free-coins panel opens on top of the level selection, which stays active beneath it.
    EXPECT_TRUE(active(kLevels));
    EXPECT_TRUE(active(kCoins));
    EXPECT_FALSE(active("MenuCanvas/LevelInfoHandler"));
}

TEST_F(LevelSelectionTest, PanelTabsShowOnePanelAtATime) {
    enterMenu();
    openLevels();
    for (int n : {2, 3, 1}) {
        // The tab is pressed on the panel showing at that moment: panel 1 for tab 2, panel 2 for
        // tab 3, panel 3 for tab 1. On a hidden panel the press would do nothing.
        EXPECT_TRUE(click(panel(n == 1 ? 3 : n - 1) + "/Level" + std::to_string(n) + "Tab"));
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(active(panel(i)), i == n) << "tab " << n;
    }
}

TEST_F(LevelSelectionTest, PlayStoresTheLevelAndShowsTheLoadingPanelASecondLater) {
    enterMenu();
    openLevels();
    EXPECT_TRUE(click(panel(1) + "/PlayButton"));
    EXPECT_EQ(pref(PrefKeys::level_number), 1);
    // The panel stays usable during the second: a second choice wins.
    run(0.5);
    EXPECT_FALSE(active("LoadingPanel"));
    prefs.setInt(PrefKeys::level1, 1);
    click(panel(1) + "/Level3Tab");
    EXPECT_TRUE(click(panel(3) + "/PlayButton"));
    EXPECT_EQ(pref(PrefKeys::level_number), 3);
    // This is 1.1 seconds after the first press but only 0.6 after the second, so the delay runs
    // from the first.
    run(0.6);
    EXPECT_TRUE(active("LoadingPanel"));
    // The loading panel's own timer carries the player into the level.
    run(4.8);
    EXPECT_EQ(scene(), 1);
    run(0.4);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(pref(PrefKeys::level_number), 3);
}

TEST_F(LevelSelectionTest, AControllerWithoutLogicTakesTheScenesOrDoesNothing) {
    enterMenu();
    GameObject& lone = engine.createObject("LoneButtons");
    auto* orphan = lone.addComponent<LevelSelectionUIController>();
    frames(1);
    // The scene's level selection is hidden, so there is none to take.
    EXPECT_FALSE(orphan->levelSelection);
    // With no level selection to call, each handler must return without storing a level.
    orphan->level2Click();
    orphan->Level2LockedClick();
    orphan->level2PanelClick();
    EXPECT_EQ(pref(PrefKeys::level_number), 0);

    openLevels();
    GameObject& other = engine.createObject("OtherButtons");
    auto* controller = other.addComponent<LevelSelectionUIController>();
    // The level panel is active by now, so the new controller finds its logic within this frame.
    frames(1);
    EXPECT_EQ(controller->levelSelection.get(), &levels());
    controller->level2Click();
    EXPECT_EQ(pref(PrefKeys::level_number), 2);
}

}  // namespace
}  // namespace hr::test
