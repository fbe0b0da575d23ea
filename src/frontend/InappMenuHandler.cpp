/*
 * Pays out coins for advertising and keeps the reward buttons locked for a while afterwards. Both
 * ad rewards go through grant, which reads the stored balance, adds to it with a cap, stores it
 * and refreshes the label. The interstitial path pays at the press, the video path when the
 * network answers Finished. A lock is a plain end time: the two routines wake to lift it, and
 * update and onEnable do the same for a routine that did not live that long.
 */
#include <cstdint>
#include <limits>
#include <string>

#include "frontend/FrontendContext.h"
#include "frontend/InappMenuHandler.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"

using hr::setActive;

namespace {

// A balance edited near the top of the int range must not wrap round to a
// negative one when a reward lands on it.
std::int32_t addCapped(std::int32_t balance, int amount) {
    // The test subtracts from the top instead of adding to the balance, so it cannot overflow
    // itself as long as the amount is not negative. With a balance of 2147483600 and 50 coins, top
    // - amount is 2147483597, so the result is the cap, 2147483647.
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    return balance > top - amount ? top : balance + amount;
}

void setInteractable(const hr::Ref<hr::Button>& button, bool interactable) {
    if (hr::Button* b = button.get())
        b->interactable = interactable;
}

}  // namespace

void InappMenuHandler::describe(hr::TypeBuilder<InappMenuHandler>& t) {
    t.field("InfoPannel", &InappMenuHandler::InfoPannel)
        .field("InappPannel", &InappMenuHandler::InappPannel)
        .field("coins", &InappMenuHandler::coins)
        .field("admob_button", &InappMenuHandler::admob_button)
        .field("admob_getBtn", &InappMenuHandler::admob_getBtn)
        .field("google_reward_button", &InappMenuHandler::google_reward_button);
    t.handler("OpenInapp", &InappMenuHandler::OpenInapp)
        .handler("cancelinapp", &InappMenuHandler::cancelinapp)
        .handler("CancelInfo", &InappMenuHandler::CancelInfo)
        .handler("get50coins", &InappMenuHandler::get50coins)
        .handler("get300coins", &InappMenuHandler::get300coins);
}

// The page opens on the present balance: before any grant its label showed
// only a placeholder, which read as a broken counter.
void InappMenuHandler::OpenInapp() {
    setActive(InfoPannel, false);
    setActive(InappPannel, true);
    showBalance(prefsOf(*this).getInt(PrefKeys::coins));
}

void InappMenuHandler::cancelinapp() {
    setActive(InfoPannel, true);
    setActive(InappPannel, false);
}

void InappMenuHandler::CancelInfo() {
    setActive(InfoPannel, false);
}

void InappMenuHandler::get50coins() {
    if (AdsManager* ads = AdsManager::Instance.get())
        ads->ShowInterstitial();
    // Before the ad's opening event can arrive: the facade must leave the
    // player in the menu for this one.
    InApp = true;
    startCoroutine(Inactiverewardadmob());
}

hr::Routine InappMenuHandler::Inactiverewardadmob() {
    // The end time is stored before the wait, because update compares against it while the routine
    // sleeps.
    adLock_ = lockFor(kAdLockSeconds);
    enableAdButtons(false);
    grant(kAdCoins);
    co_await hr::WaitForSeconds{kAdLockSeconds};
    liftEndedLocks();
}

void InappMenuHandler::get300coins() {
    // Without a network or a ready video the press does nothing: no coins and no lock.
    hr::ads::VideoAdNetwork* network = engine().services().videoAds;
    if (!network || !network->isReady(AdsManager::kRewardedPlacement))
        return;
    // The answer comes frames later and may find the menu gone.
    network->show(AdsManager::kRewardedPlacement,
                  [self = ref<InappMenuHandler>()](hr::ads::ShowResult result) {
                      if (InappMenuHandler* handler = self.get())
                          handler->AdCallbackhanler(result);
                  });
}

void InappMenuHandler::AdCallbackhanler(hr::ads::ShowResult result) {
    // Only a finished video pays and locks; after a failure or a skip the button stays usable for
    // another try.
    switch (result) {
        case hr::ads::ShowResult::Failed:
            engine().log().info("Ad failed");
            break;
        case hr::ads::ShowResult::Skipped:
            engine().log().info("Ad Skipped");
            break;
        case hr::ads::ShowResult::Finished:
            grant(kVideoCoins);
            startCoroutine(wait_for_tavro());
            break;
    }
}

hr::Routine InappMenuHandler::wait_for_tavro() {
    videoLock_ = lockFor(kVideoLockSeconds);
    setInteractable(google_reward_button, false);
    co_await hr::WaitForSeconds{kVideoLockSeconds};
    liftEndedLocks();
}

// Turns a length into an end on the scaled clock: 30 seconds asked for at 100.0 gives an end of
// 130.0.
InappMenuHandler::Lock InappMenuHandler::lockFor(float seconds) const {
    return Lock{time().time + seconds, true};
}

void InappMenuHandler::enableAdButtons(bool interactable) {
    setInteractable(admob_button, interactable);
    setInteractable(admob_getBtn, interactable);
}

// May be called as often as wanted: a lock is lifted once, when it is held and its end has passed.
// A call that comes too early changes nothing, and a later frame's update frees the buttons.
void InappMenuHandler::liftEndedLocks() {
    const double now = time().time;
    if (adLock_.held && now >= adLock_.until) {
        adLock_.held = false;
        enableAdButtons(true);
    }
    if (videoLock_.held && now >= videoLock_.until) {
        videoLock_.held = false;
        setInteractable(google_reward_button, true);
    }
}

void InappMenuHandler::onEnable() {
    liftEndedLocks();
}

void InappMenuHandler::grant(int amount) {
    hr::PrefStore& prefs = prefsOf(*this);
    const std::int32_t balance = addCapped(prefs.getInt(PrefKeys::coins), amount);
    prefs.setInt(PrefKeys::coins, balance);
    showBalance(balance);
}

void InappMenuHandler::showBalance(std::int32_t balance) {
    if (hr::Text* label = coins.get())
        label->text = std::to_string(balance);
}

void InappMenuHandler::update() {
    liftEndedLocks();
    hr::PrefStore& prefs = prefsOf(*this);
    if (prefs.getInt(PrefKeys::startappfinshed) != 1)
        return;
    // This goes to total_coins, a count apart from the coins balance the panel shows, so the label
    // is left alone.
    prefs.setInt(PrefKeys::total_coins, addCapped(prefs.getInt(PrefKeys::total_coins), kBonus));
    // Cleared in the same call, so one request pays one bonus and not 200 on each frame.
    prefs.setInt(PrefKeys::startappfinshed, 0);
}
