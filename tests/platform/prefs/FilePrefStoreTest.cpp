#include "platform/prefs/FilePrefStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/AtomicFile.h"
#include "support/TempDir.h"

namespace hr {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr auto kPatience = 10s;  // only ever waited out when a test fails
constexpr FilePrefStore::Options kNeverOnItsOwn{.saveDelay = 24h, .retryDelay = 24h};

class FilePrefStoreTest : public ::testing::Test {
protected:
    FilePrefStoreTest() { log_.addSink(&sink_); }
    ~FilePrefStoreTest() override { log_.removeSink(&sink_); }

    std::unique_ptr<FilePrefStore> open(FilePrefStore::Options options = kNeverOnItsOwn) {
        return std::make_unique<FilePrefStore>(file_, &log_, options);
    }

    // What the file holds now, read independently of any store.
    PrefMap onDisk() const {
        const FileReadResult read = readWholeFile(file_);
        EXPECT_EQ(read.status, FileReadResult::Status::Ok) << read.error;
        const PrefParseResult parsed = PrefMap::fromJson(read.contents);
        EXPECT_EQ(parsed.error, "");
        return parsed.map;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogLine& line : sink_.lines()) {
            if (line.level == LogLevel::Error)
                out.push_back(line.text);
        }
        return out;
    }

    std::vector<std::string> filesInDataDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(file_.parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir_;
    std::filesystem::path file_ = dir_.path() / "data" / "prefs.json";
    Log log_;
    RecordingSink sink_;
};

TEST_F(FilePrefStoreTest, EverythingSurvivesAnOrderlyQuit) {
    auto first = open();
    first->setInt("coins", 120);
    first->setInt("horse_3", 1);
    first->setFloat("DistanceCovered", 1234.5f);
    first->setInt("NotFirstTime", 1);
    const PrefMap written = first->snapshot();
    first.reset();  // long before the save delay: closing must save by itself

    auto second = open();
    EXPECT_EQ(second->getInt("coins"), 120);
    EXPECT_EQ(second->getInt("horse_3"), 1);
    EXPECT_EQ(second->getFloat("DistanceCovered"), 1234.5f);
    EXPECT_TRUE(second->hasKey("NotFirstTime"));
    EXPECT_FALSE(second->hasKey("OldUser"));
    EXPECT_EQ(second->snapshot(), written);
    EXPECT_TRUE(sink_.lines().empty());
    second.reset();
    // The temporary files of the atomic replace are gone.
    EXPECT_THAT(filesInDataDir(), ::testing::ElementsAre("prefs.json"));
}

TEST_F(FilePrefStoreTest, FlushSavesAtOnceWithoutWaitingForTheDelay) {
    auto store = open();
    store->setInt("chances", 3);
    store->setInt("gameover", 0);
    // The delay is a day: nothing reaches the disk unasked.
    EXPECT_FALSE(store->waitUntilSaved(50ms));
    EXPECT_FALSE(std::filesystem::exists(file_));

    store->flush();
    ASSERT_TRUE(store->waitUntilSaved(kPatience));
    EXPECT_EQ(onDisk(), store->snapshot());
}

TEST_F(FilePrefStoreTest, SavesInTheBackgroundWithoutFlushOrClose) {
    auto store = open({.saveDelay = 10ms, .retryDelay = 24h});
    store->setInt("coins", 50);
    store->setInt("total_coins", 200);
    ASSERT_TRUE(store->waitUntilSaved(kPatience));
    EXPECT_EQ(onDisk().findInt("coins"), 50);

    store->setInt("coins", 350);
    ASSERT_TRUE(store->waitUntilSaved(kPatience));
    EXPECT_EQ(onDisk(), store->snapshot());
}

TEST_F(FilePrefStoreTest, RewritingUnchangedValuesSchedulesNoSave) {
    auto store = open();
    store->setInt("selected_horse", 2);
    store->setFloat("DistanceCovered", 10.0f);
    store->flush();
    ASSERT_TRUE(store->waitUntilSaved(kPatience));

    // What the selection screen does every frame.
    for (int frame = 0; frame < 100; ++frame) {
        store->setInt("selected_horse", 2);
        store->setFloat("DistanceCovered", 10.0f);
    }
    EXPECT_TRUE(store->waitUntilSaved(0ms));

    store->setInt("selected_horse", 3);
    EXPECT_FALSE(store->waitUntilSaved(0ms));
}

TEST_F(FilePrefStoreTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"truncated",
         [](const auto& f) {
             test::writeText(f, "{\"int\": {\"coins\": 12");
         }},
        {"not an object",
         [](const auto& f) {
             test::writeText(f, "[1, 2, 3]");
         }},
        {"empty",
         [](const auto& f) {
             test::writeText(f, "");
         }},
        {"a folder",
         [](const auto& f) {
             std::filesystem::create_directory(f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(file_.parent_path());
        std::filesystem::create_directories(file_.parent_path());
        c.make(file_);
        const bool wasFolder = std::filesystem::is_directory(file_);
        const std::string before = wasFolder ? "" : test::readText(file_);
        sink_.clear();

        auto store = open();
        EXPECT_EQ(store->getInt("coins"), 0);
        EXPECT_TRUE(store->snapshot().empty());
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], HasSubstr("prefs.json.bad"));

        // Kept for whoever wants to recover it, and out of the way of the next save.
        std::filesystem::path aside = file_;
        aside += ".bad";
        ASSERT_TRUE(std::filesystem::exists(aside));
        if (!wasFolder) {
            EXPECT_EQ(test::readText(aside), before);
        }
        store->setInt("coins", 5);
        store->flush();
        ASSERT_TRUE(store->waitUntilSaved(kPatience));
        EXPECT_EQ(onDisk().findInt("coins"), 5);
    }
}

TEST_F(FilePrefStoreTest, WrongKindEntriesAreDroppedTheRestIsKept) {
    std::filesystem::create_directories(file_.parent_path());
    test::writeText(file_,
                    R"({"int": {"coins": 75, "level": "yes"}, "float": {"DistanceCovered": 9.5}})");
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 75);
    EXPECT_EQ(store->getFloat("DistanceCovered"), 9.5f);
    EXPECT_FALSE(store->hasKey("level"));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("left out 1 entries"));
}

TEST_F(FilePrefStoreTest, FailedSaveIsLoggedOnceRetriedAndRecovers) {
    // A plain file where the data folder should be makes every save fail.
    test::writeText(file_.parent_path(), "in the way");
    auto store = open({.saveDelay = 0ms, .retryDelay = 5ms});
    store->setInt("coins", 300);
    EXPECT_FALSE(store->waitUntilSaved(100ms));  // some twenty attempts by now
    EXPECT_EQ(store->getInt("coins"), 300);      // memory is unaffected
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("could not save"));

    std::filesystem::remove(file_.parent_path());
    ASSERT_TRUE(store->waitUntilSaved(kPatience));
    EXPECT_EQ(onDisk().findInt("coins"), 300);
    EXPECT_TRUE(sink_.contains("Preferences: saved to " + file_.string() + " again"));
}

TEST_F(FilePrefStoreTest, QuitDoesNotHangWhenTheDiskKeepsFailing) {
    test::writeText(file_.parent_path(), "in the way");
    auto store = open();
    store->setInt("Notification_Counter", 0);
    store->close();  // one attempt, then gives up
    EXPECT_FALSE(store->waitUntilSaved(0ms));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("could not save"));
    // Changes after close stay in memory.
    store->setInt("coins", 1);
    EXPECT_EQ(store->getInt("coins"), 1);
}

}  // namespace
}  // namespace hr
