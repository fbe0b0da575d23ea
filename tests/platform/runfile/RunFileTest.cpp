// The recorded-run format: what is written reads back the same, a long run
// stays small, and damaged bytes are refused rather than misread.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runfile/RunFile.h"

namespace hr::runs {
namespace {

// A five-minute run at 60 frames a second, steering all the time, with a
// pause, a continue and its video.
Recording longRun() {
    Recording run;
    run.gameVersion = "1.0";
    run.seed = 7;
    run.horse = 3;
    run.rider = 2;
    run.level = 2;
    run.clock = {12.5, 13.25, 777, 0.0125};
    run.randomState = std::string(6000, '7');
    run.prefs = {{"coins", false, 120, 0.0f}, {"DistanceCovered", true, 0, 412.5f}};
    // 5 * 60 * 60 = 18,000 frames.
    for (int i = 0; i < 5 * 60 * 60; ++i) {
        ControlFrame f;
        f.dt = 1.0f / 60.0f;
        // Time nearly stops for frames 3001 to 3119, between the two Pause events at 3000 and
        // 3120.
        f.timeScale = (i > 3000 && i < 3120) ? 0.001f : 1.0f;
        f.vertical = i > 180 ? 1.0f : 0.0f;
        // Put on the grid before it is stored, so that the exact comparison after decoding can
        // hold.
        f.horizontal = quantizeControl(1.5f * std::sin(static_cast<float>(i) * 0.01f));
        f.jump = i % 97 == 0;
        run.frames.push_back(f);
    }
    run.events = {{3000, EventKind::Pause, 0, true},
                  {3120, EventKind::Pause, 0, true},
                  {9000, EventKind::Continue, 1, true},
                  {9300, EventKind::VideoResult, 2, false}};
    for (int i = 0; i < 3000; ++i)
        run.track.push_back(trackPose({0.1f * i, 0.38f, 2.0f * i, 5.0f * std::sin(0.01f * i)}));
    run.outcome = {800, 635.28f, 398.9f, {0.0f, 0.38f, 398.9f}, {0.0f, 0.1f, 0.0f, 0.995f}};
    return run;
}

TEST(RunFile, ALongRunReadsBackTheSameAndStaysSmall) {
    const Recording run = longRun();
    const std::string bytes = encode(run);
    const DecodeResult read = decode(bytes);
    // Stops here if decoding failed, since the next line dereferences the run.
    ASSERT_TRUE(read.run) << read.error;
    EXPECT_EQ(*read.run, run);
    // Comes to about 3.3 bytes a frame, with the track and the 6000 characters of random state
    // included.
    EXPECT_LT(bytes.size(), 60'000u);
}

TEST(RunFile, ControlsAreKeptOnTheGrid) {
    // The grid step is 1/1024: 0.3 * 1024 = 307.2 rounds to 307, which reads back as about 0.2998.
    EXPECT_EQ(quantizeControl(0.3f), std::round(0.3f * 1024.0f) / 1024.0f);
    // NaN becomes 0 and huge values stop at 32, so neither reaches a recording.
    EXPECT_EQ(quantizeControl(NAN), 0.0f);
    EXPECT_EQ(quantizeControl(1e9f), 32.0f);
    // A value already on the grid stays put: -1.2345 becomes -1264/1024, and so does that result.
    EXPECT_EQ(quantizeControl(quantizeControl(-1.2345f)), quantizeControl(-1.2345f));
}

TEST(RunFile, DamagedBytesAreRefusedWithTheReason) {
    const std::string bytes = encode(longRun());
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string flipped = bytes;
    // Toggles the lowest bit of one byte and leaves the length alone, so the size checks cannot
    // catch it.
    flipped[200] = static_cast<char>(flipped[200] ^ 1);
    std::string newer = bytes;
    // Byte 4 holds the format version. The reader must name the version here instead of reporting
    // a checksum mismatch.
    newer[4] = 2;
    const Case cases[] = {
        {"empty", "", "not a recorded run"},
        {"cut in the header", bytes.substr(0, 7), "truncated"},
        {"cut short", bytes.substr(0, bytes.size() - 1), "truncated"},
        {"stray bytes", bytes + "x", "stray bytes"},
        {"one bit flipped", flipped, "checksum"},
        {"another format", newer, "format version 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodeResult read = decode(c.bytes);
        // Each case must give no run and also the right reason, so a refusal by the wrong check
        // fails too.
        EXPECT_FALSE(read.run);
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
}

TEST(RunFile, TheGhostFollowsTheTrackBetweenItsPoses) {
    // Poses are 0.1 seconds apart, so 0.05 falls midway between these two. From 350 to 10 the
    // short turn is +20 degrees, and its middle is reported as 360, not wrapped to 0.
    const std::vector<Pose> track = {{0, 0, 0, 350}, {0, 0, 2, 10}};
    const auto mid = poseAt(track, 0.05);
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->z, 1.0, 1e-6);
    EXPECT_NEAR(mid->yaw, 360.0, 1e-6);  // the short way round, not through 180
    // The time of the last pose still has a pose; 0.3 lies past the end, and an empty track has
    // none even at 0.
    EXPECT_TRUE(poseAt(track, 0.1));
    EXPECT_FALSE(poseAt(track, 0.3));
    EXPECT_FALSE(poseAt({}, 0.0));
}

}  // namespace
}  // namespace hr::runs
