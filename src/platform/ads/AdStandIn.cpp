#include "platform/ads/AdStandIn.h"

namespace hr::ads {

AdStandIn::AdStandIn(MainThreadQueue& queue, AdStandInConfig config, std::function<bool()> hasFocus)
    : config_(std::move(config)),
      hasFocus_(std::move(hasFocus)),
      adSdk_(std::make_shared<StandInAdSdk>(screen_, config_)),
      video_(screen_, config_),
      pump_(queue) {}

void AdStandIn::tick(double nowSeconds) {
    // The first tick has no predecessor and counts as 0 s. The time is remembered even while the
    // countdown is paused, so the paused span is not subtracted later.
    const double dt = lastNow_ ? nowSeconds - *lastNow_ : 0.0;
    lastNow_ = nowSeconds;
    // An empty hasFocus is tested before the call, since calling an empty std::function throws.
    const bool clockRuns = !config_.focusRequired || !hasFocus_ || hasFocus_();

    EventBatch batch;
    adSdk_->tick(nowSeconds, batch);
    screen_.step(dt, clockRuns, batch);
    video_.tick(batch);
    pump_.deliver(std::move(batch));
}

nlohmann::json AdStandIn::snapshot() const {
    // Stays JSON null unless an ad has opened; a merely reserved one does not appear.
    nlohmann::json showing = nullptr;
    if (auto ad = screen_.showing()) {
        showing = {{"kind", toString(ad->kind)},
                   {"adUnitId", ad->adUnitId},
                   {"placement", ad->placementId},
                   {"secondsLeft", ad->secondsLeft},
                   {"closeByUser", ad->closeByUser}};
    }
    nlohmann::json config = {{"bannerFill", config_.bannerFill},
                             {"interstitialFill", config_.interstitialFill},
                             {"rewardedFill", config_.rewardedFill},
                             {"loadLatencySeconds", config_.loadLatencySeconds},
                             {"displaySeconds", config_.displaySeconds},
                             {"closeByUser", config_.closeByUser},
                             {"focusRequired", config_.focusRequired}};
    return {{"adSdk", adSdk_->snapshot()},
            {"videoNetwork", video_.snapshot()},
            {"showing", std::move(showing)},
            {"config", std::move(config)}};
}

}  // namespace hr::ads
