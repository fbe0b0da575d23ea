// The ad SDK as the advertising facade sees it: banners, interstitials and one
// shared rewarded video, each loaded with an AdRequest and reporting through a
// set of callbacks. A phone build implements this over the real SDK; the
// desktop and headless builds use AdStandIn.
//
// Threading: every call is made on the main thread, and every callback runs
// on the main thread (an implementation whose SDK reports elsewhere passes the
// events through the MainThreadQueue first). A callback never runs for an ad
// object that has been destroyed, nor for a load that a later load replaced.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"

namespace hr::ads {

// Callbacks of a banner or an interstitial. Unset members are skipped.
struct AdListener {
    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
    std::function<void()> onLeftApplication;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Callbacks of the shared rewarded video. Unset members are skipped.
struct RewardedVideoListener {
    std::function<void()> onLoaded;
    std::function<void(const std::string& message)> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onStarted;
    std::function<void(const Reward& reward)> onRewarded;
    std::function<void()> onClosed;
    std::function<void()> onLeftApplication;
};

// Banner size in density-independent pixels; fullWidth banners span the screen
// and ignore width.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;

    static AdSize standardBanner() { return {320, 50, false}; }
    static AdSize fullWidthBanner(int height = 50) { return {0, height, true}; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, TopLeft, Bottom, BottomLeft, BottomRight };

const char* toString(AdPosition position);

// A banner is displayed by the SDK as soon as it has loaded, unless hidden.
class BannerView {
public:
    virtual ~BannerView() = default;  // destroying the view destroys the ad
    virtual void setListener(AdListener listener) = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Removes the banner and silences its callbacks; later calls do nothing.
    virtual void destroy() = 0;
};

// A full-screen ad, shown once per load.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;  // destroying the object destroys the ad
    virtual void setListener(AdListener listener) = 0;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Does nothing unless isLoaded(); showing uses up the loaded ad.
    virtual void show() = 0;
    // Drops a load in flight (its answer never arrives); an ad already on
    // screen plays out and still reports opening, leaving and closed, since
    // the game replaces a shown ad at once and relies on those events.
    // Later calls do nothing.
    virtual void destroy() = 0;
};

// The one rewarded-video object of the SDK; it lives as long as the SDK.
class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual void setListener(RewardedVideoListener listener) = 0;
    virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    // Does nothing unless isLoaded(); showing uses up the loaded video, and a
    // new load may start while it plays.
    virtual void show() = 0;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;
    // Only the iOS build of the SDK honours this; other builds record it.
    virtual void setPauseAppOnBackground(bool pause) = 0;
    virtual void initialize(const std::string& appId) = 0;
    // The caller owns the returned objects; they must not outlive the SDK's
    // implementation object (the stand-in tolerates it: calls then do nothing).
    virtual std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    // Owned by the SDK; valid as long as the SDK object.
    virtual RewardedVideoAd& rewardedVideo() = 0;
};

}  // namespace hr::ads
