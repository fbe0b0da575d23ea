// How long the window waits before its next frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "platform/desktop/FramePacer.h"

namespace hr {
namespace {

using std::chrono::milliseconds;

double waitMs(const FramePacer& pacer, double elapsedMs, bool idle) {
    const FramePacer::Clock::time_point start{};
    const auto now = start + std::chrono::duration_cast<FramePacer::Clock::duration>(
                                 std::chrono::duration<double, std::milli>(elapsedMs));
    return std::chrono::duration<double, std::milli>(pacer.delay(start, now, idle)).count();
}

TEST(FramePacer, WaitsOutTheRestOfTheFrameAtTheRateInForce) {
    struct Case {
        double active, idle, elapsedMs;
        bool isIdle;
        double expectMs;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {60, 30, 4.0, false, 1000.0 / 60 - 4.0},  // riding: the display's rate
        {60, 30, 4.0, true, 1000.0 / 30 - 4.0},   // paused: the lower rate
        {60, 30, 40.0, true, 0.0},                // a late frame goes on at once
        {0, 30, 4.0, false, 0.0},                 // no limit while riding
        {0, 30, 4.0, true, 1000.0 / 30 - 4.0},    // still limited when idle
        {60, 0, 4.0, true, 1000.0 / 60 - 4.0},    // idle at the riding rate
        {20, 30, 4.0, true, 1000.0 / 20 - 4.0},   // idle is never faster than riding
        {nan, nan, 4.0, true, 0.0},               // a rate that is no number limits nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.active << "/" << c.idle << " fps, " << c.elapsedMs
                                          << " ms in, idle " << c.isIdle);
        EXPECT_NEAR(waitMs(FramePacer(c.active, c.idle), c.elapsedMs, c.isIdle), c.expectMs, 0.01);
    }
}

TEST(FramePacer, CountsTheProcessCpuTime) {
    const double before = processCpuSeconds();
    volatile double x = 0.0;
    for (int i = 0; i < 20'000'000; ++i) x = x + std::sqrt(static_cast<double>(i));
    EXPECT_GT(processCpuSeconds(), before);
}

}  // namespace
}  // namespace hr
