// The two groups of interstitial events that move the game between scenes:
// the boot interstitial from the boot scene to the menu, the regular one from
// the menu into the level.
#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>

#include "AdsFixture.h"

namespace hr::test {
namespace {

// Adds a total over all scenes to the shared fixture, for tests that must notice any scene load at
// all.
class SceneRulesTest : public AdsFixture {
protected:
    // `builds` counts how often each scene was built, indexed by scene number. The sum also rises
    // when the current scene is loaded again, which the scene number cannot show.
    int totalBuilds() const { return std::accumulate(builds.begin(), builds.end(), 0); }
};

struct BootCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
    const char* name;
    bool fill;
    bool focus;
    const char* bootUnit;
    // Seconds from a request to its answer; 1e6 lies far beyond the frames the test runs.
    double latency;
    int shows;
    // Scene expected at the end: 0 is the boot scene, 1 the menu.
    int scene;
};
void PrintTo(const BootCase& c, std::ostream* os) {
    *os << c.name;
}

class BootToMenuTest : public SceneRulesTest, public ::testing::WithParamInterface<BootCase> {};

TEST_P(BootToMenuTest, TheBootSceneMovesOnOnceItsAdFailsOrIsOnScreen) {
    const BootCase& c = GetParam();
    config.interstitialFill = c.fill;
    config.loadLatencySeconds = c.latency;
    engine.app().hasFocus = c.focus;
    set(AdsManager::SettingKeys::AdmobInterLoading, std::string(c.bootUnit));
    boot();
    // The start-up step must have run, because the facade ignores requests made before it.
    frames(1);
    facade().RequestInterstitialSplash();
    frames(15);
    // The test never asks for a show: the boot ad shows itself once loaded.
    EXPECT_EQ(shows("interstitial"), c.shows);
    EXPECT_EQ(scene(), c.scene);
    // Opening and closing both ask for the menu; it is built once.
    EXPECT_EQ(builds[1], c.scene == 1 ? 1 : 0);
}

// Only a failure or an opened ad moves the game on. In NoFocus the ad loads but is neither shown
// nor failed, so the boot scene stays, just as it does when no answer comes.
INSTANTIATE_TEST_SUITE_P(Cases, BootToMenuTest,
                         ::testing::Values(BootCase{"Shown", true, true, "boot-unit", 0.2, 1, 1},
                                           BootCase{"NoFill", false, true, "boot-unit", 0.2, 0, 1},
                                           BootCase{"NoUnitId", true, true, "", 0.2, 0, 1},
                                           BootCase{"NoFocus", true, false, "boot-unit", 0.2, 0, 0},
                                           BootCase{"NeverAnswers", true, true, "boot-unit", 1e6, 0,
                                                    0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneRulesTest, BootAdFailureLoadsTheMenuInTheFrameItArrives) {
    config.interstitialFill = false;
    boot();
    frames(1);
    facade().RequestInterstitialSplash();
    frames(1);  // the answer is due one frame later
    EXPECT_EQ(scene(), 0);
    frames(1);
    EXPECT_EQ(scene(), 1);
}

TEST_F(SceneRulesTest, BootAdEventsAfterTheBootSceneHasGoneChangeNothing) {
    boot();
    frames(1);
    facade().RequestInterstitialSplash();
    engine.loadScene(1);  // the boot screen's own timer got there first
    // Long enough for the ad to load, open and close, so all its events arrive while the menu is
    // current.
    frames(15);
    EXPECT_EQ(shows("interstitial"), 1);  // shown in the menu all the same
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(builds[1], 1);
    // Boot ad events must not carry the menu on into the level; that belongs to the regular
    // interstitial.
    EXPECT_EQ(builds[2], 0);
}

TEST_F(SceneRulesTest, BootAdLeavingTheApplicationIsLoggedAsTheRegularOne) {
    boot();
    frames(1);
    facade().RequestInterstitialSplash();
    // Gives the ad time to load and open before the player leaves.
    frames(4);
    ads->leaveApplication();
    frames(1);
    EXPECT_EQ(count("HandleInterstitialLeftApplication event received"), 1);
}

struct MenuCase {
    const char* name;
    // Copied to InappMenuHandler::InApp; when true, the interstitial leaves the player in the
    // menu.
    bool inApp;
    int from;
    // Equal to `from` when no scene change is expected.
    int to;
};
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuToLevelTest : public SceneRulesTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuToLevelTest, ARegularInterstitialCarriesThePlayerIntoTheLevelOnlyFromTheMenu) {
    const MenuCase& c = GetParam();
    bootAndSettle(c.from);
    // Lives outside the fixture, so each case writes it rather than inheriting the value of the
    // case before.
    InappMenuHandler::InApp = c.inApp;
    const int before = totalBuilds();
    facade().ShowInterstitial();
    EXPECT_EQ(shows("interstitial"), 1);
    frames(10);  // opens, runs, closes
    EXPECT_EQ(scene(), c.to);
    // Checks for a reload of the same scene as well: in the level, 2 to 2 must add no build.
    EXPECT_EQ(totalBuilds(), before + (c.to != c.from ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuToLevelTest,
                         ::testing::Values(MenuCase{"FromTheMenu", false, 1, 2},
                                           MenuCase{"AfterTheCoinPanel", true, 1, 1},
                                           MenuCase{"InTheBootScene", false, 0, 0},
                                           MenuCase{"InTheLevel", false, 2, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneRulesTest, TheLevelLoadsWhenTheInterstitialOpensAndItsCloseFindsTheLevel) {
    bootAndSettle(1);
    facade().ShowInterstitial();
    // Showing the ad does not change the scene by itself; the opened event does, one frame later.
    EXPECT_EQ(scene(), 1);
    frames(1);
    EXPECT_EQ(scene(), 2);
    ads->leaveApplication();
    frames(10);
    // The ad closes after the level has become current, and that event must not build the level a
    // second time.
    EXPECT_EQ(builds[2], 1);
    EXPECT_EQ(count("HandleInterstitialLeftApplication event received"), 1);
}

struct ConsumeCase {
    const char* name;
    bool focus;
    int settleFrames;  // 1: the first load is still in flight
};
void PrintTo(const ConsumeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowInterstitialTest : public SceneRulesTest,
                             public ::testing::WithParamInterface<ConsumeCase> {};

TEST_P(ShowInterstitialTest, EveryCallConsumesThePreloadedAdAndStartsTheNext) {
    const ConsumeCase& c = GetParam();
    boot();
    // Frames are counted by hand because settling fully would finish the load that StillLoading
    // needs unanswered.
    frames(c.settleFrames);
    engine.loadScene(1);
    frames(1);
    const auto first = objects("interstitial").at(0)["id"];
    // Focus is taken away only now, so the preload itself ran under normal conditions.
    engine.app().hasFocus = c.focus;
    facade().ShowInterstitial();
    EXPECT_EQ(shows("interstitial"), 0);
    // One request from start-up and one from this call, although nothing was shown.
    EXPECT_EQ(requests("interstitial"), 2);
    const auto now = objects("interstitial");
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0]["id"], first);
    EXPECT_EQ(now[0]["state"], "loading");
    frames(10);
    // The new ad finishes loading in these frames, yet a regular interstitial waits for
    // ShowInterstitial and leaves the menu alone.
    EXPECT_EQ(scene(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowInterstitialTest,
                         ::testing::Values(ConsumeCase{"StillLoading", true, 1},
                                           ConsumeCase{"NoFocus", false, 4}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneRulesTest, RepeatedOrReversedEventsInOneFrameChangeTheSceneOnce) {
    bootAndSettle();
    AdsManager& ads = facade();
    // Handlers are called directly, closed before opened and with no frame between them. All three
    // ask for the menu, which must be built once.
    ads.HandleInterstitialClosedLoading();
    ads.HandleInterstitialOpenedLoading();
    ads.HandleInterstitialFailedToLoadLoading("No fill");
    frames(1);
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(builds[1], 1);

    ads.HandleInterstitialClosed();
    ads.HandleInterstitialOpened();
    frames(1);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(builds[2], 1);
    ads.HandleInterstitialOpened();  // late: the level is current
    ads.HandleInterstitialClosedLoading();
    frames(1);
    // Boot scene, menu and level, once each; the two late events add nothing.
    EXPECT_EQ(totalBuilds(), 3);
}

TEST_F(SceneRulesTest, AReplacedOrDestroyedAdBeforeItsAnswerReportsNothing) {
    bootAndSettle();
    AdsManager& ads = facade();
    ads.RequestInterstitialSplash();
    ads.DestroyInterLoading();
    ads.RequestInterstitial();
    ads.DestroyInter();
    // Removes the loaded line of the start-up preload, so any line counted later would come from a
    // destroyed ad.
    log.clear();
    frames(10);
    EXPECT_EQ(count("HandleInterstitialLoaded event received"), 0);
    EXPECT_EQ(shows("interstitial"), 0);
    EXPECT_EQ(scene(), 0);

    ads.ShowInterstitial();  // the destroyed one cannot show; a new one loads
    EXPECT_EQ(shows("interstitial"), 0);
    ads.RequestInterstitialSplash();
    ads.RequestInterstitialSplash();  // only the second is answered and shown
    frames(10);
    // The regular ad requested by ShowInterstitial only loads, so the one show is the second boot
    // ad's.
    EXPECT_EQ(shows("interstitial"), 1);
    EXPECT_EQ(builds[1], 1);
}

}  // namespace
}  // namespace hr::test
