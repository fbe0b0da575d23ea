// The version check and the house ads together, against a service that is
// slow or gone: frames stay short and nothing piles up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "services/ServiceWidgets.h"
#include "services/brivex/NativeAd.h"
#include "services/version/OnlineFixture.h"

namespace hr::test {
namespace {

using Brivex::PlacementID;
using Clock = std::chrono::steady_clock;

class ServicesUnderLoadTest : public OnlineFixture {
protected:
    void startEverything() {
        VersionManager::Instance(engine);
        for (PlacementID p : {PlacementID::MainMenu, PlacementID::Pause, PlacementID::LevelFinish,
                              PlacementID::Exit})
            buildNativeAdWidget(engine, canvas(), p);
    }
};

TEST_F(ServicesUnderLoadTest, ASlowServiceNeverHoldsUpAFrame) {
    serve().setFault({.mode = FaultMode::Slow, .delayMs = 1500});
    startEverything();

    // Real frames at about 60 a second for four seconds of wall time: every
    // request starts, waits on the slow service and completes inside them.
    double longest = 0.0;
    const auto end = Clock::now() + std::chrono::seconds(4);
    while (Clock::now() < end) {
        const auto begin = Clock::now();
        engine.tick(1.0 / 60.0);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - begin).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // A frame that waited on the service would take its 1.5 s delay; a busy
    // machine makes a frame slow by milliseconds, never by that. (How short
    // frames are is the benchmarks' business, not a test's.)
    EXPECT_LT(longest, 0.25);
    EXPECT_TRUE(VersionManager::_instance->onlineVersionFetched) << "answered within the frames";
    EXPECT_GE(requests("/api/app_get").size(), 4u) << "the widgets did reach the service";
    EXPECT_GE(requests("/picture.png").size(), 1u) << "and some got as far as the picture";
}

TEST_F(ServicesUnderLoadTest, AnHourWithTheServiceDownStaysBounded) {
    pointAt("http://127.0.0.1:" + std::to_string(TestService::closedPort()) + "/");
    startEverything();
    step();
    const std::size_t objects = engine.objects().size();
    const std::size_t routines = engine.routines().count();

    std::size_t mostInFlight = 0, mostRoutines = 0;
    int errors = 0;
    const double hour = 3600.0;
    while (engine.time().realtimeSinceStartup < hour) {
        mostInFlight = std::max(mostInFlight, client.inFlight());
        step(Time::kMaxDeltaTime);
        mostRoutines = std::max(mostRoutines, engine.routines().count());
        // Count and drop the log as we go, so only the game's memory grows.
        errors += countPrefix("ERROR: ");
        clearLog();
    }
    EXPECT_LE(mostInFlight, 5u) << "one request per service user at most";
    EXPECT_EQ(mostRoutines, routines);
    EXPECT_EQ(engine.objects().size(), objects);
    // Five users retrying every 3 s and a bit for an hour.
    EXPECT_GT(errors, 5 * 900);
    EXPECT_LT(errors, 5 * 1201);
}

}  // namespace
}  // namespace hr::test
