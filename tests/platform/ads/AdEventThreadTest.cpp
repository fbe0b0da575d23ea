// Events reach the game from the stand-ins' worker thread through the
// main-thread queue, and in the same order on every run.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdStandIn.h"
#include "platform/ads/SdkEventPump.h"

namespace hr::ads {
namespace {

TEST(SdkEventPumpTest, BatchIsInTheQueueWhenDeliverReturnsAndRunsInOrder) {
    MainThreadQueue queue;
    SdkEventPump pump(queue);
    EXPECT_NE(pump.workerId(), std::this_thread::get_id());
    std::vector<int> ran;
    // Many rounds, because a deliver that returned too early would lose the race against the
    // worker only now and then.
    for (int round = 0; round < 200; ++round) {
        std::vector<MainThreadQueue::Task> batch;
        // round and i are captured by value since both move on before the task runs. Round 2 with
        // i = 1 appends 7, so a correct run leaves 0 to 599 in order.
        for (int i = 0; i < 3; ++i)
            batch.push_back([&ran, round, i] { ran.push_back(round * 3 + i); });
        pump.deliver(std::move(batch));
        // Read straight after deliver with no waiting, so it holds only if deliver blocks until
        // the worker has queued the whole batch. Nothing has run yet; the tasks run in drain, on
        // this thread.
        ASSERT_EQ(queue.pending(), 3u);
        queue.drain();
    }
    ASSERT_EQ(ran.size(), 600u);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(ran[i], i);
}

// A busy frame script: interstitials, the rewarded video, banners and videos
// of the second network overlapping, with a destroy and a reload in the mix.
std::vector<std::string> runScript() {
    MainThreadQueue queue;
    // At 30 ticks a second a load takes about 9 frames and a display about 21, so the shows tried
    // every 7 frames often meet an ad that is still up.
    AdStandInConfig config;
    config.loadLatencySeconds = 0.3;
    config.displaySeconds = 0.7;
    AdStandIn ads(queue, config);
    const std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because a misdirected event would count itself from another thread.
    std::atomic<int> offMainThread{0};
    std::vector<std::string> log;
    int frameNo = 0;
    auto note = [&](std::string what) {
        if (std::this_thread::get_id() != mainThread)
            ++offMainThread;
        // The frame number is part of the entry, so an event that arrives a frame early or late
        // also makes two runs differ.
        log.push_back(std::to_string(frameNo) + " " + what);
    };
    // The name is copied into each callback, because the callbacks outlive the string passed in.
    auto listener = [&](const std::string& name) {
        return AdListener{[&, name] { note(name + " loaded"); },
                          [&, name](const std::string& m) { note(name + " failed " + m); },
                          [&, name] { note(name + " opening"); },
                          [&, name] { note(name + " closed"); },
                          [&, name] {
                              note(name + " left");
                          }};
    };
    ads.adSdk().initialize("app");
    ads.videoNetwork().initialize("game", false);
    ads.adSdk().rewardedVideo().setListener(
        {[&] { note("rv loaded"); }, [&](const std::string& m) { note("rv failed " + m); },
         [&] { note("rv opening"); }, [&] { note("rv started"); },
         [&](const Reward& r) { note("rv rewarded " + r.type); }, [&] { note("rv closed"); },
         [&] {
             note("rv left");
         }});

    std::vector<std::unique_ptr<InterstitialAd>> interstitials;
    std::vector<std::unique_ptr<BannerView>> banners;
    for (frameNo = 1; frameNo <= 150; ++frameNo) {
        if (frameNo % 10 == 1) {
            auto ad = ads.adSdk().createInterstitial("i" + std::to_string(frameNo));
            ad->setListener(listener("i" + std::to_string(frameNo)));
            ad->loadAd(AdRequest{});
            interstitials.push_back(std::move(ad));
        }
        if (frameNo % 15 == 2) {
            auto banner = ads.adSdk().createBanner("b", AdSize::standardBanner(), AdPosition::Top);
            banner->setListener(listener("b" + std::to_string(frameNo)));
            banner->loadAd(AdRequest{});
            banners.push_back(std::move(banner));
        }
        if (frameNo % 20 == 3)
            ads.adSdk().rewardedVideo().loadAd(AdRequest{}, "rv");
        if (frameNo % 7 == 0) {
            for (auto& ad : interstitials) {
                // The first handle is reset at frame 40 and leaves a null entry behind.
                if (ad)
                    ad->show();
            }
            ads.adSdk().rewardedVideo().show();
            ads.videoNetwork().show(
                "rewardedVideo", [&](ShowResult r) { note(std::string("video ") + toString(r)); });
        }
        if (frameNo == 40)
            interstitials.front().reset();
        // Frame 61 has just created and loaded the last interstitial (61 % 10 == 1), so this is a
        // second load while the first is still pending.
        if (frameNo == 61)
            interstitials.back()->loadAd(AdRequest{});
        if (frameNo % 33 == 0)
            ads.config().interstitialFill = !ads.config().interstitialFill;
        // Ticking first lets the events of this frame be drained, and logged, under the same frame
        // number.
        ads.tick(frameNo / 30.0);
        queue.drain();
    }
    EXPECT_EQ(offMainThread.load(), 0);
    return log;
}

TEST(AdEventThreadTest, EventsRunOnTheMainThreadInTheSameOrderEveryRun) {
    const std::vector<std::string> first = runScript();
    // Guards the comparison below, which two nearly empty logs would also pass.
    EXPECT_GT(first.size(), 40u);
    for (int run = 0; run < 5; ++run) EXPECT_EQ(runScript(), first);
}

}  // namespace
}  // namespace hr::ads
