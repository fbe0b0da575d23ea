// The one component through which the game asks for advertising. It wraps the
// ad SDK (banners, interstitials, the shared rewarded video) and the second
// video network, and two groups of its interstitial events move the game on:
// the boot interstitial from the boot scene to the main menu, the regular one
// from the main menu into the level.
//
// The facade survives scene loads, but the SDKs' callbacks may still arrive
// after the object that asked for them is gone (a second facade in a reloaded
// boot scene, the end of the program). Every callback therefore holds a Ref to
// its facade and does nothing once that is empty.
//
// Deployment values (unit ids, app and game ids, test mode) are the public
// fields below; when the engine carries settings, the facade takes them from
// there as it wakes, so a deployment changes them in the settings file.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Settings;
namespace ads {
class VideoAdNetwork;
}
}  // namespace hr

class AdsManager : public hr::Component {
    HR_COMPONENT(AdsManager)
public:
    static void describe(hr::TypeBuilder<AdsManager>& t);

    // The registered facade; empty until the first one wakes.
    static inline hr::Ref<AdsManager> Instance;
    // Process-wide, false at launch: set by the free-coins panel (as
    // InappMenuHandler::InApp) once its 50-coin button asked for an
    // interstitial, and never cleared. While it is set, an interstitial that
    // opens or closes in the menu leaves the player there.
    static inline bool inAppAdAsked = false;

    // The second network's placement the game shows by name.
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    // Where each field comes from in the settings.
    struct SettingKeys {
        static constexpr const char* TavroID = "ads.video_game_id";
        static constexpr const char* AdmobAppID = "ads.app_id";
        static constexpr const char* AdmobInterLoading = "ads.boot_interstitial_unit_id";
        static constexpr const char* AdmobInter = "ads.interstitial_unit_id";
        static constexpr const char* AdmobBanner = "ads.banner_unit_id";
        static constexpr const char* AdmobRewarded = "ads.rewarded_unit_id";
        static constexpr const char* testAds = "ads.test_mode";
        static constexpr const char* AdmobInterTestID = "ads.test_interstitial_unit_id";
        static constexpr const char* AdmobBannerTestID = "ads.test_banner_unit_id";
        static constexpr const char* AdmobRewardedTestID = "ads.test_rewarded_unit_id";
    };

    std::string TavroID;
    std::string AdmobAppID;
    std::string AdmobInterLoading;
    std::string AdmobInter;
    std::string AdmobBanner;
    std::string AdmobRewarded;
    bool testAds = false;
    std::string AdmobInterTestID;
    std::string AdmobBannerTestID;
    std::string AdmobRewardedTestID;

    // Banners. The SDK puts a banner on screen once it has loaded.
    void RequestAdaptiveBannerTop();
    void RequestAdaptiveBannerBottom();
    void ShowBannerTop();
    void ShowBannerTopLeft();
    void ShowBannerBottom();
    void ShowBannerBottomLeft();
    void ShowBannerBottomRight();
    void HideBannerTop();
    void HideBannerBottom();
    void HideAdaptiveBanner();

    // Interstitials.
    void RequestInterstitial();
    void ShowInterstitial();
    void RequestInterstitialSplash();
    void DestroyInter();
    void DestroyInterLoading();

    // The ad SDK's rewarded video; watching it grants nothing.
    void RequestRewardBasedVideo();
    void ShowAdmobRewardedVideo();

    // Videos of the second network, shown without a result.
    void GameOver();
    void GameComplete();
    void GamePause();

    hr::ads::AdRequest CreateAdRequest() const;

    // Banner events.
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

    // Regular interstitial events.
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();

    // Boot interstitial events.
    void HandleInterstitialLoadedLoading();
    void HandleInterstitialFailedToLoadLoading(const std::string& message);
    void HandleInterstitialOpenedLoading();
    void HandleInterstitialClosedLoading();
    void HandleInterstitialLeftApplicationLoading();

    // Rewarded video events.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const hr::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    using Banner = std::unique_ptr<hr::ads::BannerView>;
    using Interstitial = std::unique_ptr<hr::ads::InterstitialAd>;

    enum class Unit { BootInterstitial, Interstitial, Banner, Rewarded };
    const std::string& unitId(Unit unit) const;

    void takeSettings(const hr::Settings& settings);
    void requestBanner(Banner& slot, hr::ads::AdSize size, hr::ads::AdPosition position);
    static void hideBanner(const Banner& slot);
    Interstitial createInterstitial(Unit unit, hr::ads::AdListener listener);
    void showInterstitial(const Interstitial& ad);
    void attachRewardedVideoHandlers();

    hr::ads::AdListener bannerListener();
    hr::ads::AdListener interstitialListener();
    hr::ads::AdListener bootInterstitialListener();

    void bootToMenu();
    void menuToLevel();
    bool registered() const { return Instance.get() == this; }
    bool hasFocus() const;
    void logInfo(const std::string& text) const;
    hr::ads::AdSdk* adSdk() const;
    hr::ads::VideoAdNetwork* videoAds() const;

    Banner bannerViewTop;
    Banner bannerViewBottom;
    Banner bannerViewAdaptive;
    // A shown interstitial is replaced at once; the SDK lets it play out and
    // its opening and closed events still reach the handlers.
    Interstitial GoogleInterstitial;
    Interstitial GoogleInterstitialLoading;
    hr::ads::RewardedVideoAd* rewardBasedVideo = nullptr;  // owned by the SDK
    bool startedUp_ = false;
};
