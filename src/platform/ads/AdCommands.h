// Scenario lines that script the local ad networks. The scenario runner
// forwards a line's words unchanged, "ads" first:
//
//   ads interstitial fill|nofill
//   ads rewarded fill|nofill
//   ads banner fill|nofill
//   ads banner click                first visible banner, in creation order
//   ads video ready|notready [PLACEMENT]   without a name: the default placement
//   ads video result Finished|Skipped|Failed
//   ads focus-required on|off
//   ads close                       the ad on screen, as the user's close control
//   ads leave-application           the player follows the ad on screen
#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdStandIn.h"

namespace hr::ads {

// Applies one line. On a malformed line returns false, sets `error` to a
// one-line reason and changes nothing.
bool applyAdsCommand(AdStandIn& ads, const std::vector<std::string>& words, std::string& error);

}  // namespace hr::ads
