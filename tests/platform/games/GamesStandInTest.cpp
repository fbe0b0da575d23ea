#include "platform/games/GamesStandIn.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/games/GamesCommands.h"

namespace hr::games {
namespace {

namespace fs = std::filesystem;
// Seconds per frame. The exact frame counts in these tests rest on it: with the default latency an
// answer comes in the fifth frame after the call, not the fourth.
constexpr double kFrame = 0.1;

class GamesStandInTest : public ::testing::Test {
protected:
    GamesStandInTest() {
        scoreFile = folder / "scores.json";
        log.addSink(&sink);
    }
    // The log keeps a pointer to the sink, and the sink is declared after the log and so destroyed
    // first; it has to be taken out before that.
    ~GamesStandInTest() override { log.removeSink(&sink); }

    // The network is passed as a function that reads the member each time, so a test can cut the
    // connection after the instance exists. With init false the instance is left neither
    // initialised nor activated.
    std::unique_ptr<GamesStandIn> make(GamesStandInConfig config = {}, bool init = true) {
        auto games = std::make_unique<GamesStandIn>(
            queue, log, scoreFile, [this] { return network; }, config, saving);
        if (init) {
            games->initialize(ClientConfig{});
            games->activate();
        }
        return games;
    }

    // The clock belongs to the fixture and only moves forward, also from one instance to the next.
    // Draining after the tick lets whatever that tick queued run in the same frame.
    void frames(GamesStandIn& games, int count) {
        for (int i = 0; i < count; ++i) {
            now += kFrame;
            games.tick(now);
            queue.drain();
        }
    }

    // Signs in and waits for the answer; returns what the callback said.
    std::optional<bool> signIn(GamesStandIn& games) {
        // Stays empty when no answer came, which is not the same as an answer of false.
        std::optional<bool> result;
        games.authenticate([&](bool ok) { result = ok; });
        // One frame gives a fresh instance its starting time and five more cover the default
        // latency. The callback writes to a local variable, so the answer has to come before this
        // function returns.
        frames(games, 6);
        return result;
    }

    std::optional<bool> report(GamesStandIn& games, std::int64_t score,
                               const std::string& board = "top") {
        std::optional<bool> result;
        games.reportScore(score, board, [&](bool ok) { result = ok; });
        frames(games, 6);
        return result;
    }

    // A file that cannot be opened reads as an empty string, so a missing file fails a comparison
    // with its expected contents.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::size_t errorLines() const {
        std::size_t count = 0;
        // The comparison adds 1 for an error line and 0 for any other.
        for (const LogLine& line : sink.lines()) count += line.level == LogLevel::Error;
        return count;
    }

    static constexpr std::chrono::seconds kPatience{10};  // only waited out on failure
    // No delay, so that a save starts at once, and retries so close together that many fit into
    // the 100 ms which the test of a blocked disk waits.
    BackgroundWriter::Options saving{.saveDelay = std::chrono::milliseconds(0),
                                     .retryDelay = std::chrono::milliseconds(5)};
    MainThreadQueue queue;
    Log log;
    RecordingSink sink;
    // A folder of its own per test (parametrised names hold a slash).
    test::TempDir folderDir;
    // Bound to the path inside folderDir, which must therefore be declared before it.
    const fs::path& folder = folderDir.path();
    fs::path scoreFile;
    bool network = true;
    double now = 0;
};

TEST_F(GamesStandInTest, SignInFollowsOutcomeNetworkAndInitialisation) {
    struct Case {
        const char* name;
        SignInOutcome outcome;
        bool network;
        bool initialized;
        bool success;
        const char* lastSignIn;
    };
    // The outcome only decides when nothing stands in the way: without a network, or before
    // initialisation, even Success ends in a failure with its own word in the snapshot.
    const Case cases[] = {
        {"ok", SignInOutcome::Success, true, true, true, "success"},
        {"fail", SignInOutcome::Failure, true, true, false, "failure"},
        {"cancel", SignInOutcome::Cancelled, true, true, false, "cancelled"},
        {"no network", SignInOutcome::Success, false, true, false, "noNetwork"},
        {"not initialised", SignInOutcome::Success, true, false, false, "notInitialized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network = c.network;
        GamesStandInConfig config;
        config.signInOutcome = c.outcome;
        auto games = make(config, c.initialized);
        // Gives the clock its start before the call, so the five frames below measure the latency
        // alone.
        frames(*games, 1);
        std::optional<bool> result;
        games->authenticate([&](bool ok) { result = ok; });
        // Tests that the optional is empty; an answer of false would fail here too.
        EXPECT_FALSE(result) << "never answered from inside the call";
        frames(*games, 4);
        EXPECT_FALSE(result) << "answered after the latency";
        frames(*games, 1);
        EXPECT_EQ(result, c.success);
        EXPECT_EQ(games->isAuthenticated(), c.success);
        EXPECT_EQ(games->snapshot()["lastSignIn"], c.lastSignIn);
    }
}

TEST_F(GamesStandInTest, SignedInPlayerStaysSignedInWhateverComesNext) {
    auto games = make();
    ASSERT_EQ(signIn(*games), true);
    // Both changes would make a new attempt fail, so the true below can only come from the player
    // already being signed in.
    games->config().signInOutcome = SignInOutcome::Failure;
    network = false;
    EXPECT_EQ(signIn(*games), true);
    EXPECT_TRUE(games->isAuthenticated());
}

TEST_F(GamesStandInTest, ScoreReportsSucceedOnlySignedInWithNetwork) {
    struct Case {
        const char* name;
        bool signedIn;
        bool networkAtReport;
        bool success;
    };
    const Case cases[] = {
        {"signed in", true, true, true},
        {"signed out", false, true, false},
        {"no network", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the score saved by the first case would be loaded by the next ones, and
        // their boards would not be empty.
        fs::remove(scoreFile);
        network = true;
        auto games = make();
        if (c.signedIn) {
            ASSERT_EQ(signIn(*games), true);
        }
        // Changed only now, because the sign-in above needs the network; this way the report alone
        // meets the failure.
        network = c.networkAtReport;
        EXPECT_EQ(report(*games, 1234), c.success);
        EXPECT_EQ(games->entries("top").size(), c.success ? 1u : 0u);
        // The result is not checked, as two of the cases have nothing to save. Waiting first makes
        // a missing file mean "not written" and not "not written yet".
        games->waitUntilSaved(kPatience);
        EXPECT_EQ(fs::exists(scoreFile), c.success);
        EXPECT_EQ(games->snapshot()["lastReport"]["success"], c.success);
    }
}

TEST_F(GamesStandInTest, ScoresPersistAcrossInstancesBestFirstAndTrimmed) {
    GamesStandInConfig config;
    // Five scores go in and three stay: sorted they are 9000000000, 700, 500, 500 and -3, so the
    // second 500 and the -3 drop out. The largest does not fit in 32 bits and must come through
    // the file whole.
    config.entriesPerBoard = 3;
    {
        // The instance ends with this block and nobody waits for the save, so its destruction must
        // finish the writing before the next instance reads the file.
        auto games = make(config);
        ASSERT_EQ(signIn(*games), true);
        for (std::int64_t score :
             std::initializer_list<std::int64_t>{500, 9'000'000'000LL, -3, 700, 500})
            ASSERT_EQ(report(*games, score), true);
        ASSERT_EQ(report(*games, 42, "other"), true);
    }
    EXPECT_FALSE(fs::exists(folder / "scores.json.tmp"));
    auto again = make(config);
    EXPECT_EQ(again->entries("top"), (std::vector<LeaderboardEntry>{
                                         {"You", 9'000'000'000LL}, {"You", 700}, {"You", 500}}));
    EXPECT_EQ(again->entries("other"), (std::vector<LeaderboardEntry>{{"You", 42}}));
    EXPECT_EQ(errorLines(), 0u);
}

// Every bad file is kept: a second bad start must not replace the first copy.
TEST_F(GamesStandInTest, UnusableScoreFileIsMovedAsideWithOneErrorAndTheBoardStartsEmpty) {
    // Four ways to be unusable: text that does not parse, a list where an object belongs, a score
    // that is a string, and a board that is not a list.
    const std::vector<std::string> contents = {
        "{ not json", "[]", R"({"boards": {"top": [{"player": "You", "score": "high"}]}})",
        R"({"boards": {"top": {"player": "You"}}})"};
    const std::vector<std::string> asideNames = {"scores.json.corrupt", "scores.json.corrupt.1",
                                                 "scores.json.corrupt.2", "scores.json.corrupt.3"};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(contents[i]);
        { std::ofstream(scoreFile) << contents[i]; }
        // Cleared so that the single error line is counted for this start alone.
        sink.clear();
        auto games = make();
        EXPECT_TRUE(games->entries("top").empty());
        EXPECT_EQ(errorLines(), 1u);
        // The bad file is moved and not copied, which frees the name for the next save.
        EXPECT_FALSE(fs::exists(scoreFile));

        ASSERT_EQ(signIn(*games), true);
        ASSERT_EQ(report(*games, 10), true);
        // The line after next opens a second instance while this one still lives, so the score
        // must be on disk by now. The next round then writes its bad contents over this good file.
        ASSERT_TRUE(games->waitUntilSaved(kPatience));
        EXPECT_EQ(make()->entries("top").size(), 1u) << "a fresh file replaces the bad one";
    }
    // Checked after the last round, because a later start could otherwise replace an earlier copy
    // unnoticed.
    for (std::size_t i = 0; i < contents.size(); ++i)
        EXPECT_EQ(read(folder / asideNames[i]), contents[i]);
}

// A save killed half-way leaves its temporary; the next start clears it (and
// the fixed-name one older versions left), never the real file.
TEST_F(GamesStandInTest, OpeningClearsTheTemporariesOfSavesCutShort) {
    {
        auto games = make();
        ASSERT_EQ(signIn(*games), true);
        ASSERT_EQ(report(*games, 77), true);
    }
    // Cleared are the plain ".tmp" name and ".tmp-" with an ending. "scores.json.tmpfile" begins
    // the same but has no dash, so it must survive.
    for (const char* leftover : {"scores.json.tmp", "scores.json.tmp-a1B2c3"})
        std::ofstream(folder / leftover) << "{\"boards\": {";
    std::ofstream(folder / "scores.json.tmpfile") << "not ours";
    auto games = make();
    EXPECT_EQ(games->entries("top").size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "scores.json.tmp"));
    EXPECT_FALSE(fs::exists(folder / "scores.json.tmp-a1B2c3"));
    EXPECT_TRUE(fs::exists(folder / "scores.json.tmpfile"));
    EXPECT_EQ(errorLines(), 0u);
}

// The score reached the service; only the stand-in's own memory of it on
// this machine is behind, and the writer keeps trying without a frame waiting.
TEST_F(GamesStandInTest, AScoreThatCannotBeSavedYetIsKeptAndSavedOnceTheDiskAllows) {
    { std::ofstream(folder / "blocker") << "a file where the data folder should be"; }
    // The path leads through an ordinary file, so no folder can exist there and every save fails,
    // without relying on file permissions.
    scoreFile = folder / "blocker" / "scores.json";
    auto games = make();
    ASSERT_EQ(signIn(*games), true);
    EXPECT_EQ(report(*games, 99), true);
    EXPECT_EQ(games->entries("top").size(), 1u);
    // Long enough for a number of retries at 5 ms, so the single error line below really stands
    // for several failures.
    EXPECT_FALSE(games->waitUntilSaved(std::chrono::milliseconds(100)));
    EXPECT_EQ(errorLines(), 1u) << "one line for a run of failures, not one per attempt";

    // Afterwards neither file nor folder of that name exists, so the save has to create the folder
    // itself.
    fs::remove(folder / "blocker");
    ASSERT_TRUE(games->waitUntilSaved(kPatience));
    EXPECT_EQ(make()->entries("top"), (std::vector<LeaderboardEntry>{{"You", 99}}));
}

TEST_F(GamesStandInTest, LeaderboardScreenOpensOnlySignedInAndShowsTheEntries) {
    auto games = make();
    // Ignored while signed out, and not counted either: leaderboardShows is 1 at the end although
    // two calls were made.
    games->showLeaderboard("top");
    EXPECT_FALSE(games->leaderboardShowing());
    ASSERT_EQ(signIn(*games), true);
    ASSERT_EQ(report(*games, 321), true);
    games->showLeaderboard("top");
    // Holds the id of the open board and is empty when no screen is shown, so the same call serves
    // both checks.
    EXPECT_EQ(games->leaderboardShowing(), "top");
    const nlohmann::json state = games->snapshot();
    EXPECT_EQ(state["leaderboardScreen"]["boardId"], "top");
    EXPECT_EQ(state["leaderboardScreen"]["entries"][0]["score"], 321);
    EXPECT_EQ(state["leaderboardShows"], 1);
    games->close();
    EXPECT_FALSE(games->leaderboardShowing());
    EXPECT_TRUE(games->snapshot()["leaderboardScreen"].is_null());
}

TEST_F(GamesStandInTest, AnswersComeInTheOrderOfTheCalls) {
    auto games = make();
    frames(*games, 1);
    std::vector<std::string> order;
    // Success is judged when the answer falls due, not when the call is made. This report comes up
    // before the sign-in and fails; the last one is also made while signed out, but its turn comes
    // after the sign-in and it succeeds.
    games->reportScore(1, "top",
                       [&](bool ok) { order.push_back(ok ? "report ok" : "report failed"); });
    games->authenticate([&](bool ok) { order.push_back(ok ? "signin ok" : "signin failed"); });
    // On its own the next call would be due after one frame; it still has to wait behind the two
    // calls made with the longer latency.
    games->config().latencySeconds = 0.1;
    games->reportScore(2, "top",
                       [&](bool ok) { order.push_back(ok ? "report ok" : "report failed"); });
    frames(*games, 4);
    EXPECT_TRUE(order.empty()) << "the short latency does not let the last call overtake";
    frames(*games, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"report failed", "signin ok", "report ok"}));

    // Calls made before the first tick all count from that tick.
    auto fresh = make();
    int answers = 0;
    fresh->authenticate([&](bool) { ++answers; });
    fresh->authenticate([&](bool) { ++answers; });
    frames(*fresh, 6);
    EXPECT_EQ(answers, 2);
}

TEST_F(GamesStandInTest, ScenarioLinesSetTheSignInOutcome) {
    auto games = make();
    std::string error;
    // Success comes last on purpose: it is the state that the refused lines further down must
    // leave unchanged.
    for (auto [word, outcome] :
         {std::pair{"cancel", SignInOutcome::Cancelled}, std::pair{"fail", SignInOutcome::Failure},
          std::pair{"ok", SignInOutcome::Success}}) {
        EXPECT_TRUE(applyGamesCommand(*games, {"games", "signin", word}, error)) << error;
        EXPECT_EQ(games->config().signInOutcome, outcome);
    }
    // One line lacks the outcome, one has an unknown word, and one is addressed to another service
    // though the rest of it is valid.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"games", "signin"},
                                                {"games", "signin", "maybe"},
                                                {"ads", "signin", "ok"}}) {
        // Emptied so that the message found below was written by this call and not by the one
        // before.
        error.clear();
        EXPECT_FALSE(applyGamesCommand(*games, bad, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(games->config().signInOutcome, SignInOutcome::Success);
}

}  // namespace
}  // namespace hr::games
