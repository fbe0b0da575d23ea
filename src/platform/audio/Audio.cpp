/*
 * Holds play state only; awake() goes through play(), so an automatic start counts too.
 */
#include "platform/audio/Audio.h"

namespace hr {

void AudioSource::play() {
    playing_ = true;
    ++playCount_;
}

void AudioSource::stop() {
    playing_ = false;
}

void AudioSource::awake() {
    if (playOnAwake)
        play();
}

}  // namespace hr
