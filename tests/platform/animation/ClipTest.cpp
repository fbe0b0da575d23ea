/*
 * Builds small clips in memory through chained add calls and checks what reading them back gives.
 * Sampling blends between two keys, holds the nearest key outside their range and yields no value
 * for a channel without keys. Events added out of order must come back in time order.
 */
#include <gtest/gtest.h>

#include "platform/animation/AnimationClip.h"

namespace hr {
namespace {

TEST(AnimationClipTest, TracksInterpolateBetweenKeysAndHoldBeyondThem) {
    AnimationClip clip("Swing", 2.0f);
    // Keys added out of order, and one replaced.
    clip.addPositionKey("Body", 2.0f, {0, 4, 0})
        .addPositionKey("Body", 0.0f, {0, 0, 0})
        .addPositionKey("Body", 2.0f, {0, 2, 0})
        .addRotationKey("Body", 0.0f, Quat(1, 0, 0, 0))
        .addRotationKey("Body", 1.0f, glm::angleAxis(glm::radians(90.0f), kUp))
        .addScaleKey("Body/Tail", 1.0f, Vec3(2));
    ASSERT_EQ(clip.tracks().size(), 2u);
    const AnimationTrack& body = clip.tracks()[0];

    EXPECT_EQ(*body.samplePosition(-1.0f), Vec3(0, 0, 0));
    // The later key at 2 s won, so y runs from 0 to 2 over two seconds and 0.5 s gives 0.5. Had
    // the first one survived, y would be 1.0 here.
    EXPECT_FLOAT_EQ(body.samplePosition(0.5f)->y, 0.5f);
    EXPECT_FLOAT_EQ(body.samplePosition(5.0f)->y, 2.0f);

    // Slerped: halfway is 45 degrees about up.
    Vec3 f = *body.sampleRotation(0.5f) * kForward;
    EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 45.0f, 1e-3f);
    EXPECT_FALSE(body.sampleScale(0.5f).has_value());
    EXPECT_EQ(*clip.tracks()[1].sampleScale(0.0f), Vec3(2));
}

TEST(AnimationClipTest, EventsStaySortedByTimeAndKeepTheirOrderAtEqualTimes) {
    AnimationClip clip("Jump", 1.0f);
    clip.addEvent(0.8f, "JumpFinished").addEvent(0.2f, "Lift").addEvent(0.8f, "Land");
    ASSERT_EQ(clip.events().size(), 3u);
    EXPECT_EQ(clip.events()[0].handler, "Lift");
    // The two events at 0.8 s keep the order of the add calls, so a sort that is not stable could
    // fail here.
    EXPECT_EQ(clip.events()[1].handler, "JumpFinished");
    EXPECT_EQ(clip.events()[2].handler, "Land");
}

}  // namespace
}  // namespace hr
