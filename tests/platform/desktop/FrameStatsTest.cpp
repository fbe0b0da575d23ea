#include <gtest/gtest.h>

#include "platform/desktop/FrameStats.h"

namespace hr {
namespace {

TEST(FrameStats, PercentilesByNearestRank) {
    FrameStats stats;
    EXPECT_EQ(stats.summary().frames, 0u);
    EXPECT_EQ(stats.summary().medianMs, 0.0);
    // 1 … 100 ms, shuffled: the order of recording must not matter.
    for (int i = 0; i < 100; ++i) stats.record(((i * 37) % 100 + 1) / 1000.0);
    FrameSummary s = stats.summary();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.medianMs, 50.0, 1e-9);
    EXPECT_NEAR(s.p95Ms, 95.0, 1e-9);
    EXPECT_NEAR(s.p99Ms, 99.0, 1e-9);
    EXPECT_NEAR(s.seconds, 5.05, 1e-9);
    EXPECT_NEAR(s.fps, 100 / 5.05, 1e-9);

    FrameStats one;
    one.record(0.016);
    EXPECT_NEAR(one.summary().p99Ms, 16.0, 1e-9);
}

TEST(FrameStats, ReportLineCarriesTheNumbers) {
    FrameStats stats;
    for (int i = 0; i < 10; ++i) stats.record(0.02);
    std::string line = formatFrameReport(stats.summary(), 123.4);
    EXPECT_NE(line.find("frame report: 10 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("50.0 fps"), std::string::npos) << line;
    EXPECT_NE(line.find("median 20.00 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("first frame 123 ms"), std::string::npos) << line;
    EXPECT_EQ(formatFrameReport(stats.summary(), -1.0).find("first frame"), std::string::npos);
}

}  // namespace
}  // namespace hr
