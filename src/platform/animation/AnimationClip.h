// An animation clip built in code: keyframed local transforms of child
// objects, addressed by their path below the animated object ("Body",
// "Body/Neck"; "" is the animated object itself), and named events.
//
// Keys are linear: positions and scales lerp, rotations slerp; before the
// first key a track holds the first key's value, after the last the last's.
// Times are in clip seconds, from 0 to duration().
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace hr {

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
};

struct AnimationTrack {
    std::string path;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;

    std::optional<Vec3> samplePosition(float time) const;
    std::optional<Quat> sampleRotation(float time) const;
    std::optional<Vec3> sampleScale(float time) const;
};

// A handler called by name on the animated object's components
// (GameObject::sendMessage) when playback passes time.
struct AnimationEvent {
    float time = 0.0f;
    std::string handler;
};

class AnimationClip {
public:
    // duration in seconds; a clip of 0 seconds is a pose.
    explicit AnimationClip(std::string name, float duration);

    const std::string& name() const { return name_; }
    float duration() const { return duration_; }

    // Keys may come in any order; each is kept sorted by time, and a second
    // key at the same time on the same track replaces the first.
    AnimationClip& addPositionKey(std::string_view path, float time, const Vec3& localPosition);
    AnimationClip& addRotationKey(std::string_view path, float time, const Quat& localRotation);
    AnimationClip& addScaleKey(std::string_view path, float time, const Vec3& localScale);
    // Events at the same time fire in the order they were added.
    AnimationClip& addEvent(float time, std::string handler);

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    AnimationTrack& track(std::string_view path);

    std::string name_;
    float duration_;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;  // sorted by time
};

}  // namespace hr
