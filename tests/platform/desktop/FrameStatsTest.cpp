#include <gtest/gtest.h>

#include "platform/desktop/FrameStats.h"

namespace hr {
namespace {

// Percentiles come from bins of 0.01 ms below 100 ms: read to 0.1 ms and better.
constexpr double kBinned = 0.01;

TEST(FrameStats, PercentilesByNearestRank) {
    FrameStats stats;
    EXPECT_EQ(stats.summary().frames, 0u);
    EXPECT_EQ(stats.summary().medianMs, 0.0);
    // 1 … 100 ms, shuffled: the order of recording must not matter.
    for (int i = 0; i < 100; ++i) stats.record(((i * 37) % 100 + 1) / 1000.0);
    FrameSummary s = stats.summary();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.medianMs, 50.0, kBinned);
    EXPECT_NEAR(s.p95Ms, 95.0, kBinned);
    EXPECT_NEAR(s.p99Ms, 99.0, kBinned);
    EXPECT_NEAR(s.seconds, 5.05, 1e-9);
    EXPECT_NEAR(s.fps, 100 / 5.05, 1e-9);
    EXPECT_DOUBLE_EQ(s.longestMs, 100.0);

    // One frame: every figure is that frame, exactly, wherever its bin's middle lies.
    for (double seconds : {0.016, 0.25, 42.0}) {
        FrameStats one;
        one.record(seconds);
        FrameSummary o = one.summary();
        EXPECT_DOUBLE_EQ(o.medianMs, seconds * 1000.0);
        EXPECT_DOUBLE_EQ(o.p99Ms, seconds * 1000.0);
        EXPECT_DOUBLE_EQ(o.longestMs, seconds * 1000.0);
    }
}

// Long frames: counted exactly past 50 and 700 ms, kept apart from the
// steady frames in the percentiles, however long the run.
TEST(FrameStats, LongFramesAreCountedAndTheTailStaysReadable) {
    FrameStats stats;
    for (int i = 0; i < 1000000; ++i) stats.record(0.01666);
    const double hitches[] = {0.0499, 0.0501, 0.3, 0.6999, 0.7001, 2.5, 30.0};
    for (double h : hitches) stats.record(h);
    FrameSummary s = stats.summary();
    EXPECT_EQ(s.frames, 1000007u);
    EXPECT_EQ(s.over50Ms, 6u);
    EXPECT_EQ(s.over700Ms, 3u);
    EXPECT_DOUBLE_EQ(s.longestMs, 30000.0);
    EXPECT_NEAR(s.medianMs, 16.66, kBinned);
    EXPECT_NEAR(s.p99Ms, 16.66, kBinned);

    // Mostly slow frames: the 95th lands among the coarse bins, still near.
    FrameStats slow;
    for (int i = 0; i < 100; ++i) slow.record((200 + i * 10) / 1000.0);  // 200 … 1190 ms
    EXPECT_NEAR(slow.summary().p95Ms, 1140.0, 0.6);
    EXPECT_NEAR(slow.summary().medianMs, 690.0, 0.6);
    EXPECT_EQ(slow.summary().over700Ms, 49u);
}

TEST(FrameStats, ReportLineCarriesTheNumbers) {
    FrameStats stats;
    for (int i = 0; i < 10; ++i) stats.record(0.02);
    stats.record(0.8);
    std::string line = formatFrameReport(stats.summary(), 123.4);
    EXPECT_NE(line.find("frame report: 11 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("11.0 fps"), std::string::npos) << line;
    EXPECT_NE(line.find("median 20.0"), std::string::npos) << line;
    EXPECT_NE(line.find("longest 800.00 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("1 over 50 ms, 1 over 700 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("first frame 123 ms"), std::string::npos) << line;
    EXPECT_EQ(formatFrameReport(stats.summary(), -1.0).find("first frame"), std::string::npos);
}

}  // namespace
}  // namespace hr
