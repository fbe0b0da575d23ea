// Ids the games service issued for this game. They name a deployment, so they
// live in the settings; the built-in value serves a build without settings.
#pragma once

#include <string>

namespace hr {
class Settings;
}

struct GPGSIds {
    static constexpr const char* kLeaderboardTopRidersKey = "games.leaderboard_top_riders";
    static constexpr const char* kDefaultLeaderboardTopRiders = "top_riders";

    // The board of top riders: every score report and every display uses it.
    static std::string leaderboard_top_riders(const hr::Settings* settings);
};
