#include "platform/engine/Math.h"

#include <cmath>

namespace hr {

Vec3 moveTowards(const Vec3& c, const Vec3& target, float maxDelta) {
    Vec3 d = target - c;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f)
        return target;
    return c + d / len * maxDelta;
}

Quat quatFromEuler(const Vec3& deg) {
    Vec3 r = glm::radians(deg);
    Quat qx = glm::angleAxis(r.x, kRight);
    Quat qy = glm::angleAxis(r.y, kUp);
    Quat qz = glm::angleAxis(r.z, kForward);
    return qy * qx * qz;
}

float repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : r;
}

Vec3 eulerFromQuat(const Quat& qIn) {
    // Inverse of qy * qx * qz: read the rotation matrix of that order.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]; R = Ry Rx Rz, R[1][2] (row 1, col 2) = -sin(x).
    float sx = -m[2][1];
    sx = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    return {repeat(deg.x, 360.0f), repeat(deg.y, 360.0f), repeat(deg.z, 360.0f)};
}

float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

}  // namespace hr
