// The main thread changes keys while the writer copies and saves them; run
// under the thread sanitizer, this checks the store's locking.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/FilePrefStore.h"
#include "support/TempDir.h"

namespace hr {
namespace {

using namespace std::chrono_literals;

TEST(FilePrefStoreThreads, ChangesDuringSavesAllReachTheDisk) {
    test::TempDir dir;
    const auto file = dir.path() / "prefs.json";
    Log log;
    RecordingSink sink;
    log.addSink(&sink);
    {
        FilePrefStore store(file, &log, {.saveDelay = 0ms, .retryDelay = 0ms});
        // Long enough for many saves (each one syncs the disk) to overlap the changes.
        const auto end = std::chrono::steady_clock::now() + 300ms;
        int frames = 0;
        for (; frames < 20000 || std::chrono::steady_clock::now() < end; ++frames) {
            store.setInt("coins", store.getInt("coins") + 1);
            store.setInt("key" + std::to_string(frames % 64), frames);
            store.setFloat("DistanceCovered", store.getFloat("DistanceCovered") + 0.5f);
            if (frames % 5000 == 0)
                store.flush();
            // Read while the writer may be copying the map.
            EXPECT_TRUE(store.hasKey("coins"));
        }
        ASSERT_TRUE(store.waitUntilSaved(10s));
        const PrefParseResult saved = PrefMap::fromJson(readWholeFile(file).contents);
        EXPECT_EQ(saved.map, store.snapshot());
        EXPECT_EQ(saved.map.findInt("coins"), frames);
        EXPECT_EQ(saved.map.size(), 66u);
    }
    log.removeSink(&sink);
    EXPECT_TRUE(sink.lines().empty());
}

}  // namespace
}  // namespace hr
