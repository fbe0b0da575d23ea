// Vectors, rotations and the two smoothing helpers the game uses everywhere.
//
// Coordinates: y is up, z is forward, x is right; lengths in world units
// (one unit is about a metre), angles in degrees wherever the game sees them.
// Euler angles apply z, then x, then y (roll, pitch, yaw), so that a
// rotation of (0, yaw, 0) turns forward (0, 0, 1) toward +x as yaw grows.
#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline float clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

// a + (b - a) * t with t clamped to [0, 1].
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * clamp01(t);
}

// c moved toward target by at most maxDelta, never past it.
inline float moveTowards(float c, float target, float maxDelta) {
    if (target - c > maxDelta)
        return c + maxDelta;
    if (c - target > maxDelta)
        return c - maxDelta;
    return target;
}
Vec3 moveTowards(const Vec3& c, const Vec3& target, float maxDelta);

// a + b held at the ends of the 32-bit range instead of wrapping: a saved
// counter that reaches the top stays there rather than turning negative.
inline constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

Quat quatFromEuler(const Vec3& degrees);
// Each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Shortest signed difference b - a of two angles in degrees, in (-180, 180].
float deltaAngle(float a, float b);
float repeat(float t, float length);

}  // namespace hr
