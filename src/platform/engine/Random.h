// The engine's draws from its seeded generator. The standard library's
// distributions are left alone on purpose: each library maps the same
// generator output to different numbers, so the same seed would give a
// different run natively and on the web. std::mt19937 itself is exactly
// specified, so these functions make a seed mean the same run everywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace hr {

// A whole number in [min, max); min when the range is empty. Unbiased: draws
// that would favour the low numbers of a range not dividing 2^32 are redrawn.
inline int uniformInt(std::mt19937& generator, int min, int max) {
    if (max <= min)
        return min;
    const auto span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    // 2^32 mod span, computed in 32 bits: draws below it are the surplus.
    const std::uint32_t surplus = (0u - span) % span;
    std::uint32_t x;
    do {
        x = static_cast<std::uint32_t>(generator());
    } while (x < surplus);
    return static_cast<int>(static_cast<std::int64_t>(min) + x % span);
}

// A float in [min, max); min when the range is empty. 24 random bits, the
// float's full precision in [0, 1).
inline float uniformFloat(std::mt19937& generator, float min, float max) {
    if (!(max > min))
        return min;
    const float unit =
        static_cast<float>(static_cast<std::uint32_t>(generator()) >> 8) * (1.0f / 16777216.0f);
    const float value = min + unit * (max - min);
    // Rounding may land on max itself; the range stays half-open.
    return value < max ? value : std::nextafter(max, min);
}

}  // namespace hr
