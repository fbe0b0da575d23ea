// A replay in a window: pausing, seeking and speeding up choose only when the
// recorded frames run, never what they are, so the run ends as recorded; and
// each window frame draws exactly one picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Program.h"
#include "app/Replay.h"
#include "level/Autopilot.h"
#include "level/RunRecorder.h"
#include "support/TempDir.h"

namespace hr {
namespace {

// Builds a program for either side. For a replay it stops after init, leaving prepareReplay to set
// up the run; for a recording it also sets the autopilot and the preferences, then starts the
// scene. Checks are EXPECT because ASSERT cannot be used in a function that returns a value.
std::unique_ptr<Program> program(const test::TempDir& dir, const std::string& autoplay,
                                 bool forReplay) {
    Options o;
    o.headless = true;
    o.memoryPrefs = true;
    o.scene = 2;
    o.autoplay = autoplay;
    o.dataDir = (dir / "data").string();
    auto p = std::make_unique<Program>(o);
    std::string error;
    EXPECT_TRUE(p->init(error, !forReplay)) << error;
    if (forReplay)
        return p;
    if (!p->settings().defined(Autopilot::kSettingKey))
        p->settings().define(Autopilot::kSettingKey, std::string(), "autopilot");
    p->settings().set(Autopilot::kSettingKey, autoplay, error);
    // Set before the first scene starts, so the level begins with them.
    p->prefs().setInt("NotFirstTime", 1);
    p->prefs().setInt("level_number", 1);
    EXPECT_TRUE(p->startFirstScene(error)) << error;
    return p;
}

// Twenty seconds of the autopilot: the countdown, the gallop, a few leaps.
std::shared_ptr<const runs::Recording> record(const test::TempDir& dir) {
    auto p = program(dir, "on", false);
    for (int i = 0; i < 20 * 60; ++i) p->frame();
    // The recording goes into an object of its own, which outlives the program destroyed on
    // return.
    return std::make_shared<const runs::Recording>(RunRecorder::obj->recording());
}

TEST(WindowReplay, PausesSeeksAndSpeedsChangeNothingOfHowTheRunEnds) {
    test::TempDir dir;
    const auto run = record(dir);
    ASSERT_EQ(run->frames.size(), 20u * 60u);
    ASSERT_GT(run->outcome.distance, 50.0f);

    auto p = program(dir, "", true);
    std::string error;
    ASSERT_TRUE(prepareReplay(*p, run, error)) << error;
    WindowReplay replay(*p, run);
    replay.seek(5.0);
    EXPECT_NEAR(replay.seconds(), 5.0, 1.0 / 60.0);

    int pictures = 0;
    // Returns how many recorded frames one window frame ran. The 0.5 rounds, since four frames may
    // come out as 3.9999 after the subtraction.
    auto windowFrame = [&] {
        const double before = replay.seconds();
        const int drawnBefore = pictures;
        replay.frame([&] { ++pictures; });
        EXPECT_EQ(pictures, drawnBefore + 1) << "one picture a window frame";
        return static_cast<int>((replay.seconds() - before) * 60.0 + 0.5);
    };
    struct Step {
        const char* what;
        void (WindowReplay::*act)();
        int framesPerWindowFrame;
    };
    const Step steps[] = {
        {"x1", nullptr, 1},
        {"x2", &WindowReplay::faster, 2},
        {"x4", &WindowReplay::faster, 4},
        {"x4 is the fastest", &WindowReplay::faster, 4},
        {"paused", &WindowReplay::togglePause, 0},
        {"resumed at x4", &WindowReplay::togglePause, 4},
        {"back to x2", &WindowReplay::slower, 2},
    };
    // The table must not reach the end of the run. The seek leaves it at frame 300, and the steps
    // use 30 * (1 + 2 + 4 + 4 + 0 + 4 + 2) = 510 more, so 390 of the 1200 remain for the loop that
    // rides to the end.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.act)
            (replay.*s.act)();
        for (int i = 0; i < 30; ++i) EXPECT_EQ(windowFrame(), s.framesPerWindowFrame);
    }
    EXPECT_NE(replay.status().find("x2"), std::string::npos) << replay.status();
    while (!replay.ended()) windowFrame();
    // After the end no recorded frame runs, but windowFrame still checks that one picture was
    // drawn.
    EXPECT_EQ(windowFrame(), 0) << "the last picture stays";
    EXPECT_NE(replay.status().find("ended"), std::string::npos) << replay.status();
    EXPECT_TRUE(replay.outcome() == run->outcome);
    std::string report;
    EXPECT_TRUE(compareOutcome(*run, replay.outcome(), report)) << report;
}

}  // namespace
}  // namespace hr
