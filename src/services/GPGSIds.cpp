/*
 * Reads the leaderboard id from the settings, or uses the built-in one without settings or key.
 */
#include "services/GPGSIds.h"

#include "platform/engine/Settings.h"

std::string GPGSIds::leaderboard_top_riders(const hr::Settings* settings) {
    if (settings && settings->defined(kLeaderboardTopRidersKey))
        return settings->getString(kLeaderboardTopRidersKey);
    return kDefaultLeaderboardTopRiders;
}
