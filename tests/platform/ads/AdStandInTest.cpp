#include "platform/ads/AdStandIn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hr::ads {
namespace {

// In frames of this length the default load latency of 0.5 s is 5 frames and the default display
// time of 2.0 s is 20.
constexpr double kFrame = 0.1;

class AdStandInTest : public ::testing::Test {
protected:
    void make() {
        // Focus is passed as a function, so a test can change the flag while an ad is up.
        ads = std::make_unique<AdStandIn>(queue, config, [this] { return focused; });
        ads->adSdk().initialize("app-id");
        ads->videoNetwork().initialize("game-id", true);
        frame();
    }

    // One engine frame: tick the stand-in, then drain as the engine does.
    void frame() {
        now += kFrame;
        ads->tick(now);
        queue.drain();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    // The name is copied into each callback, which outlives the argument.
    AdListener listener(const std::string& name) {
        return {[this, name] { events.push_back(name + " loaded"); },
                [this, name](const std::string& m) { events.push_back(name + " failed: " + m); },
                [this, name] { events.push_back(name + " opening"); },
                [this, name] { events.push_back(name + " closed"); },
                [this, name] {
                    events.push_back(name + " left");
                }};
    }

    RewardedVideoListener rewardedListener() {
        return {[this] { events.push_back("rv loaded"); },
                [this](const std::string& m) { events.push_back("rv failed: " + m); },
                [this] { events.push_back("rv opening"); },
                [this] { events.push_back("rv started"); },
                [this](const Reward& r) {
                    events.push_back("rv rewarded " + std::to_string(static_cast<int>(r.amount)) +
                                     " " + r.type);
                },
                [this] { events.push_back("rv closed"); },
                [this] {
                    events.push_back("rv left");
                }};
    }

    // Relies on the default latency: five frames are just enough for the answer. It clears the
    // event list for all ads, not only this one, so call it before the events of interest.
    std::unique_ptr<InterstitialAd> loadedInterstitial(const std::string& name) {
        auto ad = ads->adSdk().createInterstitial("unit-" + name);
        ad->setListener(listener(name));
        ad->loadAd(AdRequest{});
        frames(5);
        EXPECT_TRUE(ad->isLoaded());
        events.clear();
        return ad;
    }

    // Hands over the list and empties it, so the next check sees only what came later.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    MainThreadQueue queue;
    AdStandInConfig config;
    bool focused = true;
    // Not reset by make(), so the clock runs on from case to case.
    double now = 0;
    std::vector<std::string> events;
    // Declared last and therefore destroyed first, while the queue and the focus flag it refers to
    // still exist.
    std::unique_ptr<AdStandIn> ads;
};

using Events = std::vector<std::string>;

TEST_F(AdStandInTest, LoadsAnswerAfterTheirLatencyWithFillOrNoFill) {
    struct Case {
        const char* kind;
        bool fill;
        double latency;
        int framesToAnswer;  // the answer arrives in this frame, not before
        const char* event;
    };
    const Case cases[] = {
        {"interstitial", true, 0.5, 5, "interstitial loaded"},
        {"interstitial", false, 0.5, 5, "interstitial failed: No fill"},
        {"interstitial", true, 0.0, 1, "interstitial loaded"},
        {"banner", true, 1.0, 10, "banner loaded"},
        {"banner", false, 0.5, 5, "banner failed: No fill"},
        {"rewarded", true, 0.5, 5, "rv loaded"},
        {"rewarded", false, 0.2, 2, "rv failed: No fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.fill ? " fill " : " nofill ") +
                     std::to_string(c.latency));
        config = {};
        config.loadLatencySeconds = c.latency;
        config.interstitialFill = config.bannerFill = config.rewardedFill = c.fill;
        events.clear();
        make();
        const std::string kind = c.kind;
        // Declared outside the branches so that the handle lives until the end of the case; a
        // destroyed handle would hear no answer.
        std::unique_ptr<InterstitialAd> interstitial;
        std::unique_ptr<BannerView> banner;
        std::function<bool()> loaded;
        if (kind == "interstitial") {
            interstitial = ads->adSdk().createInterstitial("unit");
            interstitial->setListener(listener(kind));
            interstitial->loadAd(AdRequest{});
            loaded = [&] {
                return interstitial->isLoaded();
            };
        } else if (kind == "banner") {
            banner = ads->adSdk().createBanner("unit", AdSize::standardBanner(), AdPosition::Top);
            banner->setListener(listener(kind));
            banner->loadAd(AdRequest{});
            loaded = [&] {
                return !ads->banners().empty() && ads->banners()[0].loaded;
            };
        } else {
            ads->adSdk().rewardedVideo().setListener(rewardedListener());
            ads->adSdk().rewardedVideo().loadAd(AdRequest{}, "unit");
            loaded = [&] {
                return ads->adSdk().rewardedVideo().isLoaded();
            };
        }
        // For 0.5 s this runs four silent frames and the answer must come in the fifth; for no
        // latency it runs none.
        frames(c.framesToAnswer - 1);
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(loaded());
        frame();
        EXPECT_EQ(events, Events{c.event});
        EXPECT_EQ(loaded(), c.fill);
        // Ten more frames would bring out a repeated answer.
        frames(10);
        EXPECT_EQ(events.size(), 1u);
    }
}

TEST_F(AdStandInTest, LoadsFailBeforeInitialisationOrWithoutUnitId) {
    // Built without make(), which would initialise the SDK and spoil the first half.
    ads = std::make_unique<AdStandIn>(queue, config);
    auto early = ads->adSdk().createInterstitial("unit");
    early->setListener(listener("early"));
    early->loadAd(AdRequest{});
    frames(5);
    ads->adSdk().initialize("app");
    // Created after initialisation, so the empty id is the only reason left to fail.
    auto unnamed = ads->adSdk().createInterstitial("");
    unnamed->setListener(listener("unnamed"));
    unnamed->loadAd(AdRequest{});
    frames(5);
    EXPECT_EQ(events, (Events{"early failed: Ad SDK not initialized",
                              "unnamed failed: Ad unit id is empty"}));
}

TEST_F(AdStandInTest, ShownInterstitialOpensStaysForDisplayTimeAndCloses) {
    make();
    auto ad = loadedInterstitial("i");
    ad->show();
    EXPECT_FALSE(ad->isLoaded()) << "showing uses the ad up";
    EXPECT_FALSE(ads->showing()) << "opens at the next tick";
    frame();
    EXPECT_EQ(takeEvents(), Events{"i opening"});
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->showing()->kind, AdKind::Interstitial);
    EXPECT_EQ(ads->showing()->adUnitId, "unit-i");
    // The frame that opens the ad takes nothing off its time. Nineteen more leave 0.1 s and the
    // twentieth closes it.
    EXPECT_DOUBLE_EQ(ads->showing()->secondsLeft, 2.0);
    frames(19);
    EXPECT_TRUE(events.empty());
    // Compared with a tolerance, because the clock is a sum of many 0.1 steps.
    EXPECT_NEAR(ads->showing()->secondsLeft, 0.1, 1e-9);
    frame();
    EXPECT_EQ(takeEvents(), Events{"i closed"});
    EXPECT_FALSE(ads->showing());
    ad->show();
    frames(30);
    EXPECT_TRUE(events.empty()) << "a used ad does not show again";
}

TEST_F(AdStandInTest, OnTheDesktopAnAdStaysUpUntilTheUserClosesIt) {
    config.closeByUser = true;
    make();
    auto ad = loadedInterstitial("i");
    ad->show();
    // Four seconds, twice the display time: the countdown stops at 0 and the ad stays up.
    frames(40);
    EXPECT_EQ(takeEvents(), Events{"i opening"});
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->showing()->secondsLeft, 0.0);
    ads->close();
    frame();
    EXPECT_EQ(takeEvents(), Events{"i closed"});
    EXPECT_FALSE(ads->showing());
}

TEST_F(AdStandInTest, RewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    struct Case {
        bool closeByUser;
        // The first frame opens the video, so 25 frames play 2.4 s, past its 2.0 s, and earn the
        // reward. With 5 frames only 0.4 s have played.
        int framesBeforeClose;  // desktop only
        Events expected;
    };
    const Case cases[] = {
        {false, 0, {"rv opening", "rv started", "rv rewarded 10 coins", "rv closed"}},
        {true, 25, {"rv opening", "rv started", "rv rewarded 10 coins", "rv closed"}},
        {true, 5, {"rv opening", "rv started", "rv closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBeforeClose);
        config = {};
        config.closeByUser = c.closeByUser;
        events.clear();
        make();
        RewardedVideoAd& video = ads->adSdk().rewardedVideo();
        video.setListener(rewardedListener());
        video.loadAd(AdRequest{}, "rv-unit");
        frames(5);
        ASSERT_EQ(takeEvents(), Events{"rv loaded"});
        video.show();
        if (c.closeByUser) {
            frames(c.framesBeforeClose);
            ads->close();
        }
        frames(30);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(AdStandInTest, SharedRewardedVideoPreloadsTheNextWhileOneIsShowing) {
    make();
    RewardedVideoAd& video = ads->adSdk().rewardedVideo();
    video.setListener(rewardedListener());
    video.loadAd(AdRequest{}, "rv-unit");
    frames(5);
    video.show();
    // show() has already used up the loaded video, so the shared object is free to load the next
    // one.
    video.loadAd(AdRequest{}, "rv-unit");
    // One frame opens the video and twenty play it. The new load answers in the fifth, which puts
    // its "rv loaded" between the start and the reward.
    frames(21);
    EXPECT_EQ(events, (Events{"rv loaded", "rv opening", "rv started", "rv loaded",
                              "rv rewarded 10 coins", "rv closed"}));
    EXPECT_TRUE(video.isLoaded());
}

TEST_F(AdStandInTest, VideoNetworkReportsOneResultPerShow) {
    struct Case {
        const char* name;
        bool ready;
        ShowResult configured;
        bool byUser;
        int framesBeforeClose;
        ShowResult expected;
        bool onScreen;
    };
    // A failed show, whether configured or for want of a ready placement, never gets on screen. A
    // user's early close overrides a configured Finished.
    const Case cases[] = {
        {"finished", true, ShowResult::Finished, false, 0, ShowResult::Finished, true},
        {"skipped", true, ShowResult::Skipped, false, 0, ShowResult::Skipped, true},
        {"failed", true, ShowResult::Failed, false, 0, ShowResult::Failed, false},
        {"not ready", false, ShowResult::Finished, false, 0, ShowResult::Failed, false},
        {"closed early", true, ShowResult::Finished, true, 5, ShowResult::Skipped, true},
        {"closed after end", true, ShowResult::Finished, true, 25, ShowResult::Finished, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config = {};
        config.videoResult = c.configured;
        config.closeByUser = c.byUser;
        if (!c.ready)
            config.readyPlacements.clear();
        make();
        EXPECT_EQ(ads->videoNetwork().isReady("rewardedVideo"), c.ready);
        std::vector<ShowResult> results;
        ads->videoNetwork().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty()) << "never answered from inside show()";
        frame();
        EXPECT_EQ(ads->showing().has_value(), c.onScreen);
        if (c.byUser) {
            // The video opened in the frame before, so 5 frames are 0.5 s of its 2.0 s and 25 are
            // past its end.
            frames(c.framesBeforeClose);
            ads->close();
        }
        frames(30);
        // Compares the whole list, so a second answer would fail as well.
        EXPECT_EQ(results, std::vector<ShowResult>{c.expected});
        EXPECT_FALSE(ads->showing());
    }
}

TEST_F(AdStandInTest, VideoNetworkDefaultAndNamedPlacementsAreSeparate) {
    // Leaves out "video", the placement that calls without a name use, so isReady() and
    // isReady("rewardedVideo") have to differ.
    config.readyPlacements = {"rewardedVideo"};
    ads = std::make_unique<AdStandIn>(queue, config);
    EXPECT_FALSE(ads->videoNetwork().isInitialized());
    EXPECT_FALSE(ads->videoNetwork().isReady("rewardedVideo")) << "nothing is ready before init";
    ads->videoNetwork().initialize("game", false);
    // The second call is counted, but the first game id stays.
    ads->videoNetwork().initialize("other", true);
    EXPECT_EQ(ads->snapshot()["videoNetwork"]["gameId"], "game");
    EXPECT_EQ(ads->snapshot()["videoNetwork"]["initializeCalls"], 2);
    EXPECT_TRUE(ads->videoNetwork().isReady("rewardedVideo"));
    EXPECT_FALSE(ads->videoNetwork().isReady());

    ads->config().readyPlacements.insert("video");
    ads->videoNetwork().show();
    frame();
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->showing()->placementId, "video");
    EXPECT_EQ(ads->snapshot()["videoNetwork"]["lastShow"]["byDefault"], true);
}

TEST_F(AdStandInTest, DestroyedOrReloadedAdsHearNoStaleEvents) {
    make();
    // Destroyed while loading.
    auto loading = ads->adSdk().createInterstitial("a");
    loading->setListener(listener("a"));
    loading->loadAd(AdRequest{});
    frame();
    loading->destroy();
    loading->show();
    EXPECT_FALSE(loading->isLoaded());
    // Runs well past the latency, so an answer still pending would have come.
    frames(10);

    // Answer already queued when the handle goes.
    auto queued = ads->adSdk().createInterstitial("b");
    queued->setListener(listener("b"));
    queued->loadAd(AdRequest{});
    frames(4);
    // A frame taken apart: ticked but not yet drained, so the answer waits in the queue while the
    // handle goes away.
    now += kFrame;
    ads->tick(now);
    EXPECT_EQ(queue.pending(), 1u);
    queued.reset();
    queue.drain();

    // Reloaded between the answer and the drain: only the new load is answered.
    auto reloaded = ads->adSdk().createInterstitial("c");
    reloaded->setListener(listener("c"));
    reloaded->loadAd(AdRequest{});
    frames(4);
    // Makes the old answer a failure and the new one a success, so the two can be told apart in
    // the event list.
    ads->config().interstitialFill = false;
    now += kFrame;
    ads->tick(now);
    reloaded->loadAd(AdRequest{});
    ads->config().interstitialFill = true;
    queue.drain();
    // Covers all three ads; the answer to the first load of "c" was dropped in the drain above.
    EXPECT_TRUE(events.empty());
    frames(5);
    EXPECT_EQ(takeEvents(), Events{"c loaded"});
}

// The facade shows an interstitial and replaces it in the same call; the
// scene changes hang on the replaced ad's opening and closed events.
TEST_F(AdStandInTest, AShownAdPlaysOutWhenItsObjectIsDestroyed) {
    make();
    auto replacedAtOnce = loadedInterstitial("a");
    replacedAtOnce->show();
    // The handle goes before the tick that opens the ad, so the pending show and its listener have
    // to survive without it.
    replacedAtOnce.reset();
    frame();
    EXPECT_EQ(takeEvents(), Events{"a opening"});
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->showing()->adUnitId, "unit-a");
    ads->leaveApplication();
    frames(20);
    EXPECT_EQ(takeEvents(), (Events{"a left", "a closed"}));
    EXPECT_FALSE(ads->showing());

    auto destroyedOnScreen = loadedInterstitial("b");
    destroyedOnScreen->show();
    frame();
    // Loads the next ad while the current one is on screen, then destroys the handle: the running
    // show still reports its close, the load nothing.
    destroyedOnScreen->loadAd(AdRequest{});
    destroyedOnScreen->destroy();
    frames(20);
    EXPECT_EQ(takeEvents(), (Events{"b opening", "b closed"})) << "but the reload is not answered";
    // Ads whose handles are gone leave the list once they have played out.
    EXPECT_TRUE(ads->snapshot()["adSdk"]["ads"].size() == 1u) << "only the shared video is left";
}

TEST_F(AdStandInTest, HandlesAndQueuedEventsOutliveTheStandInHarmlessly) {
    make();
    auto ad = ads->adSdk().createInterstitial("a");
    ad->setListener(listener("a"));
    ad->loadAd(AdRequest{});
    frames(4);
    now += kFrame;
    ads->tick(now);
    ads.reset();
    // The queued task still runs and is counted, but reaches no listener.
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_TRUE(events.empty());
    ad->loadAd(AdRequest{});
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
}

TEST_F(AdStandInTest, OddCallOrdersNeverDoubleOrMisfire) {
    make();
    // Two loads at once: one answer.
    auto twice = ads->adSdk().createInterstitial("t");
    twice->setListener(listener("t"));
    twice->loadAd(AdRequest{});
    frames(2);
    // Comes while the first load is still pending and must not lead to a second answer.
    twice->loadAd(AdRequest{});
    frames(20);
    EXPECT_EQ(takeEvents(), Events{"t loaded"});

    // Show before loaded: nothing.
    auto early = ads->adSdk().createInterstitial("e");
    early->setListener(listener("e"));
    early->show();
    early->loadAd(AdRequest{});
    // Neither this show nor the one before the load is remembered, so nothing opens when the load
    // completes.
    early->show();
    frames(5);
    EXPECT_EQ(takeEvents(), Events{"e loaded"});
    EXPECT_FALSE(ads->showing());

    // Show while another shows: refused, stays loaded, shows later.
    twice->show();
    early->show();
    frame();
    EXPECT_TRUE(early->isLoaded());
    std::vector<ShowResult> results;
    // Both networks share one screen, so this show is refused too and answered with Failed,
    // although its placement is ready.
    ads->videoNetwork().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    frames(20);
    EXPECT_EQ(takeEvents(), (Events{"t opening", "t closed"}));
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    early->show();
    // One frame to open and twenty to play.
    frames(21);
    EXPECT_EQ(takeEvents(), (Events{"e opening", "e closed"}));
}

TEST_F(AdStandInTest, FocusRequiredHoldsTheCountdownWhileUnfocused) {
    for (bool required : {true, false}) {
        SCOPED_TRACE(required);
        config = {};
        config.focusRequired = required;
        focused = true;
        make();
        auto ad = loadedInterstitial("i");
        ad->show();
        // The first frame opens the ad and nine count down, which leaves 1.1 s.
        frames(10);
        focused = false;
        // Three seconds without focus would use up the rest, so the ad is still up only if the
        // countdown is held.
        frames(30);
        EXPECT_EQ(ads->showing().has_value(), required);
        focused = true;
        // 1.5 s cover the 1.1 s left over, so both variants end with the same events.
        frames(15);
        EXPECT_EQ(takeEvents(), (Events{"i opening", "i closed"}));
    }
}

TEST_F(AdStandInTest, LeavingTheApplicationIsReportedAndTheAdStaysUp) {
    make();
    auto ad = loadedInterstitial("i");
    ads->leaveApplication();  // nothing on screen yet: ignored
    ad->show();
    frame();
    ads->leaveApplication();
    frame();
    EXPECT_EQ(takeEvents(), (Events{"i opening", "i left"}));
    EXPECT_TRUE(ads->showing());
}

TEST_F(AdStandInTest, BannersShowOnceLoadedHideAndOpenWhenTapped) {
    make();
    auto top = ads->adSdk().createBanner("b", AdSize::fullWidthBanner(), AdPosition::BottomLeft);
    top->setListener(listener("b"));
    top->loadAd(AdRequest{});
    // The banner is listed from loadAd on, but cannot be tapped before it has loaded.
    EXPECT_FALSE(ads->clickBanner(ads->banners().at(0).id));
    frames(5);
    ASSERT_EQ(ads->banners().size(), 1u);
    BannerInfo info = ads->banners()[0];
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.size.fullWidth);
    EXPECT_EQ(info.position, AdPosition::BottomLeft);
    top->hide();
    EXPECT_FALSE(ads->banners()[0].visible);
    EXPECT_FALSE(ads->clickBanner(info.id)) << "a hidden banner cannot be tapped";
    top->show();
    EXPECT_TRUE(ads->clickBanner(info.id));
    frame();
    // The tapped banner's page takes up the screen like a full-screen ad and closes after the
    // usual display time.
    EXPECT_EQ(ads->showing()->kind, AdKind::Banner);
    frames(20);
    EXPECT_EQ(takeEvents(), (Events{"b loaded", "b opening", "b closed"}));
    EXPECT_TRUE(ads->banners()[0].loaded) << "a banner stays after its landing page";
    top->destroy();
    EXPECT_TRUE(ads->banners().empty());
}

TEST_F(AdStandInTest, SnapshotShowsAdsCountersAndTheLastRequest) {
    make();
    ads->adSdk().setPauseAppOnBackground(true);
    AdRequest request;
    request.addTestDevice(kSimulatorTestDevice)
        .addKeyword("game")
        .setGender(Gender::Male)
        .setBirthday(1985, 1, 1)
        .tagForChildDirectedTreatment(false)
        .addExtra("color_bg", "9B30FF");
    auto banner =
        ads->adSdk().createBanner("banner-unit", AdSize::standardBanner(), AdPosition::Top);
    banner->loadAd(AdRequest{});
    auto inter = ads->adSdk().createInterstitial("inter-unit");
    // Loaded after the banner, so this is the request the snapshot must report as the last one.
    inter->loadAd(request);
    frames(5);
    inter->show();
    // Opens the interstitial and stops there, so the snapshot catches it on screen.
    frame();

    const nlohmann::json state = ads->snapshot();
    const nlohmann::json& sdk = state["adSdk"];
    EXPECT_EQ(sdk["appId"], "app-id");
    EXPECT_EQ(sdk["pauseAppOnBackground"], true);
    EXPECT_EQ(sdk["requests"]["banner"], 1);
    EXPECT_EQ(sdk["requests"]["interstitial"], 1);
    EXPECT_EQ(sdk["shows"]["interstitial"], 1);
    EXPECT_EQ(sdk["fills"], 2);
    EXPECT_EQ(sdk["lastRequest"]["adUnitId"], "inter-unit");
    // One entry for each call on the request, in the order of the calls.
    EXPECT_EQ(
        sdk["lastRequest"]["entries"],
        nlohmann::json({"testDevice SIMULATOR", "keyword game", "gender male",
                        "birthday 1985-01-01", "childDirected false", "extra color_bg=9B30FF"}));
    EXPECT_EQ(state["showing"]["kind"], "interstitial");
    EXPECT_EQ(state["showing"]["adUnitId"], "inter-unit");
    bool bannerListed = false;
    // Searched by kind, because the list also holds other ads, such as the shared rewarded video.
    for (const auto& ad : sdk["ads"]) {
        if (ad["kind"] == "banner") {
            bannerListed = ad["state"] == "loaded" && ad["position"] == "top";
        }
    }
    EXPECT_TRUE(bannerListed);
}

}  // namespace
}  // namespace hr::ads
