/*
 * Answers sign-ins and score reports from a queue that tick() works through in call order. A
 * request only joins pending_; its result is decided when it falls due, and the callback goes out
 * through pump_. An accepted report updates boards_, which saveScores() turns into text under
 * savedTextMutex_ for the background writer to fetch. The constructor loads the score file before
 * it creates that writer.
 */
#include "platform/games/GamesStandIn.h"

#include <algorithm>
#include <system_error>

#include "platform/prefs/AtomicFile.h"

namespace hr::games {

namespace {

// Absorbs rounding in frame times: an answer due at 0.5 still goes out on a tick at 0.4999999999.
constexpr double kTimeEpsilon = 1e-9;

// Empty when the text is a valid score file; else why not.
std::string parseBoards(const std::string& text,
                        std::map<std::string, std::vector<LeaderboardEntry>>& boards) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return "not JSON";
    if (!doc.is_object() || !doc.contains("boards") || !doc["boards"].is_object())
        return "no boards";
    for (const auto& [boardId, list] : doc["boards"].items()) {
        if (!list.is_array())
            return "board " + boardId + " is not a list";
        // A later bad entry leaves this map half filled, so the caller must drop it whenever a
        // reason is returned.
        std::vector<LeaderboardEntry>& entries = boards[boardId];
        for (const auto& item : list) {
            // One bad entry refuses the whole file. A score written as 12.0 counts as bad, because
            // it parses as a float.
            if (!item.is_object() || !item.contains("player") || !item["player"].is_string() ||
                !item.contains("score") || !item["score"].is_number_integer()) {
                return "bad entry on board " + boardId;
            }
            entries.push_back(
                {item["player"].get<std::string>(), item["score"].get<std::int64_t>()});
        }
    }
    return {};
}

void sortAndTrim(std::vector<LeaderboardEntry>& entries, std::size_t keep) {
    // Stability keeps ties in report order: 50, 70, 50 becomes 70, then the first 50, then the
    // second. With keep at 2, the newer 50 is the one cut.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
    if (entries.size() > keep)
        entries.resize(keep);
}

nlohmann::json toJson(const std::vector<LeaderboardEntry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const LeaderboardEntry& e : entries)
        list.push_back({{"player", e.player}, {"score", e.score}});
    return list;
}

}  // namespace

const char* toString(SignInOutcome outcome) {
    switch (outcome) {
        case SignInOutcome::Success:
            return "ok";
        case SignInOutcome::Failure:
            return "fail";
        case SignInOutcome::Cancelled:
            return "cancel";
    }
    return "?";
}

GamesStandIn::GamesStandIn(MainThreadQueue& queue, Log& log, std::filesystem::path scoreFile,
                           std::function<bool()> networkReachable, GamesStandInConfig config,
                           BackgroundWriter::Options saving)
    : log_(log),
      scoreFile_(std::move(scoreFile)),
      networkReachable_(std::move(networkReachable)),
      config_(std::move(config)),
      pump_(queue) {
    // Leftovers of a save cut short; the real file is intact. No writer runs yet.
    removeStaleTemporaries(scoreFile_);
    // Loading marks nothing as changed; only an accepted report asks for a save.
    loadScores();
    writer_ = std::make_unique<BackgroundWriter>(
        scoreFile_,
        [this] {
            // This can run off the main thread, so it copies finished text under the mutex and
            // never reads boards_.
            std::lock_guard lock(savedTextMutex_);
            return savedText_;
        },
        saving, &log_, "Games service");
}

GamesStandIn::~GamesStandIn() {
    // Closed here, while the text and mutex that its callback uses are still alive.
    writer_->close();
}

void GamesStandIn::initialize(const ClientConfig& /*config*/) {
    initialized_ = true;
}

void GamesStandIn::authenticate(ResultCallback done) {
    enqueue({Kind::SignIn, std::nullopt, std::move(done)});
}

void GamesStandIn::reportScore(std::int64_t score, const std::string& boardId,
                               ResultCallback done) {
    enqueue({Kind::Report, std::nullopt, std::move(done), score, boardId});
}

void GamesStandIn::enqueue(Pending pending) {
    // Latency counts from the last tick: asked after a tick at 10.0 with 0.5 seconds, the answer
    // is due at 10.5. Before the first tick there is no clock, so dueAt stays empty.
    if (lastNow_)
        pending.dueAt = *lastNow_ + config_.latencySeconds;
    pending_.push_back(std::move(pending));
}

void GamesStandIn::showLeaderboard(const std::string& boardId) {
    if (!initialized_ || !authenticated_)
        return;
    // The id is not checked against boards_; the snapshot shows an unknown board with no entries.
    screenBoard_ = boardId;
    ++leaderboardShows_;
}

void GamesStandIn::tick(double nowSeconds) {
    lastNow_ = nowSeconds;
    // Without a writer thread (the web build) the board is saved from here.
    if (writer_)
        writer_->pump();
    std::vector<MainThreadQueue::Task> batch;
    // Answers keep the order of the calls: a later call never overtakes an
    // earlier one, even with a shorter latency set in between.
    for (Pending& pending : pending_) {
        // Only requests made before the first tick still lack a due time; their latency starts
        // now.
        if (!pending.dueAt)
            pending.dueAt = nowSeconds + config_.latencySeconds;
    }
    std::size_t answered = 0;
    for (Pending& pending : pending_) {
        // With due times 2.0 and 1.2 in the queue, a tick at 1.5 answers neither.
        if (nowSeconds + kTimeEpsilon < *pending.dueAt)
            break;
        // Deciding one by one lets a sign-in count for a report answered later in the same tick.
        const bool success = pending.kind == Kind::SignIn ? answerSignIn() : answerReport(pending);
        if (pending.done)
            batch.push_back([done = std::move(pending.done), success] { done(success); });
        ++answered;
    }
    // The loop stops at the first request that must wait, so the answered ones are always the
    // front of the list.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(answered));
    pump_.deliver(std::move(batch));
}

bool GamesStandIn::answerSignIn() {
    // The order of the checks matters: a player already signed in succeeds even without network or
    // with the outcome set to fail.
    if (!initialized_) {
        lastSignIn_ = "notInitialized";
        return false;
    }
    if (authenticated_) {
        lastSignIn_ = "alreadySignedIn";
        return true;
    }
    if (!networkUp()) {
        lastSignIn_ = "noNetwork";
        return false;
    }
    // Indexed by the enum's value, so the order must follow SignInOutcome. These words differ from
    // those of toString().
    static constexpr const char* kOutcomeNames[] = {"success", "failure", "cancelled"};
    lastSignIn_ = kOutcomeNames[static_cast<int>(config_.signInOutcome)];
    authenticated_ = config_.signInOutcome == SignInOutcome::Success;
    return authenticated_;
}

bool GamesStandIn::answerReport(const Pending& report) {
    bool success = initialized_ && authenticated_ && networkUp();
    if (success) {
        // Working on a copy means an exception while adding or sorting leaves boards_ as it was.
        Boards updated = boards_;
        std::vector<LeaderboardEntry>& board = updated[report.boardId];
        board.push_back({config_.playerName, report.score});
        // A score too low for a full board is cut again here, yet the report still succeeds.
        sortAndTrim(board, config_.entriesPerBoard);
        boards_ = std::move(updated);
        saveScores();
    }
    ++(success ? reportsOk_ : reportsFailed_);
    lastReport_ = {{"boardId", report.boardId}, {"score", report.score}, {"success", success}};
    return success;
}

std::vector<LeaderboardEntry> GamesStandIn::entries(const std::string& boardId) const {
    // Looking up with find() avoids adding an empty board for an unknown id.
    auto it = boards_.find(boardId);
    return it == boards_.end() ? std::vector<LeaderboardEntry>{} : it->second;
}

void GamesStandIn::loadScores() {
    FileReadResult read = readWholeFile(scoreFile_);
    // No file yet is a normal start with empty boards, not an error.
    if (read.status == FileReadResult::Status::Missing)
        return;
    if (read.status != FileReadResult::Status::Ok) {
        moveAside(read.error);
        return;
    }
    // Parsed into a local map, so a file refused halfway leaves nothing in boards_.
    Boards boards;
    const std::string problem = parseBoards(read.contents, boards);
    if (!problem.empty()) {
        moveAside(problem);
        return;
    }
    // The file may be unsorted or hold more entries than the current limit.
    for (auto& [boardId, entries] : boards) sortAndTrim(entries, config_.entriesPerBoard);
    boards_ = std::move(boards);
}

void GamesStandIn::moveAside(const std::string& reason) {
    // The qualifier is needed because the member of the same name hides the free function.
    const AsideResult aside = hr::moveAside(scoreFile_, ".corrupt");
    const std::string where = aside.error.empty() ? "moved to " + aside.where.string()
                                                  : "could not be moved aside: " + aside.error;
    log_.error("Games service: score file " + scoreFile_.string() + " is unusable (" + reason +
               "); the leaderboard starts empty; " + where);
}

// Serialising ten entries a board is cheap; the disk is the writer's business.
void GamesStandIn::saveScores() {
    nlohmann::json doc = {{"boards", nlohmann::json::object()}};
    for (const auto& [boardId, entries] : boards_) doc["boards"][boardId] = toJson(entries);
    {
        std::lock_guard lock(savedTextMutex_);
        // The replace handler swaps invalid UTF-8 in a name or id for a substitute character,
        // where the default would throw.
        savedText_ = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    }
    // Signalled after the lock is released, since the writer's callback takes the same
    // non-recursive mutex.
    writer_->changed();
}

nlohmann::json GamesStandIn::snapshot() const {
    nlohmann::json boards = nlohmann::json::object();
    for (const auto& [boardId, entries] : boards_) boards[boardId] = toJson(entries);
    // Stays null while no leaderboard screen is up.
    nlohmann::json screen = nullptr;
    if (screenBoard_)
        screen = {{"boardId", *screenBoard_}, {"entries", toJson(entries(*screenBoard_))}};
    return {{"initialized", initialized_},
            {"active", active_},
            {"debugLogging", debugLogging_},
            {"authenticated", authenticated_},
            {"signInOutcome", toString(config_.signInOutcome)},
            {"lastSignIn", lastSignIn_},
            {"pending", pending_.size()},
            {"leaderboardScreen", std::move(screen)},
            {"leaderboardShows", leaderboardShows_},
            {"boards", std::move(boards)},
            {"reports", {{"ok", reportsOk_}, {"failed", reportsFailed_}}},
            {"lastReport", lastReport_}};
}

}  // namespace hr::games
