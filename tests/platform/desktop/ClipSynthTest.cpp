/*
 * Synthesizes clips by name and examines the raw 16-bit samples for loudness, quiet loop ends,
 * identical output on a second call and, for the hooves, the number of beats. An unknown name must
 * give an empty clip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/desktop/ClipSynth.h"

namespace hr {
namespace {

TEST(ClipSynth, EveryClipIsAudibleAndLoopsJoinAtSilence) {
    for (std::string_view name : knownClipNames()) {
        Clip c = synthesizeClip(name);
        ASSERT_FALSE(c.samples.empty()) << name;
        int peak = 0;
        for (std::int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name << " is too quiet to hear";
        if (c.loops) {
            EXPECT_LT(std::abs(c.samples.front()), 200) << name;
            EXPECT_LT(std::abs(c.samples.back()), 200) << name;
        }
        EXPECT_EQ(c.samples, synthesizeClip(name).samples) << name << " must not vary between runs";
    }
    EXPECT_TRUE(synthesizeClip("hooves").loops);
    EXPECT_TRUE(synthesizeClip("music").loops);
    EXPECT_FALSE(synthesizeClip("coin").loops);
    EXPECT_TRUE(synthesizeClip("neigh").samples.empty());
}

TEST(ClipSynth, HoovesBeatFourTimesPerLoop) {
    Clip c = synthesizeClip("hooves");
    // Count onsets: the envelope rising past a threshold after a quiet gap.
    const std::size_t window = kClipSampleRate / 200;  // 5 ms
    int onsets = 0;
    bool loud = false;
    for (std::size_t i = 0; i + window <= c.samples.size(); i += window) {
        double energy = 0;
        for (std::size_t k = i; k < i + window; ++k) energy += std::abs(c.samples[k]);
        energy /= static_cast<double>(window);
        if (!loud && energy > 4000)
            ++onsets;
        // Two thresholds keep one beat from counting twice: a block above 4000 starts it, and it
        // lasts until a block falls to 1500 or less. Block means of 5000, 2000, 4500, 1000 and
        // 4200 count as two onsets.
        loud = energy > 1500 ? (loud || energy > 4000) : false;
    }
    EXPECT_EQ(onsets, 4);
}

}  // namespace
}  // namespace hr
