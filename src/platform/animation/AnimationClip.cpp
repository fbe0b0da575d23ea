/*
 * Stores keyframes per object path and blends between them on demand. The add methods find or
 * create the track for a path and insert in time order; sampling depends on that order, since it
 * finds the neighbouring keys by binary search. Position, rotation and scale are separate lists,
 * and an empty one yields no value instead of a default.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

namespace hr {
namespace {

// Times are compared exactly. With keys at 0 and 1, adding 0.5 lands between them, while adding 1
// overwrites the second.
template <class T>
void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& value) {
    auto at = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == time)
        at->value = value;
    else
        keys.insert(at, Keyframe<T>{time, value});
}

// The two keys around time and the blend between them.
template <class T, class Mix>
std::optional<T> sampleKeys(const std::vector<Keyframe<T>>& keys, float time, Mix mix) {
    if (keys.empty())
        return std::nullopt;
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The early returns leave time strictly inside the keys, so next is neither begin() nor end()
    // and span is above zero. With keys at 0 and 2, time 0.5 blends by 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    return mix(prev->value, next->value, (time - prev->time) / span);
}

}  // namespace

std::optional<Vec3> AnimationTrack::samplePosition(float time) const {
    return sampleKeys(position, time,
                      [](const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; });
}

std::optional<Quat> AnimationTrack::sampleRotation(float time) const {
    return sampleKeys(rotation, time,
                      [](const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, t); });
}

std::optional<Vec3> AnimationTrack::sampleScale(float time) const {
    return sampleKeys(scale, time,
                      [](const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; });
}

AnimationClip::AnimationClip(std::string name, float duration)
    : name_(std::move(name)), duration_(std::max(0.0f, duration)) {}

// The reference points into tracks_ and may dangle once another path is added, so callers use it
// at once.
AnimationTrack& AnimationClip::track(std::string_view path) {
    for (AnimationTrack& t : tracks_)
        if (t.path == path)
            return t;
    tracks_.push_back(AnimationTrack{std::string(path), {}, {}, {}});
    return tracks_.back();
}

AnimationClip& AnimationClip::addPositionKey(std::string_view path, float time,
                                             const Vec3& localPosition) {
    insertKey(track(path).position, time, localPosition);
    return *this;
}

AnimationClip& AnimationClip::addRotationKey(std::string_view path, float time,
                                             const Quat& localRotation) {
    // Normalized here because slerp expects unit quaternions.
    insertKey(track(path).rotation, time, glm::normalize(localRotation));
    return *this;
}

AnimationClip& AnimationClip::addScaleKey(std::string_view path, float time,
                                          const Vec3& localScale) {
    insertKey(track(path).scale, time, localScale);
    return *this;
}

AnimationClip& AnimationClip::addEvent(float time, std::string handler) {
    // upper_bound lands behind events of equal time, which keeps them in the order added;
    // lower_bound would reverse them.
    auto at = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, AnimationEvent{time, std::move(handler)});
    return *this;
}

}  // namespace hr
