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

#include <sys/stat.h>
#include <unistd.h>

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

// A file that was read but is no store is kept aside, every copy of it, and
// the game starts from defaults with one error line.
TEST_F(FilePrefStoreTest, FileThatIsNoStoreIsMovedAsideAndTheStoreStartsEmpty) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string contents;
    };
    const std::vector<Case> cases = {
        {"truncated", R"({"int": {"coins": 12)"},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
        // The parser would stop at the NUL; the next save would lose the rest.
        {"a NUL after valid JSON", "{\"int\": {\"coins\": 12}}\0{\"int\": {\"level\": 1}}"s},
        {"larger than any store", "{\"int\": {\"coins\": 1}}" + std::string(kMaxReadBytes, ' ')},
    };
    std::filesystem::create_directories(file_.parent_path());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        test::writeText(file_, c.contents);
        sink_.clear();

        auto store = open();
        EXPECT_EQ(store->openError(), "");
        EXPECT_TRUE(store->snapshot().empty());
        ASSERT_EQ(errors().size(), 1u);
        std::filesystem::path aside = file_;
        aside += i == 0 ? ".bad" : ".bad." + std::to_string(i);
        EXPECT_THAT(errors()[0], HasSubstr(aside.string()));
        // Kept whole for whoever wants to recover it, and out of the way of the next save.
        EXPECT_EQ(test::readText(aside), c.contents);
        store->setInt("coins", 5);
        store->flush();
        ASSERT_TRUE(store->waitUntilSaved(kPatience));
        EXPECT_EQ(onDisk().findInt("coins"), 5);
    }
}

// A file that is there but cannot be read says nothing about the progress in
// it: starting from zero would overwrite it at the first save. The store
// reports it, moves nothing and never writes.
TEST_F(FilePrefStoreTest, FileThatCannotBeReadIsLeftAloneAndReported) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        bool needsNonRoot = false;
    };
    const std::vector<Case> cases = {
        {"a folder",
         [](const auto& f) {
             std::filesystem::create_directory(f);
         }},
        // Opening a FIFO the ordinary way would hang the start.
        {"a FIFO",
         [](const auto& f) {
             ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
         }},
        // Reading it would fill the memory.
        {"a link to /dev/zero",
         [](const auto& f) {
             std::filesystem::create_symlink("/dev/zero", f);
         }},
        {"no permission",
         [](const auto& f) {
             test::writeText(f, R"({"int": {"coins": 900}})");
             std::filesystem::permissions(f, std::filesystem::perms::none);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;  // root reads any file; the other cases still run
        std::filesystem::remove_all(file_.parent_path());
        std::filesystem::create_directories(file_.parent_path());
        c.make(file_);
        const std::vector<std::string> before = filesInDataDir();
        const auto kindBefore = std::filesystem::symlink_status(file_).type();
        sink_.clear();

        auto store = open({.saveDelay = 0ms, .retryDelay = 0ms});
        EXPECT_THAT(store->openError(), HasSubstr("cannot"));
        EXPECT_THAT(store->openError(), HasSubstr(file_.string()));
        ASSERT_EQ(errors().size(), 1u);
        store->setInt("coins", 5);
        store->flush();
        store.reset();
        EXPECT_EQ(filesInDataDir(), before);
        EXPECT_EQ(std::filesystem::symlink_status(file_).type(), kindBefore);
    }
}

TEST_F(FilePrefStoreTest, WrongKindEntriesAreLeftOutNamedAndTheOriginalKeptBeforeTheFirstSave) {
    std::filesystem::create_directories(file_.parent_path());
    const std::string original =
        R"({"int": {"coins": 75, "level": "yes", "horse_2": {"owned": 1}},)"
        R"( "float": {"DistanceCovered": 9.5}})";
    test::writeText(file_, original);
    std::filesystem::path aside = file_;
    aside += ".bad";
    test::writeText(aside, "an older copy");
    {
        auto store = open();
        EXPECT_EQ(store->getInt("coins"), 75);
        EXPECT_EQ(store->getFloat("DistanceCovered"), 9.5f);
        EXPECT_FALSE(store->hasKey("level"));
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], HasSubstr("left out 2 entries"));
        EXPECT_THAT(errors()[0], HasSubstr("\"int.level\""));
        EXPECT_THAT(errors()[0], HasSubstr("\"int.horse_2\""));
        // Nothing saved yet, so nothing copied yet.
        EXPECT_EQ(test::readText(file_), original);
        store->setInt("coins", 80);
    }
    EXPECT_EQ(onDisk().findInt("coins"), 80);
    std::filesystem::path copy = file_;
    copy += ".bad.1";
    EXPECT_EQ(test::readText(copy), original);
    EXPECT_EQ(test::readText(aside), "an older copy");
    EXPECT_EQ(errors().size(), 1u);

    // The saved file is clean: the next start keeps no further copy.
    open().reset();
    EXPECT_THAT(filesInDataDir(),
                ::testing::ElementsAre("prefs.json", "prefs.json.bad", "prefs.json.bad.1"));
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
