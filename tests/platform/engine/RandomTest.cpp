// The engine's draws are its own functions of the generator's output, so a
// seed gives the same numbers with any standard library. The pinned values
// below are what every platform must draw; they change only if the draw
// functions do, and then every recorded run changes with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/Random.h"

namespace hr {
namespace {

TEST(Random, SameSeedSameDrawsAsPinned) {
    std::mt19937 g(42);
    int ints[6];
    for (int& i : ints) i = uniformInt(g, 0, 10);
    float floats[3];
    for (float& f : floats) f = uniformFloat(g, 0.75f, 1.0f);
    EXPECT_EQ(std::vector<int>(ints, ints + 6), (std::vector<int>{2, 7, 6, 4, 6, 5}));
    EXPECT_EQ(std::vector<float>(floats, floats + 3),
              (std::vector<float>{0.89966464f, 0.899212539f, 0.789004683f}));
}

TEST(Random, RangesAreHalfOpenAndCovered) {
    std::mt19937 g(7);
    std::map<int, int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int v = uniformInt(g, -2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[v];
    }
    EXPECT_EQ(seen.size(), 5u);
    for (const auto& [value, count] : seen) EXPECT_GT(count, 600) << value;
    for (int i = 0; i < 4000; ++i) {
        const float f = uniformFloat(g, 0.9f, 1.1f);
        ASSERT_GE(f, 0.9f);
        ASSERT_LT(f, 1.1f);
    }
    // The widest range and empty ranges.
    EXPECT_GE(uniformInt(g, INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(uniformInt(g, 5, 5), 5);
    EXPECT_EQ(uniformInt(g, 5, 1), 5);
    EXPECT_EQ(uniformFloat(g, 2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace hr
