/*
 * Drives the version manager frame by frame against the in-process demo service and checks three
 * things: the flags it exposes, the lines it logs and the requests the service recorded. Each test
 * sets up its service, faults and installed version first, because the manager's first frame
 * already sends the request. The tests then step until an answer is logged, or for a fixed stretch
 * of engine time, before they check. Tests that loop over cases share one engine and log, so each
 * pass has to remove its manager and clear the log for the next.
 */
#include "services/VersionManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineFixture.h"

namespace hr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

class VersionManagerTest : public OnlineFixture {
protected:
    // The base link and versionName must be in place before this call; a later change would miss
    // the first request.
    VersionManager& startManager() {
        VersionManager& manager = VersionManager::Instance(engine);
        step();  // its first frame sends the request
        return manager;
    }
    // Runs until the manager has logged its online version (or gives up).
    void untilAnswered(double limitSeconds = 30.0) {
        // The limit counts engine time, so thirty seconds leave room for several three-second
        // retries yet pass quickly in wall time. Reaching it is not an error here: the caller's
        // own expectations then fail.
        const double end = engine.time().realtimeSinceStartup + limitSeconds;
        while (countPrefix("Online Version: ") == 0 && engine.time().realtimeSinceStartup < end)
            step();
    }
};

TEST_F(VersionManagerTest, FetchesOnceAndComparesWithTheInstalledVersion) {
    serve({.version = "1.2"});
    VersionManager& manager = startManager();
    untilAnswered();

    EXPECT_EQ(manager.installedVersionString, "1.0");
    EXPECT_EQ(manager.onlineVersionString, "1.2");
    EXPECT_TRUE(manager.onlineVersionFetched);
    EXPECT_TRUE(manager.HasReliableInfo());
    EXPECT_TRUE(manager.UpdateAvailable());
    EXPECT_EQ(count("Installed Version: 1.0"), 1);
    EXPECT_EQ(count("Online Version: 1.2"), 1);

    // The one request: the package id as the query, no headers of our own.
    const auto seen = requests("/get_version.php");
    ASSERT_THAT(seen, SizeIs(1));
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].query, std::string("package=") + kPackage);
    std::vector<std::string> names;
    for (const auto& [name, value] : seen[0].headers) names.push_back(name);
    // The match is exact in names and order, so one extra header fails the test.
    EXPECT_THAT(names, ElementsAre("Host", "Accept"));

    // A successful fetch is never repeated.
    run(10.0);
    // Ten seconds would hold three retry waits of three seconds, so a repeated fetch would show up
    // as a second request.
    EXPECT_THAT(requests("/get_version.php"), SizeIs(1));
}

// A deployment may write the base link with or without its last slash.
TEST_F(VersionManagerTest, TheBaseLinkWorksWithOrWithoutItsTrailingSlash) {
    for (bool slash : {false, true}) {
        SCOPED_TRACE(slash ? "with" : "without");
        serve({.version = "1.2"});
        std::string base = service->baseUrl();
        // Taking off the last character only yields the form without a slash if the service's own
        // link ends in one.
        ASSERT_EQ(base.back(), '/');
        if (!slash)
            base.pop_back();
        pointAt(base);
        VersionManager& manager = startManager();
        untilAnswered(5.0);
        EXPECT_TRUE(manager.onlineVersionFetched);
        EXPECT_THAT(requests("/get_version.php"), SizeIs(1));
        EXPECT_EQ(countPrefix("ERROR: "), 0);
        // With the old manager gone, the next pass gets a new one that reads the new link. The log
        // must be emptied too: untilAnswered() would find the previous "Online Version: " line and
        // return before any answer came.
        engine.destroy(manager.gameObject());
        step();
        clearLog();
    }
}

TEST_F(VersionManagerTest, AnswersAsTheVersionRuleReadsThem) {
    struct Case {
        const char* installed;
        std::string answer;
        bool reliable;
        bool update;
        const char* logged;  // after "Online Version: "
    };
    // The two flags are independent. Installed "1.x" against "2.0" still reports an update, since
    // 1 is below 2, but the info is unreliable because a part failed to parse. "1.2" against
    // "1.2.0" is reliable and equal, so there is no update. Answer "1.x" is logged as "1", without
    // the part that failed.
    const std::vector<Case> cases{
        {"1.0", "1.1", true, true, "1.1"},
        {"1.9", "1.10", true, true, "1.10"},
        {"1.10", "2.0", true, true, "2.0"},
        {"2.0", "1.10", true, false, "1.10"},
        {"1.2", "1.2.0", true, false, "1.2.0"},
        {"1.0", "1.1\n", true, true, "1.1"},
        {"1.0", "5", false, false, "0"},  // one character: ignored
        {"1.0", "1.x", false, false, "1"},
        {"1.x", "2.0", false, true, "2.0"},
        {"1.2.3.4.5.6.7.8.9.10.10", "1.2.3.4.5.6.7.8.9.10.11", true, true,
         "1.2.3.4.5.6.7.8.9.10.11"},
        {"1.0", "99999999999999999999.0", true, true, "99999999999999999999.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " vs \"" + c.answer + "\"");
        VersionManager::_instance.reset();
        clearLog();
        engine.app().versionName = c.installed;
        // A new service per case also means an empty request record and the answer of this case
        // alone.
        serve({.version = c.answer});
        VersionManager& manager = startManager();
        untilAnswered();
        EXPECT_EQ(manager.HasReliableInfo(), c.reliable);
        EXPECT_EQ(manager.UpdateAvailable(), c.update);
        EXPECT_EQ(count(std::string("Online Version: ") + c.logged), 1);
        engine.destroy(manager.gameObject());
        step();
    }
}

TEST_F(VersionManagerTest, RetriesEveryThreeRealSecondsEvenInSlowedTime) {
    serve().setFault({.mode = FaultMode::Http500, .path = "/get_version.php"});
    // At this scale 16 real seconds are only 0.016 s of game time, so a three-second wait counted
    // in scaled time would never end within the run.
    engine.setTimeScale(0.001f);  // the pause screen
    VersionManager& manager = startManager();
    run(16.0);

    const std::vector<double> errors = timesOf("ERROR: ");
    // Even at the widest allowed gap of 3.2 s, four gaps take 12.8 s, so five errors fit into the
    // 16 s run.
    ASSERT_GE(errors.size(), 5u);
    for (std::size_t i = 1; i < errors.size(); ++i) {
        const double gap = errors[i] - errors[i - 1];
        EXPECT_GE(gap, 3.0 - 1e-6) << "retry " << i;
        // The two frames of slack cover a wait that ends between ticks and an answer that is seen
        // one frame after its request.
        EXPECT_LE(gap, 3.0 + 2 * kFrame + 1e-6) << "retry " << i;
    }
    // Matching the exact text against the number of all ERROR lines proves that no other kind of
    // error was logged.
    EXPECT_EQ(count("ERROR: HTTP error 500"), static_cast<int>(errors.size()));
    EXPECT_FALSE(manager.HasReliableInfo());
    // Every retry is one request; none runs ahead of the log.
    EXPECT_LE(requests("/get_version.php").size(), errors.size() + 1);
}

TEST_F(VersionManagerTest, TwoFailuresThenSuccessLogTheInstalledVersionThrice) {
    // The first two requests get a 500 and the third gets "1.1", so three attempts are expected,
    // each logging the installed version once.
    serve({.version = "1.1"}).setFault({.mode = FaultMode::Http500, .count = 2});
    engine.app().versionName = "1.0.5";
    VersionManager& manager = startManager();
    untilAnswered();

    EXPECT_EQ(countPrefix("ERROR: "), 2);
    EXPECT_EQ(count("Installed Version: 1.0.5"), 3);
    EXPECT_EQ(countPrefix("Installed Version: "), 3);
    EXPECT_TRUE(manager.HasReliableInfo());
    EXPECT_TRUE(manager.UpdateAvailable());
    EXPECT_EQ(VersionManager::_instance.get(), &manager);
}

// Whatever comes back, the manager logs one bounded line, believes nothing it
// could not read, and retries only what the rules call a failure.
TEST_F(VersionManagerTest, HostileAnswersAreBoundedAndNeverBelieved) {
    struct Case {
        const char* name;
        FaultSettings fault;
        bool retried;
    };
    // An empty body or one of NUL bytes is still an answer, so it is unreadable but final. Too
    // large a body and an endless redirect count as failed requests and are tried again.
    const std::vector<Case> cases{
        {"empty", {.mode = FaultMode::Empty}, false},
        {"nul bytes", {.mode = FaultMode::NulBytes}, false},
        {"oversize", {.mode = FaultMode::Oversize, .oversizeBytes = 1 << 20}, true},
        {"oversize declared",
         {.mode = FaultMode::OversizeDeclared, .oversizeBytes = 1 << 20},
         true},
        {"redirect loop", {.mode = FaultMode::RedirectLoop}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VersionManager::_instance.reset();
        clearLog();
        serve({.version = "9.9"}).setFault(c.fault);
        VersionManager& manager = startManager();
        // Four seconds hold the first attempt and one retry three seconds later, which gives the
        // two ERROR lines that mark a case as retried.
        run(4.0);

        EXPECT_FALSE(manager.HasReliableInfo());
        EXPECT_FALSE(manager.UpdateAvailable() && manager.HasReliableInfo());
        EXPECT_EQ(countPrefix("ERROR: ") >= 2, c.retried);
        for (const LogLine& line : log.lines()) EXPECT_LE(line.text.size(), 400u) << line.text;
        engine.destroy(manager.gameObject());
        step();
    }
}

TEST_F(VersionManagerTest, WithoutABaseLinkItSaysSoOnceAndStaysIdle) {
    // The service runs and is reachable although the version link is then blanked, so an empty
    // request record shows that the manager sent nothing.
    serve();
    set(VersionManager::SettingKeys::baseUrl, std::string());
    VersionManager& manager = startManager();
    run(10.0);

    // The run lasts about a hundred frames, so a message written per frame or per retry would be
    // counted more than once.
    EXPECT_EQ(count("Version check not configured (no services.version_base_url)"), 1);
    EXPECT_EQ(countPrefix("ERROR: "), 0);
    EXPECT_TRUE(service->recorded().empty());
    EXPECT_FALSE(manager.HasReliableInfo());
}

TEST_F(VersionManagerTest, InstanceMakesOneSurvivingManager) {
    engine.registerScene(0, "a", [](Engine& e) { e.createObject("SceneA"); });
    engine.registerScene(1, "b", [](Engine& e) { e.createObject("SceneB"); });
    engine.loadSceneNow(0);
    serve();

    VersionManager& first = VersionManager::Instance(engine);
    EXPECT_EQ(&VersionManager::Instance(engine), &first);
    EXPECT_EQ(first.gameObject().name(), "VersionManager");
    untilAnswered();
    engine.loadScene(1);
    step();

    // Without proof that the scene really changed, the checks on the surviving manager would mean
    // nothing.
    ASSERT_NE(engine.find("SceneB"), nullptr);
    EXPECT_EQ(VersionManager::_instance.get(), &first);
    EXPECT_EQ(&VersionManager::Instance(engine), &first);
    EXPECT_TRUE(first.HasReliableInfo());
    EXPECT_THAT(engine.findObjectsOfType<VersionManager>(), SizeIs(1));
}

}  // namespace
}  // namespace hr::test
