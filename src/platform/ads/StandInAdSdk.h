// The local ad SDK: banners, interstitials and the shared rewarded video with
// a configurable fill and latency. Owned by AdStandIn, which ticks it; see
// AdStandIn.h for how odd call sequences are answered.
//
// Every ad object is a record here, keyed by an id that is never reused; the
// handles the facade holds refer to it by id through a weak pointer, so a
// handle may outlive the stand-in (its calls then do nothing). A load event
// carries its ad's id and the load it answers; just before the callback runs
// on the main thread it checks that the ad still exists and that no later
// load replaced that one, so a destroyed or reloaded ad never hears a stale
// load answer, even one already in the queue. The events of a show are not
// withdrawn that way (see destroy()).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdStandInConfig.h"

namespace hr::ads {

struct BannerInfo {
    std::uint64_t id = 0;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    bool visible = false;  // loaded and not hidden: the SDK draws it
};

class StandInAdSdk final : public AdSdk,
                           public AdScreenOwner,
                           public std::enable_shared_from_this<StandInAdSdk> {
public:
    // Both are borrowed from the owning AdStandIn and outlive this object.
    StandInAdSdk(AdScreen& screen, const AdStandInConfig& config);
    ~StandInAdSdk();

    void setPauseAppOnBackground(bool pause) override { pauseAppOnBackground_ = pause; }
    void initialize(const std::string& appId) override;
    std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    RewardedVideoAd& rewardedVideo() override;

    // Called by the handles, main thread. Unknown ids are ignored.
    void setListener(std::uint64_t id, AdListener listener);
    void setListener(std::uint64_t id, RewardedVideoListener listener);
    void load(std::uint64_t id, const AdRequest& request, const std::string* adUnitId);
    bool isLoaded(std::uint64_t id) const;
    void show(std::uint64_t id);
    void setHidden(std::uint64_t id, bool hidden);
    void destroy(std::uint64_t id);

    // Starts pending loads and answers the due ones. `now`: real seconds.
    void tick(double now, EventBatch& batch);

    // A tap on a visible banner opens its landing page full-screen.
    bool clickBanner(std::uint64_t id);
    std::vector<BannerInfo> banners() const;
    nlohmann::json snapshot() const;

    void onAdOpened(std::uint64_t id, EventBatch& batch) override;
    void onAdRanToEnd(std::uint64_t id, EventBatch& batch) override;
    void onAdClosed(std::uint64_t id, bool ranToEnd, EventBatch& batch) override;
    void onAdLeftApplication(std::uint64_t id, EventBatch& batch) override;

private:
    enum class LoadState { Idle, Loading, Loaded, Failed };

    struct AdObject {
        std::uint64_t id = 0;
        AdKind kind = AdKind::Interstitial;
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Top;
        bool hidden = false;
        LoadState load = LoadState::Idle;
        std::optional<double> loadDueAt;
        std::uint64_t loadEpoch = 0;
        bool loadBeforeInit = false;  // such a load is answered with a failure
        bool destroyed = false;       // destroyed while shown: kept until it closes
        AdListener listener;
        RewardedVideoListener rewardedListener;
    };

    struct LastRequest {
        AdKind kind;
        std::string adUnitId;
        AdRequest request;
    };

    std::uint64_t addObject(AdKind kind, std::string adUnitId);
    // find() skips ads destroyed while shown; findAny() is for their show.
    AdObject* find(std::uint64_t id);
    const AdObject* find(std::uint64_t id) const;
    AdObject* findAny(std::uint64_t id);
    bool fillFor(AdKind kind) const;
    void answerLoad(AdObject& ad, EventBatch& batch);
    // Queues `call` for `ad`; loadEvent makes it depend on the current load.
    void emit(EventBatch& batch, const AdObject& ad, bool loadEvent, std::function<void()> call);
    bool loadStillCurrent(std::uint64_t id, std::uint64_t loadEpoch) const;

    AdScreen& screen_;
    const AdStandInConfig& config_;
    bool pauseAppOnBackground_ = false;
    std::optional<std::string> appId_;
    std::optional<double> lastNow_;  // time of the last tick
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, AdObject> objects_;  // ordered: ticks answer in creation order
    std::unique_ptr<RewardedVideoAd> rewardedVideo_;
    std::uint64_t rewardedId_ = 0;
    std::map<AdKind, std::uint64_t> requests_;
    std::map<AdKind, std::uint64_t> shows_;
    std::uint64_t fills_ = 0;
    std::uint64_t noFills_ = 0;
    std::optional<LastRequest> lastRequest_;
};

}  // namespace hr::ads
