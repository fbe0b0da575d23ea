/*
 * Keeps a set of OpenAL voices in step with the audio sources the engine reports as playing. The
 * constructor opens the device and fills one buffer per known clip. Each update then looks up or
 * creates a voice for a source, starts it when its clip or play count has changed, hands it to
 * apply for gain, pitch and pause, and stamps it with the frame number. Voices left without the
 * current stamp are dropped at the end of that update. A null device_ marks the silent state, in
 * which update and the destructor return at once and voices_ stays empty.
 */
#include "platform/desktop/SoundPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>
#if !defined(__EMSCRIPTEN__)
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/desktop/ClipSynth.h"
#include "platform/engine/Engine.h"

namespace hr {

namespace {

// Needed ahead of std::clamp, which lets a NaN through because its comparisons with the limits are
// both false.
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

#if !defined(__EMSCRIPTEN__)
// ALSA writes each step of a failed search for a sound card to stderr, a
// dozen lines on any machine without one; the game says it in one line.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

#if defined(__EMSCRIPTEN__)
// The browser's WebAudio: no ALSA to quieten.
ALCdevice* openDevice(const char* deviceName) {
    return alcOpenDevice(deviceName);
}
#else
ALCdevice* openDevice(const char* deviceName) {
    // The handler is global to the ALSA library, so it is replaced just for the duration of the
    // open call.
    snd_lib_error_set_handler(quietAlsa);
    ALCdevice* device = alcOpenDevice(deviceName);
    snd_lib_error_set_handler(nullptr);  // ALSA's own reports again, once the device is up
    return device;
}
#endif

}  // namespace

SoundPlayer::SoundPlayer(Log& log, const char* deviceName) : log_(log) {
    ALCdevice* device = openDevice(deviceName);
    if (!device) {
        log_.info("sound: no audio device; running silent");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // A context can exist and still refuse to become current; it has to go before its device
        // is closed.
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        log_.info("sound: the audio device would not start; running silent");
        return;
    }
    // Set only once both steps have succeeded, so a non-null device_ implies a current context.
    device_ = device;
    context_ = context;
    // Synthesising here spares the first play of a known clip the wait; other names reach
    // bufferFor when a voice starts.
    for (std::string_view name : knownClipNames()) bufferFor(std::string(name));
}

SoundPlayer::~SoundPlayer() {
    if (!device_)
        return;
    // Voices go first, because AL will not delete a buffer that is still attached to a source. The
    // context is then released before it is destroyed, and the device closes last.
    for (auto& [key, v] : voices_) drop(v);
    for (auto& [name, buffer] : buffers_)
        if (buffer)
            alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned SoundPlayer::bufferFor(const std::string& clip) {
    auto it = buffers_.find(clip);
    if (it != buffers_.end())
        return it->second;
    unsigned buffer = 0;
    Clip c = synthesizeClip(clip);
    if (c.samples.empty()) {
        log_.info("sound: no clip named \"" + clip + "\"");
    } else {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, c.samples.data(),
                     static_cast<ALsizei>(c.samples.size() * sizeof(std::int16_t)),
                     kClipSampleRate);
    }
    // The 0 of an unknown clip is stored too, so its name is logged once and not synthesised again
    // at each start.
    buffers_[clip] = buffer;
    return buffer;
}

void SoundPlayer::apply(Voice& v, const AudioSource& s, bool paused) {
    float volume = std::clamp(finiteOr(s.volume, 0.0f), 0.0f, 1.0f);
    float pitch = finiteOr(s.pitch, 1.0f);
    // AL refuses a pitch of 0 or less; a standing horse's hooves fall silent instead.
    if (pitch < 0.05f)
        volume = 0.0f;
    alSourcef(v.alSource, AL_GAIN, volume);
    // A pitch of 0.02, for example, plays at 0.05 with gain 0: the voice keeps running unheard and
    // is audible again once the pitch rises.
    alSourcef(v.alSource, AL_PITCH, std::clamp(pitch, 0.05f, 4.0f));
    alSourcei(v.alSource, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    ALint state = 0;
    alGetSourcei(v.alSource, AL_SOURCE_STATE, &state);
    // Both changes depend on the present state, so a clip that has run to its end stays stopped
    // when the pause is lifted.
    if (paused && state == AL_PLAYING)
        alSourcePause(v.alSource);
    if (!paused && state == AL_PAUSED)
        alSourcePlay(v.alSource);
}

void SoundPlayer::start(Voice& v, const AudioSource& s) {
    if (v.clip != s.clip) {
        // AL rejects a new buffer on a source that is playing or paused.
        alSourceStop(v.alSource);
        alSourcei(v.alSource, AL_BUFFER, static_cast<ALint>(bufferFor(s.clip)));
        v.clip = s.clip;
    }
    // Rewinding first makes the clip begin at its start even when the voice was paused midway.
    alSourceRewind(v.alSource);
    alSourcePlay(v.alSource);
    v.playCount = s.playCount();
    ++v.starts;
}

void SoundPlayer::drop(Voice& v) {
    if (!v.alSource)
        return;
    alSourceStop(v.alSource);
    alDeleteSources(1, &v.alSource);
    // Clearing the name makes a second drop harmless. The map entry is left for the caller to
    // erase.
    v.alSource = 0;
}

void SoundPlayer::update(Engine& engine) {
    if (!device_)
        return;
    ++frame_;
    const AudioSystem* listener = engine.services().audio;
    const bool paused = listener && listener->paused();
    alListenerf(AL_GAIN, listener ? listener->volume() : 1.0f);
    // The engine keeps the audio sources in a list of their own, so a frame
    // costs the handful of sources, not a cast of every component in the scene.
    for (AudioSource* s : engine.componentsOfType<AudioSource>()) {
        if (!s->isPlaying())
            continue;
        auto it = voices_.find(s);
        if (it != voices_.end() && it->second.source.get() != s) {
            drop(it->second);  // the address now belongs to a new source
            voices_.erase(it);
            it = voices_.end();
        }
        if (it == voices_.end()) {
            Voice v;
            v.source = s->ref<AudioSource>();
            // Clears any older error, so the check below speaks for alGenSources alone.
            alGetError();
            alGenSources(1, &v.alSource);
            if (alGetError() != AL_NO_ERROR) {
                if (!toldNoVoices_)
                    log_.info("sound: out of voices; some sounds are not heard");
                toldNoVoices_ = true;
                // No entry was stored, so the source is tried again at the next update while it
                // still plays.
                continue;
            }
            it = voices_.emplace(s, std::move(v)).first;
            start(it->second, *s);
        } else if (it->second.playCount != s->playCount() || it->second.clip != s->clip) {
            start(it->second, *s);
        }
        it->second.seen = frame_;
        apply(it->second, *s, paused);
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen != frame_) {
            drop(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

const SoundPlayer::Voice* SoundPlayer::find(const AudioSource& source) const {
    auto it = voices_.find(&source);
    // The address alone is not enough: the weak reference must still lead to this very source.
    return it != voices_.end() && it->second.source.get() == &source ? &it->second : nullptr;
}

VoiceState SoundPlayer::stateOf(const AudioSource& source) const {
    const Voice* v = find(source);
    if (!v)
        return VoiceState::None;
    ALint state = 0;
    alGetSourcei(v->alSource, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return VoiceState::Playing;
    if (state == AL_PAUSED)
        return VoiceState::Paused;
    // Also covers a voice that AL reports as never started.
    return VoiceState::Stopped;
}

unsigned SoundPlayer::startsOf(const AudioSource& source) const {
    const Voice* v = find(source);
    return v ? v->starts : 0;
}

}  // namespace hr
