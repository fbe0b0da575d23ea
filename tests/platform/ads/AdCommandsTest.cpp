#include "platform/ads/AdCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace hr::ads {
namespace {

// Splits at whitespace, so repeated blanks yield no empty words and an empty line yields an empty
// list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

TEST(AdCommandsTest, EachLineSetsWhatItNames) {
    struct Case {
        const char* line;
        std::function<bool(const AdStandInConfig&)> holds;
    };
    const Case cases[] = {
        {"ads interstitial nofill",
         [](auto& c) {
             return !c.interstitialFill;
         }},
        {"ads rewarded nofill",
         [](auto& c) {
             return !c.rewardedFill;
         }},
        {"ads banner nofill",
         [](auto& c) {
             return !c.bannerFill;
         }},
        {"ads video notready",
         [](auto& c) {
             // Without a placement name the command applies to "video".
             return !c.readyPlacements.count("video");
         }},
        {"ads video notready rewardedVideo",
         [](auto& c) {
             // A named placement is taken out alone; the default one stays ready.
             return !c.readyPlacements.count("rewardedVideo") && c.readyPlacements.count("video");
         }},
        {"ads video ready extra",
         [](auto& c) {
             return c.readyPlacements.count("extra") > 0;
         }},
        {"ads video result Skipped",
         [](auto& c) {
             return c.videoResult == ShowResult::Skipped;
         }},
        {"ads video result Failed",
         [](auto& c) {
             return c.videoResult == ShowResult::Failed;
         }},
        {"ads focus-required on",
         [](auto& c) {
             return c.focusRequired;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MainThreadQueue queue;
        AdStandIn ads(queue);
        std::string error;
        EXPECT_TRUE(applyAdsCommand(ads, words(c.line), error)) << error;
        EXPECT_TRUE(c.holds(ads.config()));
    }

    MainThreadQueue queue;
    AdStandIn ads(queue);
    std::string error;
    ASSERT_TRUE(applyAdsCommand(ads, words("ads interstitial nofill"), error));
    ASSERT_TRUE(applyAdsCommand(ads, words("ads interstitial fill"), error));
    ASSERT_TRUE(applyAdsCommand(ads, words("ads focus-required on"), error));
    ASSERT_TRUE(applyAdsCommand(ads, words("ads focus-required off"), error));
    EXPECT_TRUE(ads.config().interstitialFill);
    EXPECT_FALSE(ads.config().focusRequired);
}

TEST(AdCommandsTest, MalformedLinesAreRefusedWithAReasonAndChangeNothing) {
    // The lines fail for missing, unknown or surplus words, or for the wrong case, as in
    // "finished". The last three are well formed but refused because no ad or banner is up.
    for (const char* line : {"ads", "video ready", "ads interstitial", "ads interstitial maybe",
                             "ads rewarded fill now", "ads video result finished",
                             "ads video ready a b", "ads focus-required yes", "ads popcorn",
                             "ads close", "ads leave-application", "ads banner click"}) {
        SCOPED_TRACE(line);
        MainThreadQueue queue;
        AdStandIn ads(queue);
        // Comparing whole snapshots also catches a line that is applied in part before it is
        // refused.
        const nlohmann::json before = ads.snapshot();
        std::string error;
        EXPECT_FALSE(applyAdsCommand(ads, words(line), error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ads.snapshot(), before);
    }
}

TEST(AdCommandsTest, ScreenCommandsActOnTheAdThatIsUp) {
    MainThreadQueue queue;
    AdStandInConfig config;
    // Keeps the video up until the close command, so the display time cannot end it first.
    config.closeByUser = true;
    AdStandIn ads(queue, config);
    ads.videoNetwork().initialize("game", false);
    std::vector<ShowResult> results;
    ads.videoNetwork().show("rewardedVideo", [&](ShowResult r) { results.push_back(r); });
    ads.tick(0.1);
    std::string error;
    ASSERT_TRUE(applyAdsCommand(ads, words("ads close"), error)) << error;
    ads.tick(0.2);
    queue.drain();
    // Closed long before its end, so the single answer is Skipped.
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});

    auto banner = ads.adSdk().createBanner("b", AdSize::standardBanner(), AdPosition::Top);
    int opened = 0;
    // The third entry is the opening event; the empty ones before it are simply not listened to.
    banner->setListener({{}, {}, [&] {
                             ++opened;
                         }});
    // Has to come before loadAd, since a load made before initialisation fails.
    ads.adSdk().initialize("app");
    banner->loadAd(AdRequest{});
    // tick takes the time itself, not a step. The clock jumps from 0.2 to 1.0 and 2.0, so the
    // banner has loaded by the time it is clicked; before that a click is refused.
    ads.tick(1.0);
    ads.tick(2.0);
    ASSERT_TRUE(applyAdsCommand(ads, words("ads banner click"), error)) << error;
    ads.tick(2.1);
    queue.drain();
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace hr::ads
