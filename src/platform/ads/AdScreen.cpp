/*
 * Runs the single full-screen ad slot through reserving, opening, counting down and closing.
 * Requests only set flags; step acts on them and reports each change to the owner, which adds its
 * events to the batch. Within a step the order is opening, leaving, end of run, closing.
 */
#include "platform/ads/AdScreen.h"

#include <algorithm>

namespace hr::ads {

namespace {
// Frame times are sums of doubles; without a little slack an ad due after
// exactly 2 s could stay up one frame longer than the clock says.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

void AdScreen::reserve(AdScreenOwner& owner, std::uint64_t id, ShowingAd ad) {
    if (busy())
        return;
    occupant_ = Occupant{&owner, id, std::move(ad)};
}

void AdScreen::requestClose() {
    if (occupant_ && occupant_->opened)
        occupant_->closeRequested = true;
}

void AdScreen::requestLeaveApplication() {
    if (occupant_ && occupant_->opened)
        occupant_->leaveRequested = true;
}

void AdScreen::step(double dt, bool clockRuns, EventBatch& batch) {
    if (!occupant_)
        return;
    Occupant& ad = *occupant_;
    // The opening step takes no time off the countdown. With steps of 0.5 s, a 2 s ad opens with 2
    // s left and reaches its end on the fourth step after that.
    if (!ad.opened) {
        ad.opened = true;
        ad.owner->onAdOpened(ad.id, batch);
    } else if (clockRuns) {
        ad.ad.secondsLeft = std::max(0.0, ad.ad.secondsLeft - dt);
    }
    if (ad.leaveRequested) {
        ad.leaveRequested = false;
        ad.owner->onAdLeftApplication(ad.id, batch);
    }
    if (!ad.ranToEnd && ad.ad.secondsLeft <= kTimeEpsilon) {
        ad.ad.secondsLeft = 0;
        ad.ranToEnd = true;
        ad.owner->onAdRanToEnd(ad.id, batch);
    }
    // A close request before the end reports ranToEnd as false.
    if (ad.closeRequested || (ad.ranToEnd && !ad.ad.closeByUser)) {
        // The copy is needed because reset destroys what ad refers to. Clearing the slot before
        // the callback means the owner already finds the screen free.
        const Occupant closing = ad;
        occupant_.reset();
        closing.owner->onAdClosed(closing.id, closing.ranToEnd, batch);
    }
}

std::optional<ShowingAd> AdScreen::showing() const {
    if (!occupant_ || !occupant_->opened)
        return std::nullopt;
    return occupant_->ad;
}

const char* toString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::RewardedVideo:
            return "rewardedVideo";
        case AdKind::Video:
            return "video";
    }
    return "?";
}

}  // namespace hr::ads
