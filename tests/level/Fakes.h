// Stand-ins for the second ad network and the games service that count what
// the level asks of them and answer only when the test says so.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ads/VideoAdNetwork.h"
#include "platform/games/GamesService.h"

namespace hr::test {

class CountingVideoNetwork final : public ads::VideoAdNetwork {
public:
    struct Show {
        std::string placement;  // empty: the default placement
        ResultCallback onResult;
    };

    bool isInitialized() const override { return initialized; }
    void initialize(const std::string&, bool) override { initialized = true; }
    bool isReady() const override { return ready.count("") != 0; }
    bool isReady(const std::string& placement) const override {
        return ready.count(placement) != 0;
    }
    void show(ResultCallback onResult) override { shows.push_back({"", std::move(onResult)}); }
    void show(const std::string& placement, ResultCallback onResult) override {
        shows.push_back({placement, std::move(onResult)});
    }

    // Answers the latest show, as the network would a frame or more later.
    void answer(ads::ShowResult result) {
        if (!shows.empty() && shows.back().onResult)
            shows.back().onResult(result);
    }
    int showsOf(const std::string& placement) const {
        int n = 0;
        for (const Show& s : shows) n += s.placement == placement ? 1 : 0;
        return n;
    }

    bool initialized = false;
    std::set<std::string> ready = {"", "rewardedVideo"};  // "" is the default placement
    std::vector<Show> shows;
};

class CountingGames final : public games::GamesService {
public:
    void setDebugLogging(bool) override {}
    void initialize(const games::ClientConfig&) override {}
    void activate() override {}
    bool isAuthenticated() const override { return true; }
    void authenticate(ResultCallback done) override {
        if (done)
            done(true);
    }
    void showLeaderboard(const std::string&) override {}
    void reportScore(std::int64_t score, const std::string&, ResultCallback) override {
        reported.push_back(score);
    }

    std::vector<std::int64_t> reported;
};

}  // namespace hr::test
