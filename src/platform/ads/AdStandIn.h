// The two local ad networks the desktop and headless builds run on, behind
// the AdSdk and VideoAdNetwork interfaces the advertising facade uses.
//
// Driving it: the engine calls tick(now) once per frame on the main thread
// with its real (unscaled) time in seconds, then drains the MainThreadQueue.
// Everything due at a tick (load answers, an ad opening or closing, a video's
// result) is handed to the stand-in's worker thread, which posts the callbacks
// to the queue; tick() returns once they are posted, so they run in that
// frame's drain, in a fixed order: ad SDK objects in creation order (load
// answers), then the ad on screen, then refused videos. A load's latency
// counts from the last tick before the call (the frame it was made in), and
// its answer comes at the first tick at or after that time plus the latency,
// never from inside the call. A shown ad opens at the next tick, and its
// display time counts from there. No wall clock is read anywhere, so a
// headless replay sees the same events in the same frames.
//
// Odd calls, and what they do:
// - load while a load is in flight, or while loaded but not shown: the new
//   request replaces the old; only it is answered (one event, not two).
// - load while the ad is on screen: the ad stays up and the load proceeds;
//   this is how the shared rewarded video preloads the next one.
// - show before loaded, or while another full-screen ad of either network is
//   up or about to open: the ad SDK does nothing and reports nothing (a loaded
//   ad stays loaded); the video network reports Failed.
// - destroy while loading, or loaded and not shown: the ad is gone at once and
//   its load answer is never delivered, even one already queued.
// - destroy after show(): the ad plays out as if it had not been destroyed;
//   its opening, left-application and closed events still arrive (the facade
//   replaces a shown interstitial at once and relies on those events).
// - calls on a handle after destroy, or after the stand-in is gone: no-ops.
// - loads before AdSdk::initialize fail with "Ad SDK not initialized"; a load
//   with an empty unit id fails with "Ad unit id is empty"; no fill fails
//   with "No fill".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdStandInConfig.h"
#include "platform/ads/SdkEventPump.h"
#include "platform/ads/StandInAdSdk.h"
#include "platform/ads/StandInVideoNetwork.h"

namespace hr::ads {

class AdStandIn {
public:
    // The queue is borrowed and must outlive the stand-in. hasFocus reports
    // the application's input focus (empty: always focused); it is read on
    // the main thread during tick().
    AdStandIn(MainThreadQueue& queue, AdStandInConfig config = {},
              std::function<bool()> hasFocus = {});
    AdStandIn(const AdStandIn&) = delete;
    AdStandIn& operator=(const AdStandIn&) = delete;

    // Both valid as long as the stand-in.
    AdSdk& adSdk() { return *adSdk_; }
    VideoAdNetwork& videoNetwork() { return video_; }

    // Main thread, once per frame; nowSeconds is the engine's real time and
    // never goes back.
    void tick(double nowSeconds);

    // Read at each decision; change between frames.
    AdStandInConfig& config() { return config_; }
    const AdStandInConfig& config() const { return config_; }

    // For a desktop overlay: the full-screen ad that is up ("Test ad", its
    // kind, unit id or placement and a countdown), the user's close control,
    // the banners to draw and a tap on one of them.
    std::optional<ShowingAd> showing() const { return screen_.showing(); }
    void close() { screen_.requestClose(); }
    std::vector<BannerInfo> banners() const { return adSdk_->banners(); }
    bool clickBanner(std::uint64_t bannerId) { return adSdk_->clickBanner(bannerId); }
    // The player follows the ad on screen out of the game: it reports "left
    // the application" at the next tick and stays up.
    void leaveApplication() { screen_.requestLeaveApplication(); }

    nlohmann::json snapshot() const;

private:
    AdStandInConfig config_;
    std::function<bool()> hasFocus_;
    AdScreen screen_;
    std::shared_ptr<StandInAdSdk> adSdk_;
    StandInVideoNetwork video_;
    std::optional<double> lastNow_;
    SdkEventPump pump_;  // last: its worker stops before the rest goes
};

}  // namespace hr::ads
