// Makes the scene's audio sources sound through OpenAL Soft.
//
// Each frame, every AudioSource that is playing gets a voice (an AL source
// playing its synthesised clip) with its volume, pitch and loop flag; a
// source that stops, goes inactive or is destroyed loses its voice. A new
// play() (the source's playCount moved on) restarts the clip, so a coin
// picked up twice chimes twice. The listener's pause holds every voice and its
// volume scales them all.
//
// Without a sound device the player runs silent and says so once in the log.
// Voices are keyed by weak reference, so a destroyed source whose address is
// reused is never taken for the new one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"

namespace hr {

class Engine;
class AudioSource;
class Log;

enum class VoiceState { None, Playing, Paused, Stopped };

class SoundPlayer {
public:
    // Opens the named device (nullptr: the default one), or none; synthesises the clips.
    explicit SoundPlayer(Log& log, const char* deviceName = nullptr);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool silent() const { return device_ == nullptr; }
    // Brings the voices in line with the engine's sources and listener.
    void update(Engine& engine);

    std::size_t voiceCount() const { return voices_.size(); }
    VoiceState stateOf(const AudioSource& source) const;
    // How many times the voice (re)started its clip; 0 without a voice.
    unsigned startsOf(const AudioSource& source) const;

private:
    struct Voice {
        Ref<AudioSource> source;
        unsigned alSource = 0;
        std::string clip;
        unsigned playCount = 0;
        unsigned starts = 0;
        unsigned long long seen = 0;  // frame of the last update that found it playing
    };
    void start(Voice& v, const AudioSource& s);
    void apply(Voice& v, const AudioSource& s, bool paused);
    void drop(Voice& v);
    unsigned bufferFor(const std::string& clip);
    const Voice* find(const AudioSource& source) const;

    Log& log_;
    void* device_ = nullptr;                   // ALCdevice
    void* context_ = nullptr;                  // ALCcontext
    std::map<std::string, unsigned> buffers_;  // clip name -> AL buffer (0: unknown clip)
    std::map<const AudioSource*, Voice> voices_;
    unsigned long long frame_ = 0;
    bool toldNoVoices_ = false;
};

}  // namespace hr
