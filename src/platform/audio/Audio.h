// Audio sources and the global listener. They hold state only: headless runs
// keep it for the tests and the state dump; the desktop backend makes each
// playing source sound (its clip synthesised at start-up) and applies the
// listener's pause and volume.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

class AudioSource : public Component {
    HR_COMPONENT(AudioSource)
public:
    static void describe(TypeBuilder<AudioSource>& t) {
        t.flag("enabled", &Component::enabled, &Component::setEnabled)
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .field("loop", &AudioSource::loop)
            .field("clip", &AudioSource::clip);
    }
    std::string clip;     // "hooves", "running", "coin", "click", "music", …
    float volume = 1.0f;  // 0 … 1
    float pitch = 1.0f;   // playback rate; hooves also beat faster
    bool loop = false;
    bool playOnAwake = false;

    void play();
    void stop();
    // Playing and audible: enabled, on an active object, started and not stopped.
    bool isPlaying() const { return playing_ && isActiveAndEnabled(); }
    // Bumped by every play(), so a backend can restart a one-shot clip.
    unsigned playCount() const { return playCount_; }

    void awake() override;

private:
    bool playing_ = false;
    unsigned playCount_ = 0;
};

// The one listener: pause and master volume for every source.
class AudioSystem {
public:
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

private:
    bool paused_ = false;
    float volume_ = 1.0f;
};

}  // namespace hr
