// The one full-screen slot both ad stand-ins share: an interstitial, the
// rewarded video, a tapped banner's landing page or a video of the second
// network. Only one of them can be up at a time, as on a phone.
//
// Timing is the engine's real (unscaled) clock as passed to the stand-in's
// tick. A reserved ad opens at the next step; its countdown runs from then on,
// and only while the clock runs (see AdStandInConfig::focusRequired). It
// closes by itself when the countdown ends, or, when the user closes ads
// (desktop), once close() is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"

namespace hr::ads {

using EventBatch = std::vector<MainThreadQueue::Task>;

enum class AdKind { Banner, Interstitial, RewardedVideo, Video };

const char* toString(AdKind kind);

// What a desktop overlay draws while a full-screen ad is up.
struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    std::string adUnitId;      // ad SDK ads; empty for the video network
    std::string placementId;   // video network; empty for the ad SDK
    double secondsLeft = 0;    // real seconds until the ad has run to its end
    bool closeByUser = false;  // stays up after its end until close()
};

// Implemented by the stand-in that put an ad on screen; each call adds that
// stand-in's events for the ad to the batch of the current tick.
class AdScreenOwner {
public:
    virtual void onAdOpened(std::uint64_t id, EventBatch& batch) = 0;
    virtual void onAdRanToEnd(std::uint64_t id, EventBatch& batch) = 0;
    virtual void onAdClosed(std::uint64_t id, bool ranToEnd, EventBatch& batch) = 0;
    virtual void onAdLeftApplication(std::uint64_t id, EventBatch& batch) = 0;

protected:
    ~AdScreenOwner() = default;
};

class AdScreen {
public:
    bool busy() const { return occupant_.has_value(); }
    // Claims the screen for the owner's ad `id`. Only when !busy().
    void reserve(AdScreenOwner& owner, std::uint64_t id, ShowingAd ad);
    // Whether the owner's ad `id` is on screen or about to open.
    bool holds(const AdScreenOwner& owner, std::uint64_t id) const {
        return occupant_ && occupant_->owner == &owner && occupant_->id == id;
    }
    // Both act at the next step, on an ad that has opened; otherwise ignored.
    void requestClose();
    void requestLeaveApplication();
    // One frame of `dt` real seconds.
    void step(double dt, bool clockRuns, EventBatch& batch);
    // Only an ad that has opened is on screen.
    std::optional<ShowingAd> showing() const;

private:
    struct Occupant {
        AdScreenOwner* owner;
        std::uint64_t id;
        ShowingAd ad;
        bool opened = false;
        bool ranToEnd = false;
        bool closeRequested = false;
        bool leaveRequested = false;
    };
    std::optional<Occupant> occupant_;
};

}  // namespace hr::ads
