/*
 * Takes a player from the boot scene to the main menu by way of consent and, for some, a splash
 * ad. Consent, stored earlier or just given through ContinueBtn(), starts the timed menu load and
 * then goes to returningOrFirstPass(), which splits on the presence of "OldUser". The timed load
 * is started first, so the menu does not depend on the ad.
 */
#include "frontend/firstloading.h"

#include "frontend/FrontendContext.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"
#include "services/AdsManager.h"

void firstloading::describe(hr::TypeBuilder<firstloading>& t) {
    t.field("privacyPanel", &firstloading::privacyPanel)
        .field("privacyToggle", &firstloading::privacyToggle)
        .handler("ContinueBtn", &firstloading::ContinueBtn)
        .handler("PrivacyBtn", &firstloading::PrivacyBtn);
}

void firstloading::start() {
    hr::PrefStore& prefs = prefsOf(*this);
    if (prefs.getInt(PrefKeys::isPrivacyAccepted) != 0) {
        startCoroutine(LoadSceneAuto());
        // The editor skips the splash ad, so working on the menu is not held up by it.
        returningOrFirstPass(!engine().app().isEditor);
        return;
    }
    // Both coroutines wait in scaled time, so at a scale of 0 their waits would not end after the
    // player continues.
    engine().setTimeScale(1.0f);
    if (hr::GameObject* panel = privacyPanel.get())
        panel->setActive(true);
}

void firstloading::ContinueBtn() {
    const hr::Toggle* toggle = privacyToggle.get();
    // A missing toggle counts as no consent.
    if (!toggle || !toggle->isOn)
        return;
    startCoroutine(LoadSceneAuto());
    prefsOf(*this).setInt(PrefKeys::isPrivacyAccepted, 1);
    if (hr::GameObject* panel = privacyPanel.get())
        panel->setActive(false);
    returningOrFirstPass(true);
}

void firstloading::returningOrFirstPass(bool allowSplash) {
    hr::PrefStore& prefs = prefsOf(*this);
    // With the splash disallowed, even a returning player takes the branch below and gets the menu
    // at once.
    if (prefs.hasKey(PrefKeys::OldUser) && allowSplash) {
        startCoroutine(ShowLoadingAD());
        return;
    }
    prefs.setInt(PrefKeys::OldUser, 1);
    engine().loadScene(SceneIndex::kMainMenu);
}

void firstloading::PrivacyBtn() {
    linksOf(*this).open(settingsOf(*this).getString(hr::frontend::SettingKeys::privacyLink));
}

hr::Routine firstloading::LoadSceneAuto() {
    co_await hr::WaitForSeconds{kMenuDelay};
    engine().loadScene(SceneIndex::kMainMenu);
}

hr::Routine firstloading::ShowLoadingAD() {
    co_await hr::WaitForSeconds{kSplashDelay};
    // With delays of 1 and 5 seconds, the ad has four seconds before LoadSceneAuto() loads the
    // menu.
    if (AdsManager* ads = AdsManager::Instance.get())
        ads->RequestInterstitialSplash();
}
