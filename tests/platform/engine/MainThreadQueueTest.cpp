// Work handed to the main thread from SDK threads. Built into the thread
// sanitizer's run too: the queue is the one place where the engine meets
// other threads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Probe.h"

namespace hr {
namespace {

using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

TEST(MainThreadQueue, TasksFromManyThreadsEachRunOnceInTheirThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    MainThreadQueue queue;
    const std::thread::id mainId = std::this_thread::get_id();
    // Touched by the tasks only, so only by the main thread: no lock, and the
    // sanitizer would see it if a task ran anywhere else.
    std::vector<int> next(kThreads, 0);
    int ran = 0;
    bool offMain = false, outOfOrder = false;
    std::atomic<int> finished{0};

    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&, t, i] {
                    offMain |= std::this_thread::get_id() != mainId;
                    outOfOrder |= next[t] != i;
                    next[t] = i + 1;
                    ++ran;
                });
            finished.fetch_add(1);
        });
    // Drain while they post, as the frame loop would.
    while (finished.load() < kThreads || queue.pending() > 0) queue.drain();
    for (auto& p : producers) p.join();
    queue.drain();

    EXPECT_EQ(ran, kThreads * kPerThread);
    EXPECT_FALSE(offMain);
    EXPECT_FALSE(outOfOrder);
    EXPECT_THAT(next, ::testing::Each(kPerThread));
}

TEST(MainThreadQueue, TaskPostedByATaskWaitsForTheNextDrain) {
    MainThreadQueue queue;
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_THAT(order, ElementsAre(1, 2));
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
}

// An SDK answer posted during a frame reaches the game in the next one,
// before the first-frame callbacks, so it sees the scene as it stands.
TEST(MainThreadQueue, EngineRunsPostedWorkBeforeTheFrameCallbacks) {
    Engine engine;
    Journal j;
    engine.createObject("Game").addComponent<Probe>(j, "game");
    std::thread sdk([&] { engine.mainThread().post([&] { j.add("sdk.answer"); }); });
    sdk.join();
    engine.tick(0.25);
    EXPECT_THAT(j.events, ElementsAre("game.awake", "game.onEnable", "sdk.answer", "game.start",
                                      "game.update"));
}

}  // namespace
}  // namespace hr
