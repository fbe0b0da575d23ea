/*
 * Checks that DecodeWorker returns results in the order jobs were submitted and that a job still
 * queued can be withdrawn. The test submits pictures under ids it picks, drops one, then gathers
 * the rest through collect(), which polls takeFinished().
 */
#include "platform/net/DecodeWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "service/DemoService.h"

namespace hr {
namespace {

// The deadline turns a lost result into a short list that the caller's size check reports, instead
// of a test that hangs.
std::vector<DecodeWorker::Finished> collect(DecodeWorker& worker, std::size_t expected) {
    std::vector<DecodeWorker::Finished> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (all.size() < expected && std::chrono::steady_clock::now() < deadline) {
        for (auto& done : worker.takeFinished()) all.push_back(std::move(done));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return all;
}

TEST(DecodeWorkerTest, DecodesInOrderAndDropsQueuedJobs) {
    DecodeWorker worker;
    // The first job is large so the rest are still queued when drop() comes.
    worker.submit(1, makeDemoPng(2048, 2048));
    for (std::uint64_t id = 2; id <= 6; ++id)
        worker.submit(id, makeDemoPng(8, static_cast<int>(id)));
    worker.submit(7, "not a picture");
    EXPECT_TRUE(worker.drop(4));
    EXPECT_FALSE(worker.drop(4));
    EXPECT_FALSE(worker.drop(99));

    const auto all = collect(worker, 6);
    ASSERT_EQ(all.size(), 6u);
    const std::vector<std::uint64_t> order{1, 2, 3, 5, 6, 7};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, order[i]);
        EXPECT_EQ(all[i].result.ok(), all[i].id != 7) << all[i].result.error;
    }
    // Id 4 was dropped, but index 2 comes before that gap: it is id 3, made 8 wide and 3 high.
    EXPECT_EQ(all[2].result.image.height, 3);
}

}  // namespace
}  // namespace hr
