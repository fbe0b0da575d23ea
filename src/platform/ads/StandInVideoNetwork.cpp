/*
 * Plays or refuses videos and sees that each show gets a single result. start() either reserves
 * the shared screen or puts the show in refused_; onAdClosed() and tick() then both end in
 * finish(), which counts the result and queues the callback. Callbacks wait in playing_ under
 * their show id, and removing that entry is what marks a show as answered.
 */
#include "platform/ads/StandInVideoNetwork.h"

namespace hr::ads {

const char* toString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "?";
}

void StandInVideoNetwork::initialize(const std::string& gameId, bool testMode) {
    ++initializeCalls_;
    // The first game id and test mode win; later calls leave both untouched.
    if (gameId_)
        return;
    gameId_ = gameId;
    testMode_ = testMode;
}

bool StandInVideoNetwork::isReady(const std::string& placementId) const {
    return isInitialized() && config_.readyPlacements.count(placementId) > 0;
}

void StandInVideoNetwork::show(ResultCallback onResult) {
    start(config_.defaultPlacement, true, std::move(onResult));
}

void StandInVideoNetwork::show(const std::string& placementId, ResultCallback onResult) {
    start(placementId, false, std::move(onResult));
}

// A show that cannot play is answered Failed at the next tick, never from
// inside show(): callers get their result on the same path as a real one.
void StandInVideoNetwork::start(const std::string& placementId, bool byDefault,
                                ResultCallback onResult) {
    const std::uint64_t id = nextShowId_++;
    ++shows_;
    lastShow_ = ShowRecord{placementId, byDefault, std::nullopt};
    // A configured result of Failed means the video never takes the screen at all, even when the
    // placement is ready.
    const bool plays =
        isReady(placementId) && !screen_.busy() && config_.videoResult != ShowResult::Failed;
    if (!plays) {
        refused_.emplace_back(id, std::move(onResult));
        return;
    }
    // Stored before the screen is reserved, so a close reported for this id finds its callback.
    playing_.emplace(id, std::move(onResult));
    screen_.reserve(
        *this, id,
        ShowingAd{AdKind::Video, {}, placementId, config_.displaySeconds, config_.closeByUser});
}

void StandInVideoNetwork::tick(EventBatch& batch) {
    // The list is moved out first, and the explicit clear is needed because a moved-from vector
    // has no guaranteed content.
    auto refused = std::move(refused_);
    refused_.clear();
    for (auto& [id, onResult] : refused) {
        // Refused shows pass briefly through playing_ because finish() only answers ids it finds
        // there.
        playing_.emplace(id, std::move(onResult));
        finish(id, ShowResult::Failed, batch);
    }
}

// Closed before its end is a skip whatever the configuration says; a video
// that ran to its end reports the configured result.
void StandInVideoNetwork::onAdClosed(std::uint64_t id, bool ranToEnd, EventBatch& batch) {
    // The configured result is read at closing time, so a change made while the video plays still
    // counts.
    finish(id, ranToEnd ? config_.videoResult : ShowResult::Skipped, batch);
}

void StandInVideoNetwork::finish(std::uint64_t id, ShowResult result, EventBatch& batch) {
    auto it = playing_.find(id);
    if (it == playing_.end())
        return;
    ResultCallback onResult = std::move(it->second);
    playing_.erase(it);
    ++results_[result];
    // Only the newest show may write to lastShow_. If show 5 is playing and show 6 is refused,
    // nextShowId_ is 7: finishing 6 sets the result, while finishing 5 later leaves it alone.
    if (lastShow_ && id + 1 == nextShowId_)
        lastShow_->result = result;
    if (onResult)
        batch.push_back([onResult = std::move(onResult), result] { onResult(result); });
}

// shows includes refused shows and rises at the call, so it can run ahead of the sum of results
// while a show awaits its answer.
nlohmann::json StandInVideoNetwork::snapshot() const {
    nlohmann::json ready = nlohmann::json::array();
    for (const std::string& placement : config_.readyPlacements) ready.push_back(placement);
    nlohmann::json results = nlohmann::json::object();
    for (const auto& [result, count] : results_) results[toString(result)] = count;
    nlohmann::json state = {{"initialized", isInitialized()},
                            {"gameId", gameId_.value_or("")},
                            {"testMode", testMode_},
                            {"initializeCalls", initializeCalls_},
                            {"defaultPlacement", config_.defaultPlacement},
                            {"readyPlacements", std::move(ready)},
                            {"result", toString(config_.videoResult)},
                            {"shows", shows_},
                            {"results", std::move(results)},
                            {"lastShow", nullptr}};
    if (lastShow_) {
        nlohmann::json result;  // null while the video plays
        if (lastShow_->result)
            result = toString(*lastShow_->result);
        state["lastShow"] = {{"placement", lastShow_->placementId},
                             {"byDefault", lastShow_->byDefault},
                             {"result", std::move(result)}};
    }
    return state;
}

}  // namespace hr::ads
