// The horse and rider carousels: the per-frame display, the arrows, buying
// horses with coins and unlocking riders by distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "game/GameKeys.h"

namespace hr::test {
namespace {

// Tests the horse and rider carousels through the store they share with the menu. Arrows write a
// position key, and a frame turns that key into the visible model, the Buy or Play button and,
// when the entry is available, the stored selection. Buying and claiming change the store within
// the call, so those results are checked before the next frame and the selection after it. Horses
// cost coins, while riders depend on the distance covered. The menu has to be entered before the
// carousel is used, and the purchase and unlock tests do so again for each case with a fresh
// store.
class CarouselTest : public SelectionFixture {
protected:
    // A horse counts as in view when both its model and its picture are active, so a pair that was
    // updated by half is not counted. Two horses in view at once give -2, which matches no index.
    int shownHorse() {
        int shown = -1, count = 0;
        for (int i = 0; i < kHorseCount; ++i)
            if (shown_(*carousel().horseModel(i)) && shown_(*carousel().horsePicture(i)))
                shown = i, ++count;
        return count == 1 ? shown : -count;
    }
    // Follows the same rule with the rider's model and its detail panel.
    int shownRider() {
        int shown = -1, count = 0;
        for (int i = 0; i < kRiderCount; ++i)
            if (carousel().riderModel(i)->get()->activeSelf() &&
                carousel().riderDetail(i)->get()->activeSelf())
                shown = i, ++count;
        return count == 1 ? shown : -count;
    }
    // Looks at the object's own flag and ignores closed parents. The per-frame tests need this, as
    // they enter the menu without opening the horse or rider screen.
    bool shown_(const Ref<GameObject>& o) { return o->activeSelf(); }
    bool buyShown() { return carousel().BuyButton->activeSelf(); }
    bool playShown() { return carousel().PlayButton->activeSelf(); }
    bool riderBuyShown() { return carousel().BuyButtonCharSelection->activeSelf(); }
    bool riderPlayShown() { return carousel().PlayButtonCharSelection->activeSelf(); }
};

// What one frame shows for a stored carousel position.
struct HorseCase {
    const char* what;
    int camPos;
    std::vector<int> owned;  // horse indexes whose key is set
    int selectedBefore;
    int shown;  // -1: the display is left as it was
    bool buy;
    int selectedAfter;
};

// In the third row horse 1 is owned and selected while the position is 2. The frame shows horse 2
// with Buy and leaves 1 selected, because a horse becomes the selection only when it is free or
// owned.
TEST_F(CarouselTest, EachFrameShowsTheHorseAtTheStoredPosition) {
    const HorseCase cases[] = {
        {"the free horse", 0, {}, 3, 0, false, 0},
        {"a horse for sale", 1, {}, 0, 1, true, 0},
        {"a horse for sale keeps the last choice", 2, {1}, 1, 2, true, 1},
        {"an owned horse", 1, {1}, 0, 1, false, 1},
        {"the last horse, owned", 7, {7}, 0, 7, false, 7},
        {"a position past the carousel", 42, {}, 5, -1, false, 5},
        {"a negative position", -1, {}, 5, -1, false, 5},
    };
    enterMenu();
    for (const HorseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Ownership starts at index 1, since horse 0 is free. The rows share one store, so
        // whatever an earlier row owned has to be cleared.
        for (int i = 1; i < kHorseCount; ++i) prefs.setInt(PrefKeys::horseOwned(i), 0);
        for (int i : c.owned) prefs.setInt(PrefKeys::horseOwned(i), 1);
        // A known display to start from: horse 0 with its play button.
        prefs.setInt(PrefKeys::cam_pos, 0);
        frames(1);
        // Must come after the frame above: that frame shows the free horse and stores 0 as the
        // selection, which would overwrite this value.
        prefs.setInt(PrefKeys::selected_horse, c.selectedBefore);
        prefs.setInt(PrefKeys::cam_pos, c.camPos);
        frames(1);
        // A position outside the carousel leaves the display of the reset frame standing, so -1 is
        // checked as horse 0 with Play.
        EXPECT_EQ(shownHorse(), c.shown == -1 ? 0 : c.shown);
        EXPECT_EQ(buyShown(), c.buy);
        EXPECT_EQ(playShown(), !c.buy);
        EXPECT_EQ(pref(PrefKeys::selected_horse), c.selectedAfter);
    }
}

TEST_F(CarouselTest, PriceLabelsHideOnceTheHorseIsOwnedAndInView) {
    // The numbers in the key and in the label differ: horse_3 is index 2 and has label price1, and
    // horse_8 is index 7 and has price6. Index 1 has the label without a number.
    prefs.setInt("horse_3", 1);
    prefs.setInt("horse_8", 1);
    enterMenu();
    openHorses();
    // Owning the horse is not enough to hide the label; that happens in the frame that brings the
    // horse into view.
    EXPECT_TRUE(carousel().price1->activeSelf());
    prefs.setInt(PrefKeys::cam_pos, 2);
    frames(1);
    EXPECT_FALSE(carousel().price1->activeSelf());
    // Owned but never in view: its label stays as the scene set it.
    EXPECT_TRUE(carousel().price6->activeSelf());
    // A label shows with its horse's picture only.
    prefs.setInt(PrefKeys::cam_pos, 1);
    frames(1);
    // Asks about the whole hierarchy, unlike the checks above, because here the label disappears
    // with its parent and not through its own flag.
    EXPECT_TRUE(carousel().price->activeInHierarchy());
    EXPECT_FALSE(carousel().price2->activeInHierarchy());
}

TEST_F(CarouselTest, TheViewGlidesATenthOfTheWayPerFrameAndStandsStillAtTimeScaleZero) {
    enterMenu();
    GameObject& camera = carousel().gameObject();
    const Vec3 target = MoveAround::kHorseView[1];
    // Parks the camera exactly on the first view, so the distance covered by a single frame is
    // known.
    camera.setPosition(MoveAround::kHorseView[0]);
    prefs.setInt(PrefKeys::cam_pos, 1);
    frames(1);
    const Vec3 start = MoveAround::kHorseView[0];
    // One frame covers 0.1 of the gap. A second would cover a tenth of the remaining 0.9 and
    // arrive at 0.19, so the number of frames matters here.
    EXPECT_NEAR(camera.position().z, start.z + (target.z - start.z) * 0.1f, 1e-3f);

    const Vec3 before = camera.position();
    // With the time scale at zero the step is zero as well, which is why exact equality can be
    // asked for, even over three frames.
    engine.setTimeScale(0.0f);
    frames(3);
    EXPECT_EQ(camera.position(), before);

    // The smoothing factor is clamped: a huge time scale lands, never overshoots.
    engine.setTimeScale(50.0f);
    frames(1);
    EXPECT_NEAR(camera.position().z, target.z, 1e-3f);

    // A position outside the carousel does not move the view.
    engine.setTimeScale(1.0f);
    prefs.setInt(PrefKeys::cam_pos, 42);
    const Vec3 parked = camera.position();
    frames(2);
    EXPECT_EQ(camera.position(), parked);
}

TEST_F(CarouselTest, TheRiderScreenGlidesToTheRiderStage) {
    enterMenu();
    carousel().SelectHorse();
    // At a tenth of the gap per frame, 0.9 to the power of 200 is left, less than a billionth of
    // the starting distance and far inside the tolerance.
    frames(200);
    EXPECT_NEAR(glm::distance(carousel().gameObject().position(), MoveAround::kRiderView), 0.0f,
                1e-2f);
}

TEST_F(CarouselTest, StartResetsBothPositionsAndTheBalanceCarriesATrailingSpace) {
    // Entering the menu must replace old positions whether they are usable or not: 5 is a valid
    // rider and 42 is no horse, and both become 0.
    prefs.setInt(PrefKeys::cam_pos, 42);
    prefs.setInt(PrefKeys::Char_Pos, 5);
    prefs.setInt(PrefKeys::selected_horse, -1);
    prefs.setInt(PrefKeys::coins, 1250);
    enterMenu();
    EXPECT_EQ(pref(PrefKeys::cam_pos), 0);
    EXPECT_EQ(pref(PrefKeys::Char_Pos), 0);
    EXPECT_EQ(pref(PrefKeys::selected_horse), 0);
    EXPECT_EQ(pref(PrefKeys::Selected_Char), 0);
    EXPECT_EQ(text(std::string(kHorses) + "/TotalCoinsBox/TotalCoins"), "1250 ");
    EXPECT_EQ(text(std::string(kRiders) + "/TotalCoinsCharBox/TotalCoinsChar"), "1250 ");
}

TEST_F(CarouselTest, HorseArrowsStopAtTheFirstAndWrapAfterTheLast) {
    enterMenu();
    MoveAround& m = carousel();
    prefs.setInt(PrefKeys::cam_pos, 5);  // the arrows write their own count, not the key's
    m.CounterLeft();
    // The arrows' own count is still 0, so Left stops there and stores 0 over the 5. A step taken
    // from the key would have stored 4.
    EXPECT_EQ(pref(PrefKeys::cam_pos), 0);
    EXPECT_FALSE(logged("here"));
    for (int i = 1; i <= 7; ++i) {
        m.CounterRight();
        EXPECT_EQ(pref(PrefKeys::cam_pos), i);
    }
    // The eighth step to the right leaves index 7, the last horse, and lands on 0.
    m.CounterRight();
    EXPECT_EQ(pref(PrefKeys::cam_pos), 0);
    m.CounterRight();
    m.CounterLeft();
    EXPECT_EQ(pref(PrefKeys::cam_pos), 0);
    // The log entry tells the two uses of Left apart: it is missing after Left at the first horse
    // and present after a real step from 1 to 0.
    EXPECT_TRUE(logged("here"));
}

// There are seven riders, so Left from 0 goes to 6, where the horse arrows would have stopped.
TEST_F(CarouselTest, RiderArrowsWrapBothWays) {
    enterMenu();
    MoveAround& m = carousel();
    m.CounterLeftChar();
    EXPECT_EQ(pref(PrefKeys::Char_Pos), 6);
    m.CounterRightChar();
    EXPECT_EQ(pref(PrefKeys::Char_Pos), 0);
    for (int i = 0; i < 6; ++i) m.CounterRightChar();
    EXPECT_EQ(pref(PrefKeys::Char_Pos), 6);
    m.CounterRightChar();
    EXPECT_EQ(pref(PrefKeys::Char_Pos), 0);
}

struct PurchaseCase {
    int horse;
    int coins;
    bool bought;
    int coinsAfter;
};

// The balance must exceed the price, not just equal it. Horse 1 costs 5000: with 5000 coins the
// sale is refused, and with 5001 it goes through and leaves 1. A negative balance is refused and
// stays as it was.
TEST_F(CarouselTest, AHorseIsBoughtOnlyWithMoreCoinsThanItsPrice) {
    const PurchaseCase cases[] = {
        {1, 5000, false, 5000},   {1, 5001, true, 1},      {2, 7501, true, 1},
        {7, 50000, false, 50000}, {7, 60000, true, 10000}, {3, -20, false, -20},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE("horse " + std::to_string(c.horse) + " with " + std::to_string(c.coins));
        // Each row starts from an empty store, otherwise a horse bought in one row would already
        // be owned in the next.
        prefs = MemoryPrefStore{};
        prefs.setInt(PrefKeys::coins, c.coins);
        enterMenu();
        openHorses();
        for (int i = 0; i < c.horse; ++i) carousel().CounterRight();
        // Lets the display catch up with the arrows, so the horse is in view when the purchase is
        // made.
        frames(1);
        carousel().Purchase();
        EXPECT_EQ(pref(PrefKeys::coins), c.coinsAfter);
        EXPECT_EQ(pref(PrefKeys::horseOwned(c.horse)), c.bought ? 1 : 0);
        // A sale leaves the horse screen open, while a refusal closes it and opens InfoHandler.
        // The selection is checked one frame later, because it follows from the display and not
        // from the purchase itself.
        EXPECT_EQ(active(kHorses), c.bought);
        EXPECT_EQ(active("InfoHandler"), !c.bought);
        frames(1);
        EXPECT_EQ(pref(PrefKeys::selected_horse), c.bought ? c.horse : 0);
    }
}

TEST_F(CarouselTest, TheFreeHorseAndPositionsOutsideTheCarouselBuyNothing) {
    // More than any price in the table above, so a refusal cannot be put down to a lack of coins.
    // The calls below use position 0, then 8, which is one past the last horse, and then -3.
    prefs.setInt(PrefKeys::coins, 100000);
    enterMenu();
    carousel().Purchase();
    prefs.setInt(PrefKeys::cam_pos, 8);
    carousel().Purchase();
    prefs.setInt(PrefKeys::cam_pos, -3);
    carousel().Purchase();
    EXPECT_EQ(pref(PrefKeys::coins), 100000);
    EXPECT_FALSE(active("InfoHandler"));
}

TEST_F(CarouselTest, PressesInOneFrameNeverPayTwiceForAHorse) {
    prefs.setInt(PrefKeys::coins, 20000);
    prefs.setInt("horse_3", 1);
    enterMenu();
    openHorses();
    const std::string buy = std::string(kHorses) + "/BuyButton";
    const std::string right = std::string(kHorses) + "/ArrowRight";
    click(right);
    frames(1);
    // An arrow and Buy in one frame: Buy still shows for horse 1 while the
    // key already names horse 2, which is owned.
    click(right);
    // The click itself is accepted because the button is still visible, yet the balance stays at
    // 20000. Horse 1, whose key is horse_2, is not bought in place of the horse that the position
    // names.
    EXPECT_TRUE(click(buy));
    EXPECT_EQ(pref(PrefKeys::coins), 20000);
    EXPECT_EQ(pref("horse_2"), 0);

    // Returns to horse 1 and runs a frame so that key and display agree again. The one sale that
    // follows takes 5000 from 20000 and leaves 15000.
    click(std::string(kHorses) + "/ArrowLeft");
    frames(1);
    // Three presses of Buy in one frame: the first hides it.
    EXPECT_TRUE(click(buy));
    EXPECT_FALSE(click(buy));
    EXPECT_FALSE(click(buy));
    EXPECT_EQ(pref(PrefKeys::coins), 15000);
    EXPECT_EQ(pref("horse_2"), 1);
    // And a handler called again without its button charges nothing either.
    carousel().Purchase();
    EXPECT_EQ(pref(PrefKeys::coins), 15000);
}

struct RiderCase {
    const char* what;
    int charPos;
    bool unlocked;
    int shown;
    bool buy;
    int lockedShown;  // index of the one locked description shown; 0: none
    int selectedAfter;
};

// With position 3 and rider 3 locked, the frame shows that rider with Buy and locked description
// 3, and the selection stays at 2. Once unlocked, the same rider gets Play, no locked description,
// and becomes the selection.
TEST_F(CarouselTest, EachFrameShowsTheRiderAtTheStoredPosition) {
    // The rows run in one menu and their order matters: a row placed between the last two would
    // change the description that the last one must find.
    const RiderCase cases[] = {
        {"the first rider", 0, false, 0, false, 0, 0},
        {"a locked rider", 3, false, 3, true, 3, 2},
        {"an unlocked rider", 3, true, 3, false, 0, 3},
        {"the last rider, locked", 6, false, 6, true, 6, 2},
        // The first rider leaves the last locked description up, and nothing else touches it.
        {"a position past the carousel", 9, false, -1, false, 6, 2},
    };
    enterMenu();
    for (const RiderCase& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.setInt(PrefKeys::riderUnlocked(c.charPos), c.unlocked ? 1 : 0);
        prefs.setInt(PrefKeys::Char_Pos, 0);
        frames(1);
        // Written after the reset frame, which selects the first rider and would replace this 2
        // with 0.
        prefs.setInt(PrefKeys::Selected_Char, 2);
        prefs.setInt(PrefKeys::Char_Pos, c.charPos);
        frames(1);
        EXPECT_EQ(shownRider(), c.shown == -1 ? 0 : c.shown);
        EXPECT_EQ(riderBuyShown(), c.buy);
        EXPECT_EQ(riderPlayShown(), !c.buy);
        // Starts at 1 because the first rider is never locked, so a lockedShown of 0 matches no
        // index and means that no description may be up.
        for (int i = 1; i < kRiderCount; ++i)
            EXPECT_EQ(carousel().lockedDescription(i)->get()->activeSelf(), i == c.lockedShown)
                << "locked description " << i;
        EXPECT_EQ(pref(PrefKeys::Selected_Char), c.selectedAfter);
    }
}

// A rider, the distance covered and whether that is enough. Riders 1 and 2 unlock on reaching 500
// and 1000 exactly, but rider 6 needs more than 3000: 3000.0 is refused and 3000.25 is accepted.
struct UnlockCase {
    int rider;
    float distance;
    bool unlocks;
};

// The thresholds, both through the buy button and through the claim buttons.
constexpr UnlockCase kUnlockCases[] = {
    {1, 499.9f, false},  {1, 500.0f, true},   {2, 999.0f, false}, {2, 1000.0f, true},
    {3, 1500.0f, true},  {4, 1999.5f, false}, {5, 2500.0f, true}, {6, 2999.0f, false},
    {6, 3000.0f, false}, {6, 3000.25f, true}, {6, 1e9f, true},
};

TEST_F(CarouselTest, TheBuyButtonUnlocksTheRiderInViewByDistanceAlone) {
    for (const UnlockCase& c : kUnlockCases) {
        SCOPED_TRACE("rider " + std::to_string(c.rider) + " at " + std::to_string(c.distance));
        prefs = MemoryPrefStore{};
        prefs.setFloat(PrefKeys::DistanceCovered, c.distance);
        // An odd balance that must come out unchanged, which shows that unlocking a rider costs no
        // coins.
        prefs.setInt(PrefKeys::coins, 777);
        enterMenu();
        carousel().SelectHorse();
        for (int i = 0; i < c.rider; ++i) carousel().CounterRightChar();
        frames(1);
        carousel().PurchaseChar();
        EXPECT_EQ(pref(PrefKeys::riderUnlocked(c.rider)), c.unlocks ? 1 : 0);
        // The buy button sets the unlocked key alone; the claimed key is left to the claim
        // buttons, which set both.
        EXPECT_EQ(pref(PrefKeys::riderClaimed(c.rider)), 0);
        EXPECT_EQ(active(kRiders), c.unlocks);
        EXPECT_EQ(active("InfoHandler02"), !c.unlocks);
        EXPECT_EQ(carousel().claimButton(c.rider)->get()->activeSelf(), !c.unlocks);
        EXPECT_EQ(pref(PrefKeys::coins), 777);
        frames(1);
        // The unlocked rider is in view, so the next frame selects it. A locked one leaves the
        // selection at 0, where entering the menu put it.
        EXPECT_EQ(pref(PrefKeys::Selected_Char), c.unlocks ? c.rider : 0);
    }
}

TEST_F(CarouselTest, AClaimButtonUnlocksItsOwnRiderWhateverIsInView) {
    using Claim = void (MoveAround::*)();
    // Indexed by rider number. The first rider needs no claim, so slot 0 is null, and the cases
    // start at rider 1 and never call it.
    const Claim claims[] = {nullptr,
                            &MoveAround::ClaimButton01,
                            &MoveAround::ClaimButton02,
                            &MoveAround::ClaimButton03,
                            &MoveAround::ClaimButton04,
                            &MoveAround::ClaimButton05,
                            &MoveAround::ClaimButton06};
    for (const UnlockCase& c : kUnlockCases) {
        SCOPED_TRACE("rider " + std::to_string(c.rider) + " at " + std::to_string(c.distance));
        prefs = MemoryPrefStore{};
        prefs.setFloat(PrefKeys::DistanceCovered, c.distance);
        enterMenu();
        // No arrow is pressed, so rider 0 stays in view. A claim handler that took its rider from
        // the position would unlock the wrong one.
        carousel().SelectHorse();
        (carousel().*claims[c.rider])();
        EXPECT_EQ(pref(PrefKeys::riderUnlocked(c.rider)), c.unlocks ? 1 : 0);
        EXPECT_EQ(pref(PrefKeys::riderClaimed(c.rider)), c.unlocks ? 1 : 0);
        EXPECT_EQ(active("InfoHandler02"), !c.unlocks);
        EXPECT_EQ(carousel().claimButton(c.rider)->get()->activeSelf(), !c.unlocks);
        // Only the claimed rider changes.
        for (int other = 1; other < kRiderCount; ++other)
            if (other != c.rider) {
                EXPECT_EQ(pref(PrefKeys::riderUnlocked(other)), 0);
            }
        frames(1);
        // The selection follows the rider in view, which is still the first, so claiming a rider
        // does not select it.
        EXPECT_EQ(pref(PrefKeys::Selected_Char), 0);
    }
}

TEST_F(CarouselTest, ScreenButtonsSwitchPanelsAndTheCurrentScreen) {
    enterMenu();
    MoveAround& m = carousel();
    openHorses();
    m.SelectHorse();
    EXPECT_FALSE(active(kHorses));
    EXPECT_TRUE(active(kRiders));
    m.PlayGame();
    EXPECT_FALSE(active(kRiders));
    EXPECT_TRUE(active(kLevels));

    // OpenMainMenu keeps the rider screen's view; Back and BackToHorseSelection clear it.
    m.OpenMainMenu();
    EXPECT_TRUE(active("MainMenuPannel"));
    // Points the horse carousel at another view. The camera must still come closer to the rider
    // stage in the next frame, which shows that the rider view takes precedence over this key.
    prefs.setInt(PrefKeys::cam_pos, 3);
    const Vec3 before = m.gameObject().position();
    frames(1);
    EXPECT_LT(glm::distance(m.gameObject().position(), MoveAround::kRiderView),
              glm::distance(before, MoveAround::kRiderView));
    m.BackToHorseSelection();
    EXPECT_TRUE(active(kHorses));
    frames(1);
    EXPECT_TRUE(carousel().horse_d->activeSelf());
    m.Back();
    EXPECT_TRUE(active("MainMenuPannel"));
    EXPECT_FALSE(active(kHorses));
}

}  // namespace
}  // namespace hr::test
