// Games-service answers reach the game from the stand-in's worker thread
// through the main-thread queue, within the frame they are due.
#include <gtest/gtest.h>

#include <thread>

#include "platform/games/GamesStandIn.h"
#include "support/TempDir.h"

namespace hr::games {
namespace {

TEST(GamesThreadTest, AnswersArePostedBeforeTickReturnsAndRunOnTheMainThread) {
    // Before the stand-in: its last save runs as it goes, into a folder still there.
    const test::TempDir folder;
    MainThreadQueue queue;
    Log log;
    GamesStandInConfig config;
    config.latencySeconds = 0.0;
    GamesStandIn games(queue, log, folder / "scores.json", {}, config);
    games.initialize({});
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> answered;
    bool allOnMain = true;
    for (int frame = 1; frame <= 50; ++frame) {
        if (frame == 1)
            games.authenticate([&](bool ok) { answered.push_back(ok ? 0 : -1); });
        games.reportScore(frame, "top", [&, frame](bool ok) {
            allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
            answered.push_back(ok ? frame : -frame);
        });
        games.tick(frame * 0.02);
        ASSERT_EQ(queue.pending(), frame == 1 ? 2u : 1u);
        queue.drain();
    }
    EXPECT_TRUE(allOnMain);
    ASSERT_EQ(answered.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(answered[i], i);
}

}  // namespace
}  // namespace hr::games
