// The game's sound clips, synthesised at start-up so that no audio file ships.
//
// Clip names an AudioSource may carry: "hooves" (a gallop's four-beat loop;
// its beat quickens with the source's pitch, which is the playback rate),
// "running" (breath and rushing air, a loop), "coin" (a bright two-note
// chime), "click" (a short button tick), "music" (an eight-bar loop). Loops
// begin and end at silence so that they repeat without a click.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hr {

inline constexpr int kClipSampleRate = 22050;  // mono, 16-bit

struct Clip {
    std::vector<std::int16_t> samples;
    bool loops = false;  // written to repeat seamlessly
};

// The clip of that name, or an empty clip for an unknown name. Deterministic.
Clip synthesizeClip(std::string_view name, int sampleRate = kClipSampleRate);
// Names synthesizeClip knows.
const std::vector<std::string_view>& knownClipNames();

}  // namespace hr
