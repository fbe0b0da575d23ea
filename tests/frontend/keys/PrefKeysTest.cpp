
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/GameKeys.h"

// The indexed keys are built from an index, so an off-by-one would silently
// move every purchase and unlock to another horse or rider.
TEST(PrefKeys, IndexedKeysNameTheNextHorseOrRider) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {PrefKeys::horseOwned(1), "horse_2"},         {PrefKeys::horseOwned(7), "horse_8"},
        {PrefKeys::riderUnlocked(1), "Char_2"},       {PrefKeys::riderUnlocked(6), "Char_7"},
        {PrefKeys::riderClaimed(1), "Char02Claimed"}, {PrefKeys::riderClaimed(6), "Char07Claimed"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PrefKeys, FixedKeysAreDistinctAndOnlyDistanceIsAFloat) {
    std::set<std::string_view> seen;
    for (const PrefKeys::Key& k : PrefKeys::kFixedKeys) {
        EXPECT_TRUE(seen.insert(k.name).second) << k.name;
        EXPECT_EQ(k.type == PrefKeys::Type::Float, k.name == "DistanceCovered") << k.name;
    }
}
