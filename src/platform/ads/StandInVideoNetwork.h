// The local second ad network: readiness comes straight from the
// configuration (no loading), and a shown video reports one result through
// the callback given to show(). Owned and ticked by AdStandIn.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdStandInConfig.h"

namespace hr::ads {

class StandInVideoNetwork final : public VideoAdNetwork, public AdScreenOwner {
public:
    // Both are borrowed from the owning AdStandIn and outlive this object.
    StandInVideoNetwork(AdScreen& screen, const AdStandInConfig& config)
        : screen_(screen), config_(config) {}

    bool isInitialized() const override { return gameId_.has_value(); }
    // A second call changes nothing; it is only counted.
    void initialize(const std::string& gameId, bool testMode) override;
    bool isReady() const override { return isReady(config_.defaultPlacement); }
    bool isReady(const std::string& placementId) const override;
    void show(ResultCallback onResult = {}) override;
    void show(const std::string& placementId, ResultCallback onResult = {}) override;

    // Delivers the results of shows that could not happen.
    void tick(EventBatch& batch);
    nlohmann::json snapshot() const;

    void onAdOpened(std::uint64_t, EventBatch&) override {}
    void onAdRanToEnd(std::uint64_t, EventBatch&) override {}
    void onAdClosed(std::uint64_t id, bool ranToEnd, EventBatch& batch) override;
    void onAdLeftApplication(std::uint64_t, EventBatch&) override {}

private:
    struct ShowRecord {
        std::string placementId;
        bool byDefault = false;
        std::optional<ShowResult> result;  // empty while it plays
    };

    void start(const std::string& placementId, bool byDefault, ResultCallback onResult);
    void finish(std::uint64_t id, ShowResult result, EventBatch& batch);

    AdScreen& screen_;
    const AdStandInConfig& config_;
    std::optional<std::string> gameId_;
    bool testMode_ = false;
    int initializeCalls_ = 0;
    std::uint64_t nextShowId_ = 1;
    std::map<std::uint64_t, ResultCallback> playing_;
    std::vector<std::pair<std::uint64_t, ResultCallback>> refused_;  // answered Failed next tick
    std::uint64_t shows_ = 0;
    std::optional<ShowRecord> lastShow_;
    std::map<ShowResult, std::uint64_t> results_;
};

}  // namespace hr::ads
