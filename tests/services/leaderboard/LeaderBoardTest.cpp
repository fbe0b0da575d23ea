/*
 * Drives LeaderBoard through signing in, showing the board and reporting scores, and checks what
 * it logs and what reaches the games service. Calls go from the component through CountingGames,
 * which counts them, to GamesStandIn, whose answers come back some frames later. A test sets its
 * conditions, boots, lets frames pass so the start-up sign-in can answer, then acts and lets
 * frames pass again before it looks. Clearing the log after start-up leaves just the lines of the
 * action under test.
 */
#include "platform/defaults/ServiceDefaults.h"
#include "services/LeaderBoard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "platform/games/GamesStandIn.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "services/GPGSIds.h"
#include "support/TempDir.h"

namespace hr::test {
namespace {

namespace fs = std::filesystem;
// Engine seconds per frame; with an answer latency of 0.2 s, two frames cover the wait and four
// leave room for the frame that starts the request.
constexpr double kFrame = 0.1;

// Compared with logged lines character for character, so a wording change must be made here and in
// the logging code together.
constexpr const char* kConnected = "Google player Services: connected with play Services...";
constexpr const char* kConnectFailed =
    "Google player Services: connection with play services faild...";
constexpr const char* kAlreadyConnected = "Google player Services: Player is already connected...";
constexpr const char* kNoInternet = "Google player Services: No internet reachibilty....";
constexpr const char* kShown = "Google player Services: leader board shown successufly...";
constexpr const char* kShowFailed = "Google player Services: lead board faild to show up...";
// Being offline has two wordings: reporting a score expects this one, while signing in or asking
// for the board expects kNoInternet.
constexpr const char* kReportOffline =
    "Google player Services: Internet connection is not reachable...";
constexpr const char* kNotAuthenticated = "Google player Services: Player is not Autenticated...";
constexpr const char* kSubmitted = "Google player Services: Score successfully submitted...";
constexpr const char* kSubmitFailed = "Google player Services: Score submission faild...";

// Passes every call to the stand-in and counts it, so a test can tell that
// nothing reached the service at all.
class CountingGames final : public games::GamesService {
public:
    explicit CountingGames(games::GamesService& inner) : inner_(inner) {}
    void setDebugLogging(bool on) override {
        ++calls["setDebugLogging"];
        inner_.setDebugLogging(on);
    }
    void initialize(const games::ClientConfig& config) override {
        ++calls["initialize"];
        inner_.initialize(config);
    }
    void activate() override {
        ++calls["activate"];
        inner_.activate();
    }
    bool isAuthenticated() const override { return inner_.isAuthenticated(); }
    void authenticate(ResultCallback done) override {
        ++calls["authenticate"];
        inner_.authenticate(std::move(done));
    }
    void showLeaderboard(const std::string& boardId) override {
        ++calls["showLeaderboard"];
        inner_.showLeaderboard(boardId);
    }
    void reportScore(std::int64_t score, const std::string& boardId, ResultCallback done) override {
        // The count goes up before forwarding, so it records attempts; a submission that fails
        // later still counts as one. The callback is passed on unwrapped and answers the caller
        // directly.
        ++calls["reportScore"];
        inner_.reportScore(score, boardId, std::move(done));
    }

    // Keyed by method name. Reading with [] adds a zero entry for a method not yet called, which
    // would make two copies of the map differ, so take no such reading between a copy and its
    // comparison.
    std::map<std::string, int> calls;

private:
    games::GamesService& inner_;
};

class LeaderBoardTest : public ::testing::Test {
protected:
    LeaderBoardTest() {
        settings.define(GPGSIds::kLeaderboardTopRidersKey, std::string("board-x"), "");
        config.latencySeconds = 0.2;
        engine.services().settings = &settings;
        engine.services().prefs = &prefs;
        engine.log().addSink(&log);
    }
    // The engine quits while the service, its counter and the log still exist, because a
    // destructor's body runs before its members go. The sink comes off last, so lines logged while
    // quitting still have somewhere to go.
    ~LeaderBoardTest() override {
        engine.quitNow();
        engine.log().removeSink(&log);
    }

    // Builds the boot scene with the leaderboard; it starts in the first frame.
    void boot() {
        service = std::make_unique<games::GamesStandIn>(
            engine.mainThread(), engine.log(), folder / "scores.json",
            [this] { return engine.app().networkReachable; }, config);
        counting = std::make_unique<CountingGames>(*service);
        engine.services().games = counting.get();
        engine.addPump([this](double now) { service->tick(now); });
        for (int index = 0; index < 3; ++index) {
            engine.registerScene(index, "scene" + std::to_string(index), [index](Engine& e) {
                if (index == 0)
                    e.createObject("LeaderBoard").addComponent<LeaderBoard>();
                else
                    e.createObject("Scene" + std::to_string(index));
            });
        }
        engine.loadSceneNow(0);
    }
    // Boots and lets the start-up sign-in answer.
    void bootAndSettle() {
        boot();
        frames(4);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.tick(kFrame);
    }

    // Dereferences the registered instance, so it needs at least one frame after boot() and must
    // not be used once the object is destroyed.
    LeaderBoard& board() { return *LeaderBoard::instance; }
    int count(const std::string& text) const {
        int n = 0;
        for (const LogLine& line : log.lines()) n += line.text == text;
        return n;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const LogLine& line : log.lines()) out.push_back(line.text);
        return out;
    }
    using Strings = std::vector<std::string>;

    // A folder of its own per test (parametrised names hold a slash), declared
    // before the stand-in: its last save runs as it goes.
    test::TempDir folderDir;
    const fs::path& folder = folderDir.path();
    Settings settings;
    MemoryPrefStore prefs;
    games::GamesStandInConfig config;
    RecordingSink log;
    Engine engine;
    ServiceDefaults defaults{engine};
    std::unique_ptr<games::GamesStandIn> service;
    std::unique_ptr<CountingGames> counting;
};

TEST_F(LeaderBoardTest, StartUpRegistersSurvivesLoadsAndSignsIn) {
    boot();
    EXPECT_FALSE(LeaderBoard::instance);  // registers on its first frame
    frames(1);
    ASSERT_TRUE(LeaderBoard::instance);
    const auto state = service->snapshot();
    EXPECT_EQ(state["initialized"], true);
    EXPECT_EQ(state["active"], true);
    EXPECT_EQ(state["debugLogging"], true);
    frames(3);
    EXPECT_EQ(texts(), Strings{kConnected});
    EXPECT_TRUE(service->isAuthenticated());

    LeaderBoard* first = LeaderBoard::instance.get();
    engine.loadScene(2);
    frames(1);
    EXPECT_EQ(LeaderBoard::instance.get(), first);
}

struct SignInCase {
    const char* name;
    games::SignInOutcome outcome;
    const char* line;
    bool signedIn;
};
// GoogleTest finds this overload by argument type and prints the case's name on failure instead of
// the raw bytes of the struct.
void PrintTo(const SignInCase& c, std::ostream* os) {
    *os << c.name;
}

class SignInTest : public LeaderBoardTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInTest, TheStartUpSignInLogsItsOutcome) {
    config.signInOutcome = GetParam().outcome;
    bootAndSettle();
    EXPECT_EQ(texts(), Strings{GetParam().line});
    EXPECT_EQ(service->isAuthenticated(), GetParam().signedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignInTest,
    ::testing::Values(SignInCase{"Success", games::SignInOutcome::Success, kConnected, true},
                      SignInCase{"Failure", games::SignInOutcome::Failure, kConnectFailed, false},
                      SignInCase{"Cancelled", games::SignInOutcome::Cancelled, kConnectFailed,
                                 false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LeaderBoardTest, SignInWhenConnectedOnlySaysSo) {
    bootAndSettle();
    log.clear();
    board().SignIn();
    frames(4);
    EXPECT_EQ(texts(), Strings{kAlreadyConnected});
    EXPECT_EQ(counting->calls["authenticate"], 1);
}

TEST_F(LeaderBoardTest, StartUpOfflineLeavesThePlayerOutUntilTheBoardIsAskedForOnline) {
    engine.app().networkReachable = false;
    bootAndSettle();
    EXPECT_EQ(texts(), Strings{kNoInternet});
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_EQ(counting->calls["authenticate"], 0);

    engine.app().networkReachable = true;
    log.clear();
    // Signs in on the way and logs just the showing line, not kConnected, so this sign-in reports
    // differently from the one at start-up.
    board().ShowLeaderBoard();
    frames(4);
    EXPECT_EQ(texts(), Strings{kShown});
    EXPECT_EQ(service->leaderboardShowing(), "board-x");
}

struct ShowCase {
    const char* name;
    bool online;
    bool signedIn;
    games::SignInOutcome outcome;  // of the sign-in the request starts
    const char* line;
    bool screen;
};
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowLeaderBoardTest : public LeaderBoardTest,
                            public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowLeaderBoardTest, OpensTheBoardOnlyOnceSignedIn) {
    const ShowCase& c = GetParam();
    config.signInOutcome =
        c.signedIn ? games::SignInOutcome::Success : games::SignInOutcome::Failure;
    bootAndSettle();
    // Changes the outcome for the sign-in that the request itself may start. In SignInCancelled
    // the start-up sign-in fails, then this becomes Cancelled, and the expected line is
    // kShowFailed rather than kConnectFailed.
    service->config().signInOutcome = c.outcome;
    engine.app().networkReachable = c.online;
    log.clear();
    board().ShowLeaderBoard();
    frames(4);
    EXPECT_EQ(texts(), Strings{c.line});
    EXPECT_EQ(service->leaderboardShowing().has_value(), c.screen);
}

using SO = games::SignInOutcome;
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowLeaderBoardTest,
    ::testing::Values(ShowCase{"SignedIn", true, true, SO::Success, kShown, true},
                      ShowCase{"SignsInFirst", true, false, SO::Success, kShown, true},
                      ShowCase{"SignInCancelled", true, false, SO::Cancelled, kShowFailed, false},
                      ShowCase{"SignInFails", true, false, SO::Failure, kShowFailed, false},
                      ShowCase{"Offline", false, true, SO::Success, kNoInternet, false}),
    [](const auto& p) { return std::string(p.param.name); });

struct ReportCase {
    const char* name;
    bool online;
    bool signedIn;
    const char* line;
    int reported;  // calls that reached the service
};
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportScoreTest : public LeaderBoardTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportScoreTest, SubmitsOnlyWhenOnlineAndSignedInAndNeverSignsIn) {
    const ReportCase& c = GetParam();
    config.signInOutcome = c.signedIn ? SO::Success : SO::Failure;
    bootAndSettle();
    engine.app().networkReachable = c.online;
    log.clear();
    // Start-up has already asked once, so the check is that the number stays the same, not that it
    // is zero.
    const int signIns = counting->calls["authenticate"];
    board().ReportScoreToPlayServices(1234);
    frames(4);
    EXPECT_EQ(texts(), Strings{c.line});
    EXPECT_EQ(counting->calls["reportScore"], c.reported);
    EXPECT_EQ(counting->calls["authenticate"], signIns);
    const auto entries = service->entries("board-x");
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(c.reported));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportScoreTest,
                         ::testing::Values(ReportCase{"SignedIn", true, true, kSubmitted, 1},
                                           ReportCase{"SignedOut", true, false, kNotAuthenticated,
                                                      0},
                                           ReportCase{"Offline", false, true, kReportOffline, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LeaderBoardTest, ScoresGoToTheBoardThatIsShownAsSixtyFourBitValues) {
    bootAndSettle();
    // The negative score and the largest 32-bit one are both kept, and the larger, sent last, is
    // listed first.
    board().ReportScoreToPlayServices(-5);
    board().ReportScoreToPlayServices(2147483647);
    board().ShowLeaderBoard();
    frames(4);
    EXPECT_EQ(service->leaderboardShowing(), "board-x");
    EXPECT_EQ(service->entries("board-x"),
              (std::vector<games::LeaderboardEntry>{{"You", 2147483647}, {"You", -5}}));
}

TEST_F(LeaderBoardTest, AFailedSubmissionIsOnlyLogged) {
    bootAndSettle();
    log.clear();
    // Reaches the service while still online; the 0.2 s latency leaves time to cut the network, so
    // the failure arrives through the callback.
    board().ReportScoreToPlayServices(10);
    engine.app().networkReachable = false;  // lost before the service answers
    frames(4);
    EXPECT_EQ(texts(), Strings{kSubmitFailed});
    EXPECT_TRUE(service->entries("board-x").empty());
}

TEST_F(LeaderBoardTest, ASecondLeaderBoardRemovesItsOwnObjectAndNeverTouchesTheService) {
    bootAndSettle();
    LeaderBoard* first = LeaderBoard::instance.get();
    const auto calls = counting->calls;
    engine.loadScene(0);  // the scene that holds it, again
    // The first frame builds the scene at its end; the second lets the new component run and its
    // object go.
    frames(2);
    EXPECT_EQ(LeaderBoard::instance.get(), first);
    EXPECT_EQ(engine.findObjectsOfType<LeaderBoard>().size(), 1u);
    EXPECT_EQ(counting->calls, calls);
}

TEST_F(LeaderBoardTest, AnswersForALeaderBoardThatIsGoneTouchNothing) {
    bootAndSettle();
    board().ReportScoreToPlayServices(7);
    board().SignIn();
    engine.destroy(board().gameObject());
    // Cleared after the destroy, so lines written by the calls themselves do not count; a line
    // that appears later would have to come from the frames below, when the pending answer falls
    // due.
    log.clear();
    frames(4);
    EXPECT_FALSE(LeaderBoard::instance);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace hr::test
