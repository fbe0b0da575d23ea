// The distance rewards on the rider screen: which claim buttons are
// pressable and which badge shows, both decided when the screen first opens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "game/GameKeys.h"

namespace hr::test {
namespace {

// Each test stores a distance, opens the rider screen and lists the badges and claim buttons it
// finds. Riders are counted from 0 and the first has no reward, so the lists start at 1. An index
// is one below the number in the keys and object names: badge 2 goes with Char03Claimed.
class RewardsTest : public SelectionFixture {
protected:
    // The distance must be stored before the screen opens. Entering the menu builds a new screen,
    // so every call counts as a first opening.
    void openRiders(float distance) {
        prefs.setFloat(PrefKeys::DistanceCovered, distance);
        enterMenu();
        at(kRiders).setActive(true);
        frames(1);
    }
    CharacterNotif& badges() { return *at(kRiders).getComponent<CharacterNotif>(); }
    std::vector<int> shownBadges() {
        std::vector<int> out;
        for (int k = 1; k < kRiderCount; ++k)
            if (badges().badge(k)->get()->activeSelf())
                out.push_back(k);
        return out;
    }
    std::vector<int> pressable() {
        std::vector<int> out;
        auto& claims = *at(kRiders).getComponent<CharactersClaim>();
        for (int k = 1; k < kRiderCount; ++k)
            if (claims.claimButton(k)->get()->interactable)
                out.push_back(k);
        return out;
    }
};

struct DistanceCase {
    float distance;
    std::vector<int> badges;
    std::vector<int> pressable;
};

// At most one badge shows, while the buttons add up: 1200 gives badge 2 alone but buttons 1 and 2.
TEST_F(RewardsTest, TheBadgeMarksTheHighestThresholdReachedAndButtonsFollowTheThresholds) {
    const DistanceCase cases[] = {
        {0.0f, {}, {}},
        {499.0f, {}, {}},
        {500.0f, {1}, {1}},
        {1200.0f, {2}, {1, 2}},
        {2999.9f, {5}, {1, 2, 3, 4, 5}},
        // The last rider's button is pressable at exactly its threshold.
        {3000.0f, {6}, {1, 2, 3, 4, 5, 6}},
        {250000.0f, {6}, {1, 2, 3, 4, 5, 6}},
        // A store edited by hand: no band and no threshold is reached.
        {std::nanf(""), {}, {}},
        {-700.0f, {}, {}},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.distance);
        prefs = MemoryPrefStore{};
        openRiders(c.distance);
        EXPECT_EQ(shownBadges(), c.badges);
        EXPECT_EQ(pressable(), c.pressable);
    }
}

// Buying writes Char_3 and claiming writes Char03Claimed; only the second is consulted for the
// badge.
TEST_F(RewardsTest, OnlyAClaimRemovesTheBadge) {
    // Bought with the buy button: the badge stays.
    prefs.setInt("Char_3", 1);
    openRiders(1200.0f);
    EXPECT_EQ(shownBadges(), std::vector<int>{2});

    prefs = MemoryPrefStore{};
    prefs.setInt("Char03Claimed", 1);
    openRiders(1200.0f);
    EXPECT_TRUE(shownBadges().empty());

    // Only the value 1 counts as claimed.
    prefs = MemoryPrefStore{};
    prefs.setInt("Char03Claimed", 2);
    openRiders(1200.0f);
    EXPECT_EQ(shownBadges(), std::vector<int>{2});
}

TEST_F(RewardsTest, ClaimingTheLastRiderAtExactly3000Fails) {
    openRiders(3000.0f);
    const std::string claim = std::string(kRiders) + "/DistanceRewards/Reward7/Char07ClaimButton";
    // The press is accepted because the button opens at 3000, but the claim itself needs more than
    // that. It stores nothing, and the distance notice takes the place of the rider screen.
    EXPECT_TRUE(click(claim));
    EXPECT_EQ(pref("Char_7"), 0);
    EXPECT_EQ(pref("Char07Claimed"), 0);
    EXPECT_TRUE(active("InfoHandler02"));
    EXPECT_FALSE(active(kRiders));
}

TEST_F(RewardsTest, LeavingTheRiderScreenPutsTheBadgesAway) {
    openRiders(800.0f);
    EXPECT_EQ(shownBadges(), std::vector<int>{1});
    EXPECT_TRUE(click(std::string(kRiders) + "/Back"));
    // The badges are read by their own switches, so an empty list means they were turned off, not
    // merely hidden along with the screen.
    EXPECT_TRUE(shownBadges().empty());
    EXPECT_TRUE(active(kHorses));
}

TEST_F(RewardsTest, TheScreenDecidesWhenItFirstOpensNotWhenTheMenuLoads) {
    prefs.setFloat(PrefKeys::DistanceCovered, 0.0f);
    enterMenu();
    // The distance changes between building the menu and opening the screen, which is why
    // openRiders is not used. A decision made at load would have seen 0 and shown nothing.
    prefs.setFloat(PrefKeys::DistanceCovered, 1600.0f);
    at(kRiders).setActive(true);
    frames(1);
    EXPECT_EQ(shownBadges(), std::vector<int>{3});
    EXPECT_EQ(pressable(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace hr::test
