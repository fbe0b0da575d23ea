/*
 * Runs the level menu on stored integers: the coin balance, a bought flag for each of levels 2 and
 * 3, and the number of the level to play. checkLevelLockUnlock() turns the flags into visible
 * buttons, at the start and after a purchase. Both purchases go through buy() and differ only in
 * the Offer they pass. The level buttons go through startLevel(), which stores the number and then
 * schedules ShowLoading().
 */
#include "frontend/newlevelselection.h"

#include <string>

#include "frontend/Coins.h"
#include "frontend/FrontendContext.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"

using hr::setActive;

void newlevelselection::describe(hr::TypeBuilder<newlevelselection>& t) {
    t.field("score", &newlevelselection::score)
        .field("PlayButton", &newlevelselection::PlayButton)
        .field("BuyButton", &newlevelselection::BuyButton)
        .field("PlayButton1", &newlevelselection::PlayButton1)
        .field("BuyButton1", &newlevelselection::BuyButton1)
        .field("panel1Level2BuyBtn", &newlevelselection::panel1Level2BuyBtn)
        .field("panel2Level2BuyBtn", &newlevelselection::panel2Level2BuyBtn)
        .field("panel3Level2BuyBtn", &newlevelselection::panel3Level2BuyBtn)
        .field("panel1Level3BuyBtn", &newlevelselection::panel1Level3BuyBtn)
        .field("panel2Level3BuyBtn", &newlevelselection::panel2Level3BuyBtn)
        .field("panel3Level3BuyBtn", &newlevelselection::panel3Level3BuyBtn)
        .field("InfoHandler", &newlevelselection::InfoHandler)
        .field("levelselection", &newlevelselection::levelselection)
        .field("loading", &newlevelselection::loading);
    // startLevel() asks for "ShowLoading" by this name, so the two spellings must stay the same.
    t.handler("checkLevelLockUnlock", &newlevelselection::checkLevelLockUnlock)
        .handler("level1", &newlevelselection::level1)
        .handler("level2", &newlevelselection::level2)
        .handler("level3", &newlevelselection::level3)
        .handler("Purchase", &newlevelselection::Purchase)
        .handler("Purchase1", &newlevelselection::Purchase1)
        .handler("ShowLoading", &newlevelselection::ShowLoading);
}

void newlevelselection::start() {
    engine().setTimeScale(1.0f);
    checkLevelLockUnlock();
}

void newlevelselection::update() {
    // The label is rewritten from the store on each update, so a purchase shows in the balance
    // without buy() touching the text.
    if (hr::Text* label = score.get())
        label->text = std::to_string(prefsOf(*this).getInt(PrefKeys::coins));
}

// This only unlocks. A flag other than 1 leaves its buttons as they are, so the scene has to
// supply the locked look.
void newlevelselection::checkLevelLockUnlock() {
    hr::PrefStore& prefs = prefsOf(*this);
    if (prefs.getInt(PrefKeys::level) == 1) {
        setActive(PlayButton, true);
        setActive(BuyButton, false);
        setActive(panel1Level2BuyBtn, false);
        setActive(panel2Level2BuyBtn, false);
        setActive(panel3Level2BuyBtn, false);
    }
    if (prefs.getInt(PrefKeys::level1) == 1) {
        // Showing the play button here too: otherwise level 3, once bought,
        // could not be played on any later visit of the menu.
        setActive(PlayButton1, true);
        setActive(BuyButton1, false);
        setActive(panel1Level3BuyBtn, false);
        setActive(panel2Level3BuyBtn, false);
        setActive(panel3Level3BuyBtn, false);
    }
}

void newlevelselection::level1() {
    startLevel(1);
}
void newlevelselection::level2() {
    startLevel(2);
}
void newlevelselection::level3() {
    startLevel(3);
}

void newlevelselection::startLevel(int number) {
    // Stored before the delay, so the choice is already in place when the level scene loads.
    prefsOf(*this).setInt(PrefKeys::level_number, number);
    invoke("ShowLoading", kLoadingDelay);
}

void newlevelselection::ShowLoading() {
    // Without an ads manager only the ad is skipped; the loading panel still appears and its timer
    // still runs.
    if (AdsManager* ads = AdsManager::Instance.get())
        ads->ShowInterstitial();
    setActive(loading, true);
}

void newlevelselection::Purchase() {
    buy({PrefKeys::level, kLevel2Price, &newlevelselection::BuyButton,
         &newlevelselection::PlayButton});
}

void newlevelselection::Purchase1() {
    buy({PrefKeys::level1, kLevel3Price, &newlevelselection::BuyButton1,
         &newlevelselection::PlayButton1});
}

// The coins are taken first, and the level is unlocked only if spendCoins() reports success. The
// member pointers in the offer pick the pair of buttons to switch, so one routine serves both
// levels.
void newlevelselection::buy(const Offer& offer) {
    hr::PrefStore& prefs = prefsOf(*this);
    // A level is bought once; a second press must not charge for it again.
    if (prefs.getInt(offer.boughtKey) == 1)
        return;
    if (!hr::frontend::spendCoins(prefs, offer.price)) {
        setActive(InfoHandler, true);
        setActive(levelselection, false);
        return;
    }
    setActive(this->*offer.buyButton, false);
    setActive(this->*offer.playButton, true);
    // The flag must be written before the call below, which reads it back to hide this level's buy
    // buttons on the three panels.
    prefs.setInt(offer.boughtKey, 1);
    checkLevelLockUnlock();
}
