/*
 * Stands between the game and two ad services: the ad SDK with its banners, interstitials and
 * rewarded video, and a second video network. awake takes the settings and claims the shared
 * Instance; start brings up the SDK, sets startedUp_ and asks for the first ads. Requests and
 * shows do nothing until that flag is set. SDK events come back through listeners whose handlers
 * mostly log, but interstitial events can also move the game from the boot scene to the menu or
 * from the menu to the level.
 */
#include "services/AdsManager.h"

#include <utility>
#include "platform/engine/Portable.h"

#include "game/GameKeys.h"
#include "platform/ads/VideoAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"

namespace {

// The reward amount as the log shows it: 10, 2.5, 1000000; never 10.000000 nor 1e+06.
std::string formatAmount(double amount) {
    char text[512];  // room for the widest double in fixed notation
    // A null end means the number could not be written; the log then shows an empty amount.
    char* end = hr::formatFixed(text, text + sizeof text, amount);
    return end ? std::string(text, end) : std::string();
}

// Wraps a handler so that it runs only while its facade exists: the SDK keeps
// the listener for as long as the ad object, which may outlive the scene.
template <class... Args>
std::function<void(Args...)> bound(const hr::Ref<AdsManager>& self,
                                   void (AdsManager::*handler)(Args...)) {
    // Holds a Ref and looks it up at each event, so an event that arrives after the facade is gone
    // is dropped.
    return [self, handler](Args... args) {
        if (AdsManager* facade = self.get())
            (facade->*handler)(args...);
    };
}

}  // namespace

// Registers fields and methods under text names. These strings are looked up from outside the
// class, so renaming a C++ member must leave them as they are.
void AdsManager::describe(hr::TypeBuilder<AdsManager>& t) {
    t.instance(&AdsManager::Instance);
    t.field("TavroID", &AdsManager::TavroID)
        .field("AdmobAppID", &AdsManager::AdmobAppID)
        .field("AdmobInterLoading", &AdsManager::AdmobInterLoading)
        .field("AdmobInter", &AdsManager::AdmobInter)
        .field("AdmobBanner", &AdsManager::AdmobBanner)
        .field("AdmobRewarded", &AdsManager::AdmobRewarded)
        .field("testAds", &AdsManager::testAds)
        .field("AdmobInterTestID", &AdsManager::AdmobInterTestID)
        .field("AdmobBannerTestID", &AdsManager::AdmobBannerTestID)
        .field("AdmobRewardedTestID", &AdsManager::AdmobRewardedTestID);

    // Several names lead to one method: "ShowBannerTop" and "TopBanner" both call ShowBannerTop,
    // and the adaptive "Show..." names call the "Request..." methods. Each alias is an entry point
    // of its own and has to be kept when a method changes.
    t.handler("RequestAdaptiveBannerTop", &AdsManager::RequestAdaptiveBannerTop)
        .handler("ShowAdaptiveBannerTop", &AdsManager::RequestAdaptiveBannerTop)
        .handler("RequestAdaptiveBannerBottom", &AdsManager::RequestAdaptiveBannerBottom)
        .handler("ShowAdaptiveBannerBottom", &AdsManager::RequestAdaptiveBannerBottom)
        .handler("ShowBannerTop", &AdsManager::ShowBannerTop)
        .handler("TopBanner", &AdsManager::ShowBannerTop)
        .handler("ShowBannerTopLeft", &AdsManager::ShowBannerTopLeft)
        .handler("TopLeftBanner", &AdsManager::ShowBannerTopLeft)
        .handler("ShowBannerBottom", &AdsManager::ShowBannerBottom)
        .handler("BottomBanner", &AdsManager::ShowBannerBottom)
        .handler("ShowBannerBottomLeft", &AdsManager::ShowBannerBottomLeft)
        .handler("BottomLeftBanner", &AdsManager::ShowBannerBottomLeft)
        .handler("ShowBannerBottomRight", &AdsManager::ShowBannerBottomRight)
        .handler("BottomRightBanner", &AdsManager::ShowBannerBottomRight)
        .handler("HideBannerTop", &AdsManager::HideBannerTop)
        .handler("HideBannerBottom", &AdsManager::HideBannerBottom)
        .handler("HideAdaptiveBanner", &AdsManager::HideAdaptiveBanner);

    // "RewardedRequest" is a second name for RequestRewardBasedVideo.
    t.handler("RequestInterstitial", &AdsManager::RequestInterstitial)
        .handler("ShowInterstitial", &AdsManager::ShowInterstitial)
        .handler("RequestInterstitialSplash", &AdsManager::RequestInterstitialSplash)
        .handler("DestroyInter", &AdsManager::DestroyInter)
        .handler("DestroyInterLoading", &AdsManager::DestroyInterLoading)
        .handler("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo)
        .handler("RewardedRequest", &AdsManager::RequestRewardBasedVideo)
        .handler("ShowAdmobRewardedVideo", &AdsManager::ShowAdmobRewardedVideo)
        .handler("GameOver", &AdsManager::GameOver)
        .handler("GameComplete", &AdsManager::GameComplete)
        .handler("GamePause", &AdsManager::GamePause);

    // The event handlers, so tools can list them and a scenario can raise one.
    t.handler("HandleAdLoaded", &AdsManager::HandleAdLoaded)
        .handler("HandleAdFailedToLoad", &AdsManager::HandleAdFailedToLoad)
        .handler("HandleAdOpened", &AdsManager::HandleAdOpened)
        .handler("HandleAdClosed", &AdsManager::HandleAdClosed)
        .handler("HandleAdLeftApplication", &AdsManager::HandleAdLeftApplication)
        .handler("HandleInterstitialLoaded", &AdsManager::HandleInterstitialLoaded)
        .handler("HandleInterstitialFailedToLoad", &AdsManager::HandleInterstitialFailedToLoad)
        .handler("HandleInterstitialOpened", &AdsManager::HandleInterstitialOpened)
        .handler("HandleInterstitialClosed", &AdsManager::HandleInterstitialClosed)
        .handler("HandleInterstitialLeftApplication",
                 &AdsManager::HandleInterstitialLeftApplication)
        .handler("HandleInterstitialLoadedLoading", &AdsManager::HandleInterstitialLoadedLoading)
        .handler("HandleInterstitialFailedToLoadLoading",
                 &AdsManager::HandleInterstitialFailedToLoadLoading)
        .handler("HandleInterstitialOpenedLoading", &AdsManager::HandleInterstitialOpenedLoading)
        .handler("HandleInterstitialClosedLoading", &AdsManager::HandleInterstitialClosedLoading)
        .handler("HandleInterstitialLeftApplicationLoading",
                 &AdsManager::HandleInterstitialLeftApplicationLoading)
        .handler("HandleRewardBasedVideoLoaded", &AdsManager::HandleRewardBasedVideoLoaded)
        .handler("HandleRewardBasedVideoFailedToLoad",
                 &AdsManager::HandleRewardBasedVideoFailedToLoad)
        .handler("HandleRewardBasedVideoOpened", &AdsManager::HandleRewardBasedVideoOpened)
        .handler("HandleRewardBasedVideoStarted", &AdsManager::HandleRewardBasedVideoStarted)
        .handler("HandleRewardBasedVideoClosed", &AdsManager::HandleRewardBasedVideoClosed)
        .handler("HandleRewardBasedVideoLeftApplication",
                 &AdsManager::HandleRewardBasedVideoLeftApplication);
}

// --- Lifecycle ---------------------------------------------------------------

void AdsManager::awake() {
    // First, because the network started below and the SDK started in start both use identifiers
    // that the settings may replace.
    takeSettings(*engine().services().settings);
    // The first facade registers itself and survives scene changes. A later one leaves Instance
    // alone and goes with its scene, unless the registered object has been destroyed, in which
    // case it takes its place.
    if (!Instance || Instance->gameObject().isDestroyed()) {
        Instance = ref<AdsManager>();
        gameObject().setDontDestroyOnLoad(true);
    }
    // The network is shared by all facades, so only one that finds it not yet initialized starts
    // it. The pointer is null where the service does not exist.
    hr::ads::VideoAdNetwork* video = videoAds();
    if (video && !video->isInitialized())
        video->initialize(TavroID, testAds);
}

// Without an ad SDK this returns early and startedUp_ stays false, which turns the public request
// and show methods into no-ops, those of the second network included.
void AdsManager::start() {
    hr::ads::AdSdk* sdk = adSdk();
    if (!sdk)
        return;
    sdk->setPauseAppOnBackground(true);
    sdk->initialize(AdmobAppID);
    rewardBasedVideo = &sdk->rewardedVideo();
    // Attached before the first request, so that the events of that load already reach this
    // facade.
    attachRewardedVideoHandlers();
    // Has to be set before the two requests below, which return at once while it is false.
    startedUp_ = true;
    RequestInterstitial();
    RequestRewardBasedVideo();
}

// The shared rewarded video has a single listener. A second facade took it
// over when it started; once that facade goes with its scene, the registered
// one gets it back so its log lines keep coming.
void AdsManager::onDestroy() {
    // Nothing to hand back if this is the registered facade, or if it never started and so never
    // took the listener over.
    if (registered() || !startedUp_)
        return;
    AdsManager* first = Instance.get();
    // The registered facade must have started as well, since its rewardBasedVideo pointer is only
    // set there.
    if (first && first->startedUp_ && !first->gameObject().isDestroyed())
        first->attachRewardedVideoHandlers();
}

// Replaces a field only when its key is defined; otherwise the field keeps the value it already
// had. The settings therefore win over values set on the component before awake.
void AdsManager::takeSettings(const hr::Settings& settings) {
    auto text = [&](const char* key, std::string& field) {
        if (settings.defined(key))
            field = settings.getString(key);
    };
    text(SettingKeys::TavroID, TavroID);
    text(SettingKeys::AdmobAppID, AdmobAppID);
    text(SettingKeys::AdmobInterLoading, AdmobInterLoading);
    text(SettingKeys::AdmobInter, AdmobInter);
    text(SettingKeys::AdmobBanner, AdmobBanner);
    text(SettingKeys::AdmobRewarded, AdmobRewarded);
    text(SettingKeys::AdmobInterTestID, AdmobInterTestID);
    text(SettingKeys::AdmobBannerTestID, AdmobBannerTestID);
    text(SettingKeys::AdmobRewardedTestID, AdmobRewardedTestID);
    if (settings.defined(SettingKeys::testAds))
        testAds = settings.getBool(SettingKeys::testAds);
}

// Chooses between the real and the test identifier on every call, so a change of testAds takes
// effect with the next ad created. In test mode both interstitials use the same identifier, while
// in normal use the boot ad has its own.
const std::string& AdsManager::unitId(Unit unit) const {
    switch (unit) {
        case Unit::BootInterstitial:
            return testAds ? AdmobInterTestID : AdmobInterLoading;
        case Unit::Interstitial:
            return testAds ? AdmobInterTestID : AdmobInter;
        case Unit::Banner:
            return testAds ? AdmobBannerTestID : AdmobBanner;
        // Leaves the switch for the return below, which gives the function a result on every path.
        case Unit::Rewarded:
            break;
    }
    return testAds ? AdmobRewardedTestID : AdmobRewarded;
}

// Builds a new request for each load. The values are fixed, so banners, interstitials and the
// rewarded video all send the same ones, and a change here affects them all.
hr::ads::AdRequest AdsManager::CreateAdRequest() const {
    hr::ads::AdRequest request;
    request.addTestDevice(hr::ads::kSimulatorTestDevice)
        .addTestDevice("0123456789ABCDEF0123456789ABCDEF")
        .addKeyword("game")
        .setGender(hr::ads::Gender::Male)
        .setBirthday(1985, 1, 1)
        .tagForChildDirectedTreatment(false)
        .addExtra("color_bg", "9B30FF");
    return request;
}

// --- Banners -----------------------------------------------------------------

void AdsManager::requestBanner(Banner& slot, hr::ads::AdSize size, hr::ads::AdPosition position) {
    // Common path of all banner methods. The slot is passed by reference and refilled, so it holds
    // one banner at a time whatever position was asked for.
    hr::ads::AdSdk* sdk = adSdk();
    if (!startedUp_ || !sdk)
        return;
    // Destroyed before the slot is overwritten, because afterwards this class has no pointer left
    // to the old banner.
    if (slot)
        slot->destroy();
    slot = sdk->createBanner(unitId(Unit::Banner), size, position);
    // The listener goes in before loadAd, or an early result of the load could be missed.
    slot->setListener(bannerListener());
    slot->loadAd(CreateAdRequest());
}

// Hides the banner but keeps it in its slot. The show methods do not bring it back: they destroy
// it and load a new one. An empty slot is ignored.
void AdsManager::hideBanner(const Banner& slot) {
    if (slot)
        slot->hide();
}

// Top and bottom share the adaptive slot, so asking for one removes the other.
void AdsManager::RequestAdaptiveBannerTop() {
    requestBanner(bannerViewAdaptive, hr::ads::AdSize::fullWidthBanner(50),
                  hr::ads::AdPosition::Top);
}
void AdsManager::RequestAdaptiveBannerBottom() {
    requestBanner(bannerViewAdaptive, hr::ads::AdSize::fullWidthBanner(50),
                  hr::ads::AdPosition::Bottom);
}
// Loads a new banner on each call, even when one is already on screen in this position.
void AdsManager::ShowBannerTop() {
    requestBanner(bannerViewTop, hr::ads::AdSize::standardBanner(), hr::ads::AdPosition::Top);
}
// Uses the same slot as ShowBannerTop, so the two replace each other and HideBannerTop hides
// whichever came last.
void AdsManager::ShowBannerTopLeft() {
    requestBanner(bannerViewTop, hr::ads::AdSize::standardBanner(), hr::ads::AdPosition::TopLeft);
}
// The three bottom positions share one slot in the same way. Top, bottom and adaptive slots are
// independent, so a banner in one does not remove a banner in another.
void AdsManager::ShowBannerBottom() {
    requestBanner(bannerViewBottom, hr::ads::AdSize::standardBanner(), hr::ads::AdPosition::Bottom);
}
void AdsManager::ShowBannerBottomLeft() {
    requestBanner(bannerViewBottom, hr::ads::AdSize::standardBanner(),
                  hr::ads::AdPosition::BottomLeft);
}
void AdsManager::ShowBannerBottomRight() {
    requestBanner(bannerViewBottom, hr::ads::AdSize::standardBanner(),
                  hr::ads::AdPosition::BottomRight);
}
void AdsManager::HideBannerTop() {
    hideBanner(bannerViewTop);
}
void AdsManager::HideBannerBottom() {
    hideBanner(bannerViewBottom);
}
// Covers both adaptive positions, since they use one slot.
void AdsManager::HideAdaptiveBanner() {
    hideBanner(bannerViewAdaptive);
}

// --- Interstitials -----------------------------------------------------------

AdsManager::Interstitial AdsManager::createInterstitial(Unit unit, hr::ads::AdListener listener) {
    // Uses adSdk() without a test; both callers have checked it, and a new caller must do the
    // same. The identifier is looked up at this moment, after the settings have been taken.
    Interstitial ad = adSdk()->createInterstitial(unitId(unit));
    ad->setListener(std::move(listener));
    ad->loadAd(CreateAdRequest());
    return ad;
}

// Shows the ad only if it exists, has finished loading and the app has focus. Otherwise the call
// is dropped: nothing is queued for later.
void AdsManager::showInterstitial(const Interstitial& ad) {
    if (ad && ad->isLoaded() && hasFocus())
        ad->show();
}

// Replaces whatever the slot held, so an ad that was loaded but never shown is given up by asking
// again.
void AdsManager::RequestInterstitial() {
    if (!startedUp_ || !adSdk())
        return;
    if (GoogleInterstitial)
        GoogleInterstitial->destroy();
    GoogleInterstitial = createInterstitial(Unit::Interstitial, interstitialListener());
}

void AdsManager::ShowInterstitial() {
    if (!startedUp_)
        return;
    showInterstitial(GoogleInterstitial);
    // Asks for the next ad whether or not one was shown, which is how a failed load gets another
    // try.
    RequestInterstitial();
}

// The boot ad has its own slot and listener. Nothing needs to call a show method for it: its
// loaded event shows it, and its other events lead on to the menu.
void AdsManager::RequestInterstitialSplash() {
    if (!startedUp_ || !adSdk())
        return;
    if (GoogleInterstitialLoading)
        GoogleInterstitialLoading->destroy();
    GoogleInterstitialLoading =
        createInterstitial(Unit::BootInterstitial, bootInterstitialListener());
}

void AdsManager::DestroyInter() {
    if (GoogleInterstitial)
        GoogleInterstitial->destroy();
}

void AdsManager::DestroyInterLoading() {
    if (GoogleInterstitialLoading)
        GoogleInterstitialLoading->destroy();
}

// --- Rewarded video of the ad SDK -------------------------------------------

void AdsManager::RequestRewardBasedVideo() {
    // The pointer is set in start and belongs to an object the SDK shares, so it is loaded again
    // rather than created anew like the interstitials.
    if (!startedUp_ || !rewardBasedVideo)
        return;
    rewardBasedVideo->loadAd(CreateAdRequest(), unitId(Unit::Rewarded));
}

void AdsManager::ShowAdmobRewardedVideo() {
    if (!startedUp_ || !rewardBasedVideo)
        return;
    // If no video is ready, the call only starts a load, and the player has to ask again later.
    if (rewardBasedVideo->isLoaded())
        rewardBasedVideo->show();
    RequestRewardBasedVideo();
}

// Setting the listener replaces the one of any other facade, because the SDK has a single rewarded
// video. onDestroy uses this to give it back.
void AdsManager::attachRewardedVideoHandlers() {
    const auto self = ref<AdsManager>();
    // The handlers are matched to events by position. Several have the same signature, so swapping
    // two would still compile and quietly send events to the wrong one.
    rewardBasedVideo->setListener(
        {bound(self, &AdsManager::HandleRewardBasedVideoLoaded),
         bound(self, &AdsManager::HandleRewardBasedVideoFailedToLoad),
         bound(self, &AdsManager::HandleRewardBasedVideoOpened),
         bound(self, &AdsManager::HandleRewardBasedVideoStarted),
         bound(self, &AdsManager::HandleRewardBasedVideoRewarded),
         bound(self, &AdsManager::HandleRewardBasedVideoClosed),
         bound(self, &AdsManager::HandleRewardBasedVideoLeftApplication)});
}

// --- Second network ----------------------------------------------------------

void AdsManager::GameOver() {
    // Shows a video only when this placement is ready, and otherwise does nothing. It also depends
    // on startedUp_, so the second network stays silent when the ad SDK never started.
    hr::ads::VideoAdNetwork* video = videoAds();
    if (startedUp_ && video && video->isReady(kRewardedPlacement))
        video->show(kRewardedPlacement);
}

void AdsManager::GameComplete() {
    hr::ads::VideoAdNetwork* video = videoAds();
    if (startedUp_ && video && video->isReady())
        video->show(kRewardedPlacement);
}

void AdsManager::GamePause() {
    hr::ads::VideoAdNetwork* video = videoAds();
    // Asks and shows without naming a placement, unlike GameOver.
    if (startedUp_ && video && video->isReady())
        video->show();
}

// --- Listeners ---------------------------------------------------------------

hr::ads::AdListener AdsManager::bannerListener() {
    // Each banner gets a fresh listener, but all report to the same handlers, so the log does not
    // tell which slot an event came from.
    const auto self = ref<AdsManager>();
    return {bound(self, &AdsManager::HandleAdLoaded),
            bound(self, &AdsManager::HandleAdFailedToLoad),
            bound(self, &AdsManager::HandleAdOpened), bound(self, &AdsManager::HandleAdClosed),
            bound(self, &AdsManager::HandleAdLeftApplication)};
}

hr::ads::AdListener AdsManager::interstitialListener() {
    const auto self = ref<AdsManager>();
    return {bound(self, &AdsManager::HandleInterstitialLoaded),
            bound(self, &AdsManager::HandleInterstitialFailedToLoad),
            bound(self, &AdsManager::HandleInterstitialOpened),
            bound(self, &AdsManager::HandleInterstitialClosed),
            bound(self, &AdsManager::HandleInterstitialLeftApplication)};
}

// Same events as interstitialListener but with handlers that lead from the boot scene to the menu.
// Mixing up the two listeners would break the way out of the boot scene.
hr::ads::AdListener AdsManager::bootInterstitialListener() {
    const auto self = ref<AdsManager>();
    return {bound(self, &AdsManager::HandleInterstitialLoadedLoading),
            bound(self, &AdsManager::HandleInterstitialFailedToLoadLoading),
            bound(self, &AdsManager::HandleInterstitialOpenedLoading),
            bound(self, &AdsManager::HandleInterstitialClosedLoading),
            bound(self, &AdsManager::HandleInterstitialLeftApplicationLoading)};
}

// --- Event handlers ----------------------------------------------------------

void AdsManager::HandleAdLoaded() {
    logInfo("HandleAdLoaded event received");
}
void AdsManager::HandleAdFailedToLoad(const std::string& message) {
    logInfo("HandleFailedToReceiveAd event received with message: " + message);
}
void AdsManager::HandleAdOpened() {
    logInfo("HandleAdOpened event received");
}
void AdsManager::HandleAdClosed() {
    logInfo("HandleAdClosed event received");
}
void AdsManager::HandleAdLeftApplication() {
    logInfo("HandleAdLeftApplication event received");
}

void AdsManager::HandleInterstitialLoaded() {
    logInfo("HandleInterstitialLoaded event received");
}
// Does not change the scene: without an ad, no event here carries the player on to the level.
void AdsManager::HandleInterstitialFailedToLoad(const std::string& /*message*/) {
    // The next ShowInterstitial asks for a new one; nothing to tell anyone.
}
// Opening and closing both ask for the level. Once the level is the active scene, the check in
// menuToLevel makes the later event harmless.
void AdsManager::HandleInterstitialOpened() {
    menuToLevel();
}
void AdsManager::HandleInterstitialClosed() {
    menuToLevel();
}
void AdsManager::HandleInterstitialLeftApplication() {
    logInfo("HandleInterstitialLeftApplication event received");
}

// Shows the boot ad as soon as it is ready, under the same conditions as any other interstitial.
void AdsManager::HandleInterstitialLoadedLoading() {
    showInterstitial(GoogleInterstitialLoading);
}
// A failed load moves on like a shown ad does, so a missing ad does not hold up the start of the
// game.
void AdsManager::HandleInterstitialFailedToLoadLoading(const std::string& /*message*/) {
    bootToMenu();
}
void AdsManager::HandleInterstitialOpenedLoading() {
    bootToMenu();
}
// A second chance after the opened event; if the boot scene has already been left, it does
// nothing.
void AdsManager::HandleInterstitialClosedLoading() {
    bootToMenu();
}
void AdsManager::HandleInterstitialLeftApplicationLoading() {
    logInfo("HandleInterstitialLeftApplication event received");
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    logInfo("HandleRewardBasedVideoLoaded event received");
}
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    logInfo("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}
void AdsManager::HandleRewardBasedVideoOpened() {
    logInfo("HandleRewardBasedVideoOpened event received");
}
void AdsManager::HandleRewardBasedVideoStarted() {
    logInfo("HandleRewardBasedVideoStarted event received");
}
// Only writes to the log; no coins or other goods are granted here. An amount of 10 with the type
// "coins" ends the line with "for 10 coins".
void AdsManager::HandleRewardBasedVideoRewarded(const hr::ads::Reward& reward) {
    logInfo("HandleRewardBasedVideoRewarded event received for " + formatAmount(reward.amount) +
            " " + reward.type);
}
void AdsManager::HandleRewardBasedVideoClosed() {
    logInfo("HandleRewardBasedVideoClosed event received");
}
void AdsManager::HandleRewardBasedVideoLeftApplication() {
    logInfo("HandleRewardBasedVideoLeftApplication event received");
}

// --- Scene rules -------------------------------------------------------------

// The boot screen moves on once its ad cannot be had or is on screen; an event
// arriving after the boot scene has gone changes nothing.
void AdsManager::bootToMenu() {
    // The scene check lets the failed, opened and closed events all call this without pulling a
    // player back to the menu from a later scene.
    if (engine().activeScene().buildIndex == SceneIndex::kBoot)
        engine().loadScene(SceneIndex::kMainMenu);
}

// An interstitial from the level selection carries the player into the level;
// one asked for by the free-coins panel (InApp) leaves the player in the menu.
void AdsManager::menuToLevel() {
    // Both conditions are read when the event arrives, not when the ad was requested, so
    // inAppAdAsked must still hold the right value by then. This file only reads it.
    if (!inAppAdAsked && engine().activeScene().buildIndex == SceneIndex::kMainMenu)
        engine().loadScene(SceneIndex::kLevel);
}

// --- Helpers -----------------------------------------------------------------

bool AdsManager::hasFocus() const {
    // Asked afresh on every call, so an ad that finishes loading while the app is in the
    // background is not shown over something else.
    return engine().app().hasFocus;
}

void AdsManager::logInfo(const std::string& text) const {
    engine().log().info(text);
}

// Null when the engine has no ad service, so the result must be tested before use.
hr::ads::AdSdk* AdsManager::adSdk() const {
    return engine().services().ads;
}

// May be null independently of adSdk(), which is why each caller tests it in addition to
// startedUp_.
hr::ads::VideoAdNetwork* AdsManager::videoAds() const {
    return engine().services().videoAds;
}
