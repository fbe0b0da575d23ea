// Saved progress must survive the program dying at any moment (a phone kills
// a game without warning). A child process saves as fast as it can and is
// killed at random moments; each time the file it leaves must open whole, and
// every key must hold a value the child really gave it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/prefs/FilePrefStore.h"
#include "support/TempDir.h"

namespace hr {
namespace {

using namespace std::chrono_literals;

constexpr int kKeys = 8;
constexpr std::int32_t kKeyStride = 100'000'000;

std::string keyName(int k) {
    return "key" + std::to_string(k);
}

// Round i writes key k = k * stride + i and "half" = i / 2, then "counter" = i.
// So at any moment every key holds round counter or counter + 1. Each child
// carries on from what the last one left.
[[noreturn]] void writeForever(const std::filesystem::path& file) {
    FilePrefStore store(file, nullptr, {.saveDelay = 0ms, .retryDelay = 1ms});
    for (std::int32_t i = store.getInt("counter") + 1;; ++i) {
        for (int k = 0; k < kKeys; ++k) store.setInt(keyName(k), k * kKeyStride + i);
        store.setFloat("half", static_cast<float>(i) / 2.0f);
        store.setInt("counter", i);
        store.flush();
        std::this_thread::yield();
    }
}

TEST(CrashSafety, KilledWhileSavingTheFileIsAlwaysWholeAndHoldsGivenValues) {
    test::TempDir dir;
    const std::filesystem::path file = dir / "prefs.json";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> waitMicros(1'000, 80'000);

    std::int32_t last = 0;
    int advanced = 0;
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            writeForever(file);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        Log log;
        RecordingSink sink;
        log.addSink(&sink);
        {
            FilePrefStore store(file, &log, {.saveDelay = 1h, .retryDelay = 1h});
            const std::int32_t counter = store.getInt("counter");
            // Never behind what an earlier reopen saw: a save replaces the
            // file with newer values or not at all.
            EXPECT_GE(counter, last);
            if (counter > last)
                ++advanced;
            last = counter;
            // Each save is one moment of the map, between two writes of a round.
            for (int k = 0; k < kKeys; ++k) {
                if (counter == 0 && !store.hasKey(keyName(k)))
                    continue;
                const std::int32_t v = store.getInt(keyName(k), -1);
                EXPECT_EQ(v / kKeyStride, k) << keyName(k) << " = " << v;
                EXPECT_THAT(v % kKeyStride, ::testing::AnyOf(counter, counter + 1))
                    << keyName(k) << " = " << v << ", counter " << counter;
            }
            if (store.hasKey("half")) {
                const float half = store.getFloat("half", -1.0f);
                EXPECT_THAT(half * 2.0f, ::testing::AnyOf(float(counter), float(counter + 1)));
            }
        }
        log.removeSink(&sink);
        EXPECT_THAT(sink.lines(), ::testing::IsEmpty()) << sink.lines().front().text;
        ASSERT_FALSE(HasFailure());
    }
    std::vector<std::string> bad;
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.json.bad"))
            bad.push_back(name);
        temporaries += name.starts_with("prefs.json.tmp-");
    }
    EXPECT_THAT(bad, ::testing::IsEmpty());
    RecordProperty("final_counter", last);
    RecordProperty("kills_after_progress", advanced);
    // Each reopen clears the half-written temporaries of killed saves.
    EXPECT_EQ(temporaries, 0);
    // The children got real work done, or this proved nothing.
    EXPECT_GT(last, 30);
    EXPECT_GT(advanced, 10);
}

}  // namespace
}  // namespace hr
