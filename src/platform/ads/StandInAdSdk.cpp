/*
 * Keeps a record for each ad and turns calls and clock ticks into queued listener events. Handles
 * pass their id to the SDK, which changes the record; tick() answers loads that are due, and
 * show() or clickBanner() reserves the shared screen, whose progress comes back through the
 * onAd... methods. Events go through emit() into the caller's batch, so no listener runs inside
 * these methods. The object must be owned by a shared_ptr: handles and queued events hold weak
 * pointers from weak_from_this(), and with an empty one they would do nothing.
 */
#include "platform/ads/StandInAdSdk.h"

namespace hr::ads {

namespace {

constexpr double kTimeEpsilon = 1e-9;
constexpr const char* kNoFillMessage = "No fill";
constexpr const char* kNotInitializedMessage = "Ad SDK not initialized";
constexpr const char* kEmptyUnitMessage = "Ad unit id is empty";

// The handles forward to the SDK's record by id; once the SDK is gone, or the
// ad destroyed, every call is a no-op.
template <class Ad>
class StandInHandle : public Ad {
public:
    StandInHandle(std::weak_ptr<StandInAdSdk> sdk, std::uint64_t id)
        : sdk_(std::move(sdk)), id_(id) {}
    // Dropping the handle destroys the ad. This is also why handles cannot be copied: the first
    // copy to die would take the ad away from the other.
    ~StandInHandle() override { destroy(); }
    StandInHandle(const StandInHandle&) = delete;
    StandInHandle& operator=(const StandInHandle&) = delete;

    void setListener(AdListener listener) override {
        if (auto sdk = sdk_.lock())
            sdk->setListener(id_, std::move(listener));
    }
    void loadAd(const AdRequest& request) override {
        if (auto sdk = sdk_.lock())
            sdk->load(id_, request, nullptr);
    }
    void destroy() override {
        if (auto sdk = sdk_.lock())
            sdk->destroy(id_);
        // After this the handle is detached, so a second destroy(), including the one from the
        // destructor, finds no SDK and does nothing.
        sdk_.reset();
    }

protected:
    std::weak_ptr<StandInAdSdk> sdk_;
    std::uint64_t id_;
};

class StandInBanner final : public StandInHandle<BannerView> {
public:
    using StandInHandle::StandInHandle;
    void show() override {
        if (auto sdk = sdk_.lock())
            sdk->setHidden(id_, false);
    }
    void hide() override {
        if (auto sdk = sdk_.lock())
            sdk->setHidden(id_, true);
    }
};

class StandInInterstitial final : public StandInHandle<InterstitialAd> {
public:
    using StandInHandle::StandInHandle;
    bool isLoaded() const override {
        auto sdk = sdk_.lock();
        // Reports false, not an error, when the SDK is gone.
        return sdk && sdk->isLoaded(id_);
    }
    void show() override {
        if (auto sdk = sdk_.lock())
            sdk->show(id_);
    }
};

// Owned by the SDK itself, so a plain reference is enough.
class StandInRewardedVideo final : public RewardedVideoAd {
public:
    StandInRewardedVideo(StandInAdSdk& sdk, std::uint64_t id) : sdk_(sdk), id_(id) {}
    void setListener(RewardedVideoListener listener) override {
        sdk_.setListener(id_, std::move(listener));
    }
    void loadAd(const AdRequest& request, const std::string& adUnitId) override {
        // The shared video has no fixed ad unit, so each load passes one by pointer. The other
        // handles pass nullptr, which keeps the unit given at creation.
        sdk_.load(id_, request, &adUnitId);
    }
    bool isLoaded() const override { return sdk_.isLoaded(id_); }
    void show() override { sdk_.show(id_); }

private:
    StandInAdSdk& sdk_;
    std::uint64_t id_;
};

const char* toString(AdSize size) {
    return size.fullWidth ? "fullWidth" : "standard";
}

}  // namespace

const char* toString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::TopLeft:
            return "topLeft";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::BottomLeft:
            return "bottomLeft";
        case AdPosition::BottomRight:
            return "bottomRight";
    }
    return "?";
}

// The shared video takes a plain reference because weak_from_this() yields nothing usable during
// construction. Its record is the first one made, so it has id 1 and comes first when a tick
// answers loads.
StandInAdSdk::StandInAdSdk(AdScreen& screen, const AdStandInConfig& config)
    : screen_(screen), config_(config) {
    rewardedId_ = addObject(AdKind::RewardedVideo, {});
    rewardedVideo_ = std::make_unique<StandInRewardedVideo>(*this, rewardedId_);
}

StandInAdSdk::~StandInAdSdk() = default;

// appId_ having a value is what counts as initialized, even if the string is empty. A later call
// replaces the id.
void StandInAdSdk::initialize(const std::string& appId) {
    appId_ = appId;
}

std::unique_ptr<BannerView> StandInAdSdk::createBanner(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) {
    const std::uint64_t id = addObject(AdKind::Banner, adUnitId);
    AdObject& banner = objects_.at(id);
    banner.size = size;
    banner.position = position;
    return std::make_unique<StandInBanner>(weak_from_this(), id);
}

std::unique_ptr<InterstitialAd> StandInAdSdk::createInterstitial(const std::string& adUnitId) {
    return std::make_unique<StandInInterstitial>(weak_from_this(),
                                                 addObject(AdKind::Interstitial, adUnitId));
}

RewardedVideoAd& StandInAdSdk::rewardedVideo() {
    return *rewardedVideo_;
}

// Ids only grow, so an id held by an old handle or a queued event can never match a newer ad.
std::uint64_t StandInAdSdk::addObject(AdKind kind, std::string adUnitId) {
    const std::uint64_t id = nextId_++;
    AdObject& ad = objects_[id];
    ad.id = id;
    ad.kind = kind;
    ad.adUnitId = std::move(adUnitId);
    return id;
}

// Also returns ads destroyed while on screen, which the show callbacks still need for their
// remaining events. The pointer stays valid until that record is erased, since map nodes do not
// move.
StandInAdSdk::AdObject* StandInAdSdk::findAny(std::uint64_t id) {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : &it->second;
}

StandInAdSdk::AdObject* StandInAdSdk::find(std::uint64_t id) {
    AdObject* ad = findAny(id);
    return ad && !ad->destroyed ? ad : nullptr;
}

const StandInAdSdk::AdObject* StandInAdSdk::find(std::uint64_t id) const {
    auto it = objects_.find(id);
    return it == objects_.end() || it->second.destroyed ? nullptr : &it->second;
}

void StandInAdSdk::setListener(std::uint64_t id, AdListener listener) {
    if (AdObject* ad = find(id))
        ad->listener = std::move(listener);
}

// Events already queued hold a copy of the callback they were made with, so a new listener only
// affects events made after this call.
void StandInAdSdk::setListener(std::uint64_t id, RewardedVideoListener listener) {
    if (AdObject* ad = find(id))
        ad->rewardedListener = std::move(listener);
}

// A new load always replaces one in flight or an ad loaded but not yet shown:
// only the latest request is answered. An ad already on screen stays there.
void StandInAdSdk::load(std::uint64_t id, const AdRequest& request, const std::string* adUnitId) {
    AdObject* ad = find(id);
    if (!ad)
        return;
    if (adUnitId)
        ad->adUnitId = *adUnitId;
    ad->load = LoadState::Loading;
    // Counted from the frame the call was made in; before the first tick,
    // from the first tick.
    ad->loadDueAt.reset();
    // With the last tick at 10.0 and a latency of 0.5, the answer is due at 10.5. The due time is
    // fixed here, so changing the latency afterwards does not move it.
    if (lastNow_)
        ad->loadDueAt = *lastNow_ + config_.loadLatencySeconds;
    // Invalidates an answer that is queued but not yet run: one made for epoch 1 is dropped once
    // this raises the epoch to 2.
    ++ad->loadEpoch;
    // Recorded at the call, so initializing while the load is in flight does not rescue it.
    ad->loadBeforeInit = !appId_;
    ++requests_[ad->kind];
    lastRequest_ = LastRequest{ad->kind, ad->adUnitId, request};
}

bool StandInAdSdk::isLoaded(std::uint64_t id) const {
    const AdObject* ad = find(id);
    return ad && ad->load == LoadState::Loaded;
}

// Not loaded, or the screen already taken: nothing happens and nothing is
// reported; a loaded ad stays loaded for a later show.
void StandInAdSdk::show(std::uint64_t id) {
    AdObject* ad = find(id);
    if (!ad || ad->kind == AdKind::Banner || ad->load != LoadState::Loaded || screen_.busy())
        return;
    // The ad is used up as soon as the screen is reserved: isLoaded() turns false at once, and
    // another show needs another load.
    ad->load = LoadState::Idle;
    ++shows_[ad->kind];
    screen_.reserve(
        *this, id,
        ShowingAd{ad->kind, ad->adUnitId, {}, config_.displaySeconds, config_.closeByUser});
}

void StandInAdSdk::setHidden(std::uint64_t id, bool hidden) {
    // The flag is independent of loading, so a banner hidden before its load is answered stays
    // hidden once it is loaded.
    if (AdObject* ad = find(id))
        ad->hidden = hidden;
}

// A load in flight dies with the ad, but an ad already handed to the screen
// plays out and still reports opening, leaving and closing: the facade
// replaces a shown interstitial at once and moves between scenes on those
// events. Its record stays, hidden from everything else, until it closes.
void StandInAdSdk::destroy(std::uint64_t id) {
    AdObject* ad = find(id);
    if (!ad || id == rewardedId_)
        return;  // the shared video lives as long as the SDK
    // Nothing on screen refers to this ad, so its record can go now. Answers still queued for it
    // find no record and are dropped.
    if (!screen_.holds(*this, id)) {
        objects_.erase(id);
        return;
    }
    ad->destroyed = true;
    ad->load = LoadState::Idle;
    ++ad->loadEpoch;
}

// Answers loads in id order. Listeners are only queued here, so none of them can add or erase
// records while the loop walks the map.
void StandInAdSdk::tick(double now, EventBatch& batch) {
    for (auto& [id, ad] : objects_) {
        if (ad.load != LoadState::Loading)
            continue;
        // Reached by loads made before the first tick. If that tick comes at 3.0 with a latency of
        // 0.5, the answer is due at 3.5; with no latency it is given in this same tick.
        if (!ad.loadDueAt)
            ad.loadDueAt = now + config_.loadLatencySeconds;
        if (now + kTimeEpsilon >= *ad.loadDueAt)
            answerLoad(ad, batch);
    }
    lastNow_ = now;
}

bool StandInAdSdk::fillFor(AdKind kind) const {
    switch (kind) {
        case AdKind::Banner:
            return config_.bannerFill;
        case AdKind::Interstitial:
            return config_.interstitialFill;
        default:
            return config_.rewardedFill;
    }
}

// The first matching reason wins: a load made before initialization reports that even if its unit
// id is also empty or fill is off. An empty failure string means success, so every failure message
// must be non-empty.
void StandInAdSdk::answerLoad(AdObject& ad, EventBatch& batch) {
    ad.loadDueAt.reset();
    std::string failure;
    if (ad.loadBeforeInit) {
        failure = kNotInitializedMessage;
    } else if (ad.adUnitId.empty()) {
        failure = kEmptyUnitMessage;
    } else if (!fillFor(ad.kind)) {
        failure = kNoFillMessage;
    }
    // The state changes now, while the callback runs later from the queue, so isLoaded() can
    // already be true before onLoaded is heard.
    ad.load = failure.empty() ? LoadState::Loaded : LoadState::Failed;
    // noFills_ counts every failed load, whatever the reason, not just those refused by the fill
    // setting.
    ++(failure.empty() ? fills_ : noFills_);

    const bool rewarded = ad.kind == AdKind::RewardedVideo;
    if (failure.empty()) {
        emit(batch, ad, true, rewarded ? ad.rewardedListener.onLoaded : ad.listener.onLoaded);
        return;
    }
    auto onFailed = rewarded ? ad.rewardedListener.onFailedToLoad : ad.listener.onFailedToLoad;
    // The listener is tested before it is wrapped. A lambda around an empty function would pass
    // the check in emit() and throw when called.
    if (onFailed)
        emit(batch, ad, true, [onFailed, failure] { onFailed(failure); });
}

void StandInAdSdk::emit(EventBatch& batch, const AdObject& ad, bool loadEvent,
                        std::function<void()> call) {
    if (!call)
        return;
    std::optional<std::uint64_t> epoch;
    // Load events remember the epoch they answer. Show events leave it empty and need only the SDK
    // to be alive, so they still arrive after their ad's record is erased.
    if (loadEvent)
        epoch = ad.loadEpoch;
    batch.push_back([weak = weak_from_this(), id = ad.id, epoch, call = std::move(call)] {
        auto sdk = weak.lock();
        if (sdk && (!epoch || sdk->loadStillCurrent(id, *epoch)))
            call();
    });
}

bool StandInAdSdk::loadStillCurrent(std::uint64_t id, std::uint64_t loadEpoch) const {
    const AdObject* ad = find(id);
    return ad && ad->loadEpoch == loadEpoch;
}

// Returns true only if the landing page got the screen. The banner stays Loaded, unlike a shown
// interstitial, so it can be clicked again afterwards, and the click is not counted in shows_.
bool StandInAdSdk::clickBanner(std::uint64_t id) {
    AdObject* ad = find(id);
    if (!ad || ad->kind != AdKind::Banner || ad->load != LoadState::Loaded || ad->hidden ||
        screen_.busy()) {
        return false;
    }
    screen_.reserve(
        *this, id,
        ShowingAd{AdKind::Banner, ad->adUnitId, {}, config_.displaySeconds, config_.closeByUser});
    return true;
}

void StandInAdSdk::onAdOpened(std::uint64_t id, EventBatch& batch) {
    AdObject* ad = findAny(id);
    if (!ad)
        return;
    if (ad->kind != AdKind::RewardedVideo) {
        emit(batch, *ad, false, ad->listener.onOpening);
        return;
    }
    // Opening is queued before started, and the queue keeps that order.
    emit(batch, *ad, false, ad->rewardedListener.onOpening);
    emit(batch, *ad, false, ad->rewardedListener.onStarted);
}

void StandInAdSdk::onAdRanToEnd(std::uint64_t id, EventBatch& batch) {
    AdObject* ad = findAny(id);
    if (!ad || ad->kind != AdKind::RewardedVideo || !ad->rewardedListener.onRewarded)
        return;
    // The reward is copied when the video reaches its end, so a configuration change before the
    // callback runs does not alter it.
    emit(batch, *ad, false,
         [onRewarded = ad->rewardedListener.onRewarded, reward = config_.reward] {
             onRewarded(reward);
         });
}

// ranToEnd is not needed, because the reward is queued separately by onAdRanToEnd().
void StandInAdSdk::onAdClosed(std::uint64_t id, bool /*ranToEnd*/, EventBatch& batch) {
    AdObject* ad = findAny(id);
    if (!ad)
        return;
    emit(batch, *ad, false,
         ad->kind == AdKind::RewardedVideo ? ad->rewardedListener.onClosed : ad->listener.onClosed);
    // Erased only after emit() has copied the callback and id, so the closing event does not
    // depend on the record.
    if (ad->destroyed)
        objects_.erase(id);
}

void StandInAdSdk::onAdLeftApplication(std::uint64_t id, EventBatch& batch) {
    if (AdObject* ad = findAny(id)) {
        emit(batch, *ad, false,
             ad->kind == AdKind::RewardedVideo ? ad->rewardedListener.onLeftApplication
                                               : ad->listener.onLeftApplication);
    }
}

// A banner that is being reloaded counts as neither loaded nor visible until the new load
// succeeds.
std::vector<BannerInfo> StandInAdSdk::banners() const {
    std::vector<BannerInfo> result;
    for (const auto& [id, ad] : objects_) {
        if (ad.kind != AdKind::Banner || ad.destroyed)
            continue;
        const bool loaded = ad.load == LoadState::Loaded;
        result.push_back({id, ad.adUnitId, ad.size, ad.position, loaded, loaded && !ad.hidden});
    }
    return result;
}

nlohmann::json StandInAdSdk::snapshot() const {
    // Indexed by the numeric value of LoadState, so the names must keep the order of that enum.
    static constexpr const char* kLoadNames[] = {"idle", "loading", "loaded", "failed"};
    nlohmann::json ads = nlohmann::json::array();
    for (const auto& [id, ad] : objects_) {
        nlohmann::json entry = {{"id", id},
                                {"kind", toString(ad.kind)},
                                {"adUnitId", ad.adUnitId},
                                {"state", kLoadNames[static_cast<int>(ad.load)]},
                                {"destroyed", ad.destroyed}};
        if (ad.kind == AdKind::Banner) {
            entry["size"] = toString(ad.size);
            entry["position"] = toString(ad.position);
            entry["hidden"] = ad.hidden;
        }
        ads.push_back(std::move(entry));
    }
    nlohmann::json requests = nlohmann::json::object();
    // Only kinds requested at least once appear; a missing kind means zero.
    for (const auto& [kind, count] : requests_) requests[toString(kind)] = count;
    nlohmann::json shows = nlohmann::json::object();
    for (const auto& [kind, count] : shows_) shows[toString(kind)] = count;

    nlohmann::json state = {{"initialized", appId_.has_value()},
                            {"appId", appId_.value_or("")},
                            {"pauseAppOnBackground", pauseAppOnBackground_},
                            {"ads", std::move(ads)},
                            {"requests", std::move(requests)},
                            {"shows", std::move(shows)},
                            {"fills", fills_},
                            {"noFills", noFills_},
                            {"lastRequest", nullptr}};
    if (lastRequest_) {
        state["lastRequest"] = {{"kind", toString(lastRequest_->kind)},
                                {"adUnitId", lastRequest_->adUnitId},
                                {"entries", lastRequest_->request.describeAll()}};
    }
    return state;
}

}  // namespace hr::ads
