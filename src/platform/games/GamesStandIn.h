// The local games service: sign-in with a configurable outcome, a leaderboard
// kept in a small file in the data folder, and a leaderboard screen that a
// desktop overlay draws (headless: it is only recorded in the snapshot).
//
// Driving it: the engine calls tick(now) once per frame on the main thread
// with its real (unscaled) time in seconds, then drains the MainThreadQueue.
// A sign-in or a score report is answered at the first tick at least
// `latencySeconds` after the frame it was asked in; the answer is posted to
// the queue by the stand-in's worker thread before tick() returns, so it runs
// in that frame's drain. Answers come in the order they were asked for.
//
// What the answer depends on, decided when it is due:
// - sign-in: fails when not initialised or without network, succeeds when
//   already signed in, else follows config().signInOutcome (a cancel is
//   reported to the callback as a failure);
// - score report: fails when not initialised, not signed in or without
//   network; else the score joins the board, as the real service keeps it
//   whatever happens to this machine's disk.
//
// The score file is the stand-in's memory across launches. It is saved by a
// background writer (BackgroundWriter.h: temp file, fsync, rename, off the
// frame thread; a failed save is logged and retried), and saved at once when
// the stand-in goes. Opening clears the temporaries of saves cut short. A
// file that cannot be read as a score file is moved aside to
// "<file>.corrupt", or "<file>.corrupt.N" for the first N free (every copy is
// kept), with one error line, and the boards start empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/SdkEventPump.h"
#include "platform/engine/Log.h"
#include "platform/games/GamesService.h"
#include "platform/prefs/BackgroundWriter.h"

namespace hr::games {

enum class SignInOutcome { Success, Failure, Cancelled };

struct GamesStandInConfig {
    SignInOutcome signInOutcome = SignInOutcome::Success;
    double latencySeconds = 0.5;  // real time, for sign-ins and score reports
    std::string playerName = "You";
    std::size_t entriesPerBoard = 10;  // the best scores kept on each board
};

struct LeaderboardEntry {
    std::string player;
    std::int64_t score = 0;
    bool operator==(const LeaderboardEntry&) const = default;
};

class GamesStandIn final : public GamesService {
public:
    // queue and log are borrowed and must outlive the stand-in. scoreFile is
    // read here; networkReachable is asked on the main thread during tick()
    // (empty: always reachable).
    GamesStandIn(MainThreadQueue& queue, Log& log, std::filesystem::path scoreFile,
                 std::function<bool()> networkReachable = {}, GamesStandInConfig config = {},
                 BackgroundWriter::Options saving = {});
    // Saves what is not saved yet, blocking.
    ~GamesStandIn() override;
    GamesStandIn(const GamesStandIn&) = delete;
    GamesStandIn& operator=(const GamesStandIn&) = delete;

    void setDebugLogging(bool on) override { debugLogging_ = on; }
    void initialize(const ClientConfig& config) override;
    void activate() override { active_ = true; }
    bool isAuthenticated() const override { return authenticated_; }
    void authenticate(ResultCallback done) override;
    // Ignored unless signed in; a second call replaces the board shown.
    void showLeaderboard(const std::string& boardId) override;
    void reportScore(std::int64_t score, const std::string& boardId, ResultCallback done) override;

    // Main thread, once per frame; nowSeconds never goes back.
    void tick(double nowSeconds);

    GamesStandInConfig& config() { return config_; }

    // Best first, ties in the order they were reported.
    std::vector<LeaderboardEntry> entries(const std::string& boardId) const;
    // The board on the leaderboard screen, if it is up; close() is the
    // screen's close control.
    std::optional<std::string> leaderboardShowing() const { return screenBoard_; }
    void close() { screenBoard_.reset(); }

    nlohmann::json snapshot() const;

    // Blocks until the boards as they are now are on disk, or `timeout`
    // passes. For tests and tools.
    bool waitUntilSaved(std::chrono::milliseconds timeout) const {
        return writer_->waitUntilSaved(timeout);
    }

private:
    enum class Kind { SignIn, Report };

    struct Pending {
        Kind kind;
        std::optional<double> dueAt;  // empty until the first tick after the call
        ResultCallback done;
        std::int64_t score = 0;
        std::string boardId;
    };

    using Boards = std::map<std::string, std::vector<LeaderboardEntry>>;

    void enqueue(Pending pending);
    bool answerSignIn();
    bool answerReport(const Pending& report);
    void loadScores();
    void saveScores();
    void moveAside(const std::string& reason);
    bool networkUp() const { return !networkReachable_ || networkReachable_(); }

    Log& log_;
    std::filesystem::path scoreFile_;
    std::function<bool()> networkReachable_;
    GamesStandInConfig config_;
    bool debugLogging_ = false;
    bool initialized_ = false;
    bool active_ = false;
    bool authenticated_ = false;
    std::string lastSignIn_ = "none";
    std::vector<Pending> pending_;
    std::optional<double> lastNow_;
    Boards boards_;
    std::optional<std::string> screenBoard_;
    std::uint64_t leaderboardShows_ = 0;
    std::uint64_t reportsOk_ = 0;
    std::uint64_t reportsFailed_ = 0;
    nlohmann::json lastReport_;
    mutable std::mutex savedTextMutex_;
    std::string savedText_;  // what the writer saves; made on the main thread under the mutex
    std::unique_ptr<BackgroundWriter> writer_;
    SdkEventPump pump_;  // last: its worker stops before the rest goes
};

const char* toString(SignInOutcome outcome);

}  // namespace hr::games
