// What every PrefStore promises the game, run against each implementation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "support/TempDir.h"

namespace hr {
namespace {

// One implementation to test; make gets the test's own folder, which an in-memory store can
// ignore.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<PrefStore>(const test::TempDir&)> make;
};

// The order of the two fields matters: dir_ is built before store_, which needs the folder, and
// outlives it, so the folder is removed after the store is gone. GoogleTest builds a new fixture
// for each test, so no test sees another's values.
class PrefStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    test::TempDir dir_;
    std::unique_ptr<PrefStore> store_ = GetParam().make(dir_);
};

TEST_P(PrefStoreContract, FreshStoreReadsEveryKeyAsItsDefault) {
    PrefStore& s = *store_;
    for (const char* key : {"coins", "horse_2", "Char_7", "selected_horse", "Selected_Char",
                            "level_number", "Music", "Sound", "Accelerometer", "chances"}) {
        EXPECT_EQ(s.getInt(key), 0) << key;
        EXPECT_FALSE(s.hasKey(key)) << key;
    }
    EXPECT_EQ(s.getFloat("DistanceCovered"), 0.0f);
    EXPECT_EQ(s.getInt("rating-stars", 0), 0);
    EXPECT_EQ(s.getInt("rating-stars", 4), 4);
    EXPECT_EQ(s.getFloat("DistanceCovered", 2.5f), 2.5f);
    // Reading must not create entries, not even a read that passes its own default.
    EXPECT_TRUE(s.snapshot().empty());
}

TEST_P(PrefStoreContract, WritesAreVisibleAtOnce) {
    PrefStore& s = *store_;
    s.setInt("coins", 120);
    s.setInt("coins", s.getInt("coins") - 100);
    // The key is not stored yet, so the sum starts from 0. 512.25 has an exact float form, which
    // lets the check below use plain equality.
    s.setFloat("DistanceCovered", s.getFloat("DistanceCovered") + 512.25f);
    s.setInt("NotFirstTime", 1);

    EXPECT_EQ(s.getInt("coins"), 20);
    EXPECT_EQ(s.getFloat("DistanceCovered"), 512.25f);
    EXPECT_TRUE(s.hasKey("NotFirstTime"));
    // A stored value wins over the caller's default, even a stored 0.
    s.setInt("rating-stars", 0);
    EXPECT_EQ(s.getInt("rating-stars", 4), 0);
    // Four distinct keys: the second write to coins replaced the first instead of adding an entry.
    EXPECT_EQ(s.snapshot().size(), 4u);
}

TEST_P(PrefStoreContract, ReadingTheOtherTypeYieldsTheDefault) {
    PrefStore& s = *store_;
    s.setFloat("DistanceCovered", 7.5f);
    s.setInt("coins", 9);
    // The stored 7.5 is neither truncated to 7 nor reported as an error; the key counts as absent
    // for an int read, though hasKey still finds it.
    EXPECT_EQ(s.getInt("DistanceCovered"), 0);
    EXPECT_EQ(s.getInt("DistanceCovered", -1), -1);
    EXPECT_EQ(s.getFloat("coins"), 0.0f);
    EXPECT_TRUE(s.hasKey("DistanceCovered"));
    EXPECT_TRUE(s.hasKey("coins"));
}

// Runs each TEST_P above once per StoreKind. The last lambda supplies the test name's suffix, so
// names must be unique and hold only letters, digits or underscores. A new implementation joins
// the contract by adding an entry here.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const test::TempDir&) {
                                                         return std::make_unique<MemoryPrefStore>();
                                                     }},
                                           StoreKind{"File",
                                                     [](const test::TempDir& dir) {
                                                         return std::make_unique<FilePrefStore>(
                                                             dir.path() / "prefs.json", nullptr);
                                                     }}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace hr
