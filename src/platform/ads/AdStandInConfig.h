// How the local ad networks behave. Read at the moment each decision is made,
// so a scenario can change it between frames (see applyAdsCommand).
#pragma once

#include <set>
#include <string>

#include "platform/ads/AdSdk.h"
#include "platform/ads/VideoAdNetwork.h"

namespace hr::ads {

struct AdStandInConfig {
    // Whether a load of the kind succeeds, decided when its latency is over.
    bool bannerFill = true;
    bool interstitialFill = true;
    bool rewardedFill = true;
    // Real seconds from the first tick after a load call to its answer.
    double loadLatencySeconds = 0.5;
    // Real seconds a full-screen ad runs before it has "run to its end".
    double displaySeconds = 2.0;
    // Desktop: a full-screen ad stays up after its end until close(); closing
    // it earlier means the rewarded video grants nothing and a video of the
    // second network reports Skipped. Headless: ads close by themselves.
    bool closeByUser = false;
    // When on, the countdown of an ad on screen runs only while the
    // application has input focus: an ad up while the game is in the
    // background neither ends nor closes until focus returns.
    bool focusRequired = false;

    // Second network: the placement that show() without a name plays, the
    // placements that are ready, and what a video that plays reports.
    std::string defaultPlacement = "video";
    std::set<std::string> readyPlacements = {"rewardedVideo", "video"};
    ShowResult videoResult = ShowResult::Finished;

    // What the rewarded video of the ad SDK grants when it runs to its end.
    Reward reward = {"coins", 10};
};

}  // namespace hr::ads
