/*
 * Drives the ads facade inside a simulated engine and checks what it did through the recorded
 * state of two simulated ad networks, the log lines and the current scene. A test boots the app,
 * calls facade methods directly or by handler name, then advances frames so that loads and ad
 * events can arrive. Checks made before enough frames have run see the earlier state, and several
 * tests rely on that. Fill, readiness and video results are set in the fixture's config before
 * booting, or changed on the running network later.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AdsFixture.h"
#include "platform/engine/GameObject.h"

namespace hr::test {
namespace {

using Strings = std::vector<std::string>;

// Empty on purpose: gtest ties one fixture class to each suite name, and the parameterised suites
// below need classes of their own.
class AdsManagerTest : public AdsFixture {};

TEST_F(AdsManagerTest, StartUpInitialisesBothNetworksAndPreloadsAnInterstitialAndTheVideo) {
    // Stops short of the first frame, so what happens at creation can be told apart from what the
    // start-up step does.
    boot();
    ASSERT_TRUE(AdsManager::Instance);
    // Created: the video network is up before the first frame, the ad SDK not yet.
    EXPECT_TRUE(video()["initialized"]);
    EXPECT_EQ(video()["gameId"], "game-7");
    EXPECT_EQ(video()["testMode"], false);
    EXPECT_EQ(sdk()["initialized"], false);

    // One frame runs the start-up step but is too short for any load to be answered, so both ads
    // are still "loading".
    frames(1);
    const auto state = sdk();
    EXPECT_EQ(state["appId"], "app-1");
    EXPECT_EQ(state["pauseAppOnBackground"], true);
    const auto inter = objects("interstitial");
    ASSERT_EQ(inter.size(), 1u);
    EXPECT_EQ(inter[0]["adUnitId"], "inter-unit");
    EXPECT_EQ(inter[0]["state"], "loading");
    // From here on this local hides the fixture's video() function, so the second network's state
    // cannot be read further down in this test.
    const auto video = objects("rewardedVideo");
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]["adUnitId"], "rewarded-unit");
    EXPECT_EQ(video[0]["state"], "loading");
    EXPECT_EQ(state["lastRequest"]["entries"].get<Strings>(), expectedRequest());

    // Three more frames let both loads answer; a count above one would mean a handler had been
    // attached twice.
    frames(3);
    EXPECT_EQ(count("HandleInterstitialLoaded event received"), 1);
    EXPECT_EQ(count("HandleRewardBasedVideoLoaded event received"), 1);
    EXPECT_TRUE(objects("banner").empty());
    EXPECT_TRUE(facade().gameObject().dontDestroyOnLoad());
}

TEST_F(AdsManagerTest, TheFacadeSurvivesSceneLoads) {
    // The argument is the scene the test starts in, here the menu.
    bootAndSettle(1);
    AdsManager* first = AdsManager::Instance.get();
    ASSERT_NE(first, nullptr);
    engine.loadScene(2);
    frames(1);
    EXPECT_EQ(scene(), 2);
    EXPECT_EQ(AdsManager::Instance.get(), first);
    // The pointer check alone would miss a duplicate facade created alongside the first.
    EXPECT_EQ(engine.findObjectsOfType<AdsManager>().size(), 1u);
}

// No frame runs here, so every call meets a facade whose start-up step is still to come. The calls
// cover both networks and include hiding and destroying ads that were never made.
TEST_F(AdsManagerTest, OperationsBeforeTheStartUpStepDoNothing) {
    boot();
    AdsManager& ads = facade();
    ads.ShowBannerTop();
    ads.RequestAdaptiveBannerBottom();
    ads.RequestInterstitialSplash();
    ads.ShowInterstitial();
    ads.ShowAdmobRewardedVideo();
    ads.GameOver();
    ads.GamePause();
    ads.HideBannerTop();
    ads.DestroyInter();
    EXPECT_TRUE(sdk()["ads"].size() == 1u);  // only the SDK's own rewarded-video object
    EXPECT_EQ(requests("interstitial"), 0);
    // GameOver and GamePause go to the second network, so only its own show count can reveal them.
    EXPECT_EQ(video()["shows"], 0);
}

// The unit-id rule: in test mode the kind's test id, else its own setting;
// both interstitials share the test interstitial id.
struct UnitCase {
    // Written to the test-ads setting before booting, and also expected as the second network's
    // test mode.
    bool testMode;
    const char* handler;
    const char* kind;
    const char* unit;
};
// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it a failure would print the struct's raw bytes.
void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.handler << (c.testMode ? " in test mode" : "");
}

class UnitIdTest : public AdsFixture, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(UnitIdTest, EachLoadUsesTheUnitOfItsKindAndCarriesTheFullRequest) {
    const UnitCase& c = GetParam();
    set(AdsManager::SettingKeys::testAds, c.testMode);
    // The setting has to be in place by now, because the second network receives its test mode
    // while the facade is being created.
    bootAndSettle();
    ASSERT_TRUE(facade().callHandler(c.handler));
    // The start-up loads are already over, so the last request recorded should be the one the
    // handler has just made.
    const auto last = sdk()["lastRequest"];
    EXPECT_EQ(last["kind"], c.kind);
    EXPECT_EQ(last["adUnitId"], c.unit);
    EXPECT_EQ(last["entries"].get<Strings>(), expectedRequest());
    EXPECT_EQ(video()["testMode"], c.testMode);
}

// RequestInterstitialSplash shows the rule best: it loads "boot-unit" normally, but in test mode
// it loads "test-inter", the same id RequestInterstitial gets.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitIdTest,
    ::testing::Values(UnitCase{false, "RequestInterstitial", "interstitial", "inter-unit"},
                      UnitCase{false, "RequestInterstitialSplash", "interstitial", "boot-unit"},
                      UnitCase{false, "ShowBannerTop", "banner", "banner-unit"},
                      UnitCase{false, "RequestRewardBasedVideo", "rewardedVideo", "rewarded-unit"},
                      UnitCase{true, "RequestInterstitial", "interstitial", "test-inter"},
                      UnitCase{true, "RequestInterstitialSplash", "interstitial", "test-inter"},
                      UnitCase{true, "RequestAdaptiveBannerTop", "banner", "test-banner"},
                      UnitCase{true, "RewardedRequest", "rewardedVideo", "test-rewarded"}));

// Every banner operation and alias, by the name a scene binds it with.
struct BannerCase {
    const char* handler;
    bool fullWidth;
    // Compared by content with the text of the banner's position, not by pointer.
    const char* position;
};
void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << c.handler;
}

class BannerKindTest : public AdsFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerKindTest, PlacesOneBannerOfItsSizeAndPositionThatShowsOnceLoaded) {
    const BannerCase& c = GetParam();
    bootAndSettle();
    ASSERT_TRUE(facade().callHandler(c.handler));
    frames(3);
    // Here `ads` is the fixture's simulated ad network; tests that name a local facade reference
    // `ads` must write this->ads to reach it.
    const auto banners = ads->banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].adUnitId, "banner-unit");
    EXPECT_EQ(banners[0].size,
              c.fullWidth ? ads::AdSize::fullWidthBanner(50) : ads::AdSize::standardBanner());
    EXPECT_STREQ(ads::toString(banners[0].position), c.position);
    // Nothing asks for the banner to be shown after the request, so loading alone must make it
    // visible.
    EXPECT_TRUE(banners[0].visible);
    EXPECT_EQ(count("HandleAdLoaded event received"), 1);
}

// Each placement appears under two names that must behave alike: ShowBannerTop and TopBanner, for
// instance, both expect a standard banner at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerKindTest,
    ::testing::Values(BannerCase{"RequestAdaptiveBannerTop", true, "top"},
                      BannerCase{"ShowAdaptiveBannerTop", true, "top"},
                      BannerCase{"RequestAdaptiveBannerBottom", true, "bottom"},
                      BannerCase{"ShowAdaptiveBannerBottom", true, "bottom"},
                      BannerCase{"ShowBannerTop", false, "top"},
                      BannerCase{"TopBanner", false, "top"},
                      BannerCase{"ShowBannerTopLeft", false, "topLeft"},
                      BannerCase{"TopLeftBanner", false, "topLeft"},
                      BannerCase{"ShowBannerBottom", false, "bottom"},
                      BannerCase{"BottomBanner", false, "bottom"},
                      BannerCase{"ShowBannerBottomLeft", false, "bottomLeft"},
                      BannerCase{"BottomLeftBanner", false, "bottomLeft"},
                      BannerCase{"ShowBannerBottomRight", false, "bottomRight"},
                      BannerCase{"BottomRightBanner", false, "bottomRight"}));

TEST_F(AdsManagerTest, EachBannerSlotHoldsOneBannerAndHidingKeepsIt) {
    bootAndSettle();
    AdsManager& ads = facade();
    ads.HideBannerTop();  // never filled: nothing to hide
    ads.HideAdaptiveBanner();
    EXPECT_TRUE(this->ads->banners().empty());

    // Four requests end as three banners: top and top-left share a slot, so the second call
    // replaces the first, while bottom and full-width banners have slots of their own.
    ads.ShowBannerTop();
    ads.ShowBannerTopLeft();
    ads.ShowBannerBottom();
    ads.RequestAdaptiveBannerBottom();
    frames(3);
    auto banners = this->ads->banners();
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_EQ(banners[0].position, ads::AdPosition::TopLeft);
    EXPECT_EQ(banners[1].position, ads::AdPosition::Bottom);
    EXPECT_TRUE(banners[2].size.fullWidth);
    EXPECT_EQ(count("HandleAdLoaded event received"), 3);  // the replaced one never answers

    // This hides the top-left banner, the current holder of the shared slot. The full-width one
    // must stay visible, although it too sits at the bottom.
    ads.HideBannerTop();
    ads.HideBannerBottom();
    banners = this->ads->banners();
    ASSERT_EQ(banners.size(), 3u);
    EXPECT_FALSE(banners[0].visible);
    EXPECT_FALSE(banners[1].visible);
    EXPECT_TRUE(banners[2].visible);
}

TEST_F(AdsManagerTest, BannerEventsAreLogged) {
    bootAndSettle();
    facade().ShowBannerBottom();
    frames(3);
    // at() throws when no banner exists, which fails the test cleanly instead of reading past the
    // end.
    ASSERT_TRUE(ads->clickBanner(ads->banners().at(0).id));
    frames(1);
    EXPECT_EQ(count("HandleAdOpened event received"), 1);
    ads->leaveApplication();
    frames(1);
    EXPECT_EQ(count("HandleAdLeftApplication event received"), 1);
    // The test never closes the page the click opened; it closes by itself once enough frames have
    // passed.
    frames(6);
    EXPECT_EQ(count("HandleAdClosed event received"), 1);

    // Changes the running network rather than the fixture's config, so the banner above was filled
    // and only later requests fail.
    ads->config().bannerFill = false;
    facade().callHandler("BottomRightBanner");
    frames(3);
    EXPECT_EQ(count("HandleFailedToReceiveAd event received with message: No fill"), 1);
}

TEST_F(AdsManagerTest, RewardedVideoShowsWhenLoadedAndLogsItsEventsThenLoadsTheNext) {
    config.reward = {"coins", 10};
    bootAndSettle();
    // Start-up has already requested one video, so the test counts from here.
    const int before = requests("rewardedVideo");
    // Drops the preload's own loaded line; the single one expected at the end must belong to the
    // next video.
    log.clear();
    facade().ShowAdmobRewardedVideo();
    // Both the show and the next request happen inside the call, before any frame runs.
    EXPECT_EQ(shows("rewardedVideo"), 1);
    EXPECT_EQ(requests("rewardedVideo"), before + 1);
    frames(10);
    // The next video may finish loading at any point during playback, so its line is taken out and
    // the rest must match in exact order, with the reward before the close.
    Strings played;
    for (const std::string& text : texts())
        if (text != "HandleRewardBasedVideoLoaded event received")
            played.push_back(text);
    EXPECT_EQ(played, (Strings{"HandleRewardBasedVideoOpened event received",
                               "HandleRewardBasedVideoStarted event received",
                               "HandleRewardBasedVideoRewarded event received for 10 coins",
                               "HandleRewardBasedVideoClosed event received"}));
    EXPECT_EQ(count("HandleRewardBasedVideoLoaded event received"), 1);  // the next one
}

TEST_F(AdsManagerTest, RewardedVideoThatIsNotLoadedShowsNothingButIsRequestedAgain) {
    config.rewardedFill = false;
    bootAndSettle();
    EXPECT_EQ(count("HandleRewardBasedVideoFailedToLoad event received with message: No fill"), 1);
    const int before = requests("rewardedVideo");
    facade().ShowAdmobRewardedVideo();
    EXPECT_EQ(shows("rewardedVideo"), 0);
    // The request is made even though nothing could be shown, which gives a failed preload another
    // chance.
    EXPECT_EQ(requests("rewardedVideo"), before + 1);
}

TEST_F(AdsManagerTest, RewardedVideoLeavingTheApplicationIsLogged) {
    bootAndSettle();
    facade().ShowAdmobRewardedVideo();
    // The video needs a frame to open before the player can leave the application from it.
    frames(1);
    ads->leaveApplication();
    frames(1);
    EXPECT_EQ(count("HandleRewardBasedVideoLeftApplication event received"), 1);
}

TEST_F(AdsManagerTest, RewardAmountsAreWrittenWithoutTrailingZeros) {
    bootAndSettle();
    // Default stream formatting would turn 1000000 into 1e+06 and a fixed number of decimals would
    // turn 10 into 10.000000; both are ruled out here.
    const std::vector<std::pair<double, std::string>> cases = {
        {10, "10"}, {2.5, "2.5"}, {0.125, "0.125"}, {1000000, "1000000"}, {0, "0"}};
    for (const auto& [amount, text] : cases) {
        log.clear();
        // Calls the handler directly, so no ad has to play and no frame has to run.
        facade().HandleRewardBasedVideoRewarded({"gems", amount});
        EXPECT_EQ(texts(),
                  Strings{"HandleRewardBasedVideoRewarded event received for " + text + " gems"});
    }
}

// The second network: what each operation tests and what it shows.
struct VideoCase {
    const char* handler;
    std::set<std::string> ready;  // the default placement is "video"
    const char* shown;            // placement shown, or nullptr for none
    // Compared with the recorded show only when a placement is expected; rows without one leave it
    // false.
    bool byDefault;
    ads::ShowResult result;
};
// The result is printed too, because the first three rows differ in nothing else.
void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.handler << " " << ads::toString(c.result);
}

class VideoOperationTest : public AdsFixture, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(VideoOperationTest, ShowsWhenItsPlacementIsReadyAndGrantsNothing) {
    const VideoCase& c = GetParam();
    config.readyPlacements = c.ready;
    config.videoResult = c.result;
    bootAndSettle(2);
    // Start-up writes lines of its own, so only growth after this point counts.
    const auto linesBefore = log.lines().size();
    ASSERT_TRUE(facade().callHandler(c.handler));
    frames(10);
    const auto state = video();
    // A null placement must not reach the comparisons in the other branch.
    if (!c.shown) {
        EXPECT_EQ(state["shows"], 0);
    } else {
        EXPECT_EQ(state["shows"], 1);
        EXPECT_EQ(state["lastShow"]["placement"], c.shown);
        EXPECT_EQ(state["lastShow"]["byDefault"], c.byDefault);
        EXPECT_EQ(state["lastShow"]["result"], ads::toString(c.result));
    }
    // Whatever the video's result, the facade says nothing and moves nowhere.
    EXPECT_EQ(log.lines().size(), linesBefore);
    EXPECT_EQ(scene(), 2);
    // Reloading the level would leave the scene number at 2, so only the build count can rule it
    // out.
    EXPECT_EQ(builds[2], 1);
}

using SR = ads::ShowResult;
// GameComplete shows nothing while only "rewardedVideo" is ready, but shows that placement once
// "video" is ready as well. GameOver tests the placement it shows, and so does GamePause.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoOperationTest,
    ::testing::Values(
        VideoCase{"GameOver", {"rewardedVideo"}, "rewardedVideo", false, SR::Finished},
        VideoCase{"GameOver", {"rewardedVideo"}, "rewardedVideo", false, SR::Skipped},
        VideoCase{"GameOver", {"rewardedVideo"}, "rewardedVideo", false, SR::Failed},
        VideoCase{"GameOver", {"video"}, nullptr, false, SR::Finished},
        VideoCase{"GameComplete", {"rewardedVideo"}, nullptr, false, SR::Finished},
        VideoCase{"GameComplete", {"video", "rewardedVideo"}, "rewardedVideo", false, SR::Finished},
        VideoCase{"GamePause", {"video", "rewardedVideo"}, "video", true, SR::Finished},
        VideoCase{"GamePause", {"rewardedVideo"}, nullptr, false, SR::Finished}));

TEST_F(AdsManagerTest, ASecondFacadeLeavesTheFirstRegisteredAndGoesWithItsScene) {
    bootAndSettle();
    AdsManager* first = AdsManager::Instance.get();
    engine.loadScene(0);  // the boot scene again, with a facade of its own
    frames(1);
    const auto facades = engine.findObjectsOfType<AdsManager>();
    ASSERT_EQ(facades.size(), 2u);
    // The order of the search result is not relied on: the second facade is whichever one is not
    // the first.
    AdsManager* second = facades[0] == first ? facades[1] : facades[0];
    EXPECT_EQ(AdsManager::Instance.get(), first);
    // Not being kept across loads is what lets the next scene change remove it. It must not
    // initialise the second network again either.
    EXPECT_FALSE(second->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(video()["initializeCalls"], 1);

    engine.loadScene(1);
    frames(4);
    EXPECT_EQ(engine.findObjectsOfType<AdsManager>().size(), 1u);
    // The shared video's events come back to the registered facade.
    log.clear();
    first->ShowAdmobRewardedVideo();
    frames(10);
    // Exactly one line each: the event reaches one facade, not both.
    EXPECT_EQ(count("HandleRewardBasedVideoOpened event received"), 1);
    EXPECT_EQ(count("HandleRewardBasedVideoClosed event received"), 1);
}

TEST_F(AdsManagerTest, EventsForAFacadeThatIsGoneTouchNothing) {
    boot();
    frames(1);  // loads of every kind in flight
    facade().ShowBannerTop();
    facade().RequestInterstitialSplash();
    // Destroyed while preloads, a banner and a boot interstitial are still unanswered; the frame
    // after it completes the removal, and the instance handle then tests false.
    engine.destroy(facade().gameObject());
    frames(1);
    EXPECT_FALSE(AdsManager::Instance);
    log.clear();
    frames(10);
    EXPECT_TRUE(log.lines().empty());
    // The boot interstitial was in flight, and its answer would have moved the game to the menu
    // had it still been handled.
    EXPECT_EQ(scene(), 0);
}

}  // namespace
}  // namespace hr::test
