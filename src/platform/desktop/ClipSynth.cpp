/*
 * Computes sound clips from sine, triangle and noise terms in a buffer of doubles and turns them
 * into 16-bit samples. synthesizeClip picks a generator by name; the generator takes a silent
 * buffer of the clip's full length and fills it, and toClip applies the gain, limits the range and
 * sets the loop flag. Each generator that needs noise makes its own source from the same seed, so
 * a name and a rate give the same samples on each call.
 */
#include "platform/desktop/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hr {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small deterministic noise source (xorshift), so every run sounds the same.
class Noise {
public:
    // Returns a value between -1 and 1. The state must not be 0, since the shifts would then give
    // 0 forever; from another start they never reach it.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state_ = 0x9E3779B9u;
};

std::vector<double> silence(double seconds, int rate) {
    // The sample count is cut to a whole number: 0.35 s at 22050 is 7717.5, so 7717 samples.
    return std::vector<double>(static_cast<std::size_t>(seconds * rate), 0.0);
}

Clip toClip(const std::vector<double>& mix, bool loops, double gain) {
    Clip c;
    c.loops = loops;
    c.samples.reserve(mix.size());
    for (double v : mix)
        c.samples.push_back(static_cast<std::int16_t>(std::clamp(v * gain, -1.0, 1.0) * 32767.0));
    return c;
}

// A thud: a falling low tone with a burst of noise, decaying fast.
void addHoof(std::vector<double>& out, double at, double loudness, int rate, Noise& noise) {
    const auto start = static_cast<std::size_t>(at * rate);
    const auto length = static_cast<std::size_t>(0.07 * rate);
    double phase = 0.0;
    // A thud that would run past the end of the buffer is cut off there.
    for (std::size_t i = 0; i < length && start + i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Rises to full in 2 ms to avoid a click, then decays to about 1.5 % by the end of the 70
        // ms.
        double envelope = std::min(1.0, t * 500.0) * std::exp(-t * 60.0);
        // The pitch falls from 140 Hz to 98 Hz during the thud. The phase is summed step by step
        // because the frequency changes with each sample.
        phase += kTwoPi * (140.0 - 600.0 * t) / rate;
        out[start + i] += loudness * envelope * (0.8 * std::sin(phase) + 0.35 * noise.next());
    }
}

std::vector<double> hooves(int rate) {
    // Gallop: three hooves close together, then the leading leg and a pause.
    auto out = silence(0.6, rate);
    // Shared by the four beats, so each gets a different stretch of noise.
    Noise noise;
    // Start in seconds and loudness. The last thud ends at 0.35 s, which leaves 0.25 s of silence
    // before the loop repeats.
    const double beats[][2] = {{0.01, 0.8}, {0.095, 0.65}, {0.18, 0.75}, {0.28, 1.0}};
    for (const auto& b : beats) addHoof(out, b[0], b[1], rate, noise);
    return out;
}

std::vector<double> running(int rate) {
    auto out = silence(1.2, rate);
    Noise noise;
    double low = 0.0, lower = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Two-pole low-passed noise, breathing twice per loop; the sine
        // envelope is 0 at both ends so the loop joins silently.
        low += 0.08 * (noise.next() - low);
        lower += 0.08 * (low - lower);
        // Squaring the sine gives two swells per loop, with peaks at 0.3 s and 0.9 s and silence
        // at 0, 0.6 and 1.2 s.
        double breath = std::pow(std::sin(kTwoPi * t / 1.2), 2.0);
        out[i] = lower * 4.0 * breath;
    }
    return out;
}

std::vector<double> coin(int rate) {
    auto out = silence(0.35, rate);
    const double notes[][2] = {{0.0, 987.77}, {0.07, 1318.51}};  // B5, E6
    for (const auto& n : notes) {
        const auto start = static_cast<std::size_t>(n[0] * rate);
        // Each note rings to the end of the clip, so the second one sounds over the tail of the
        // first.
        for (std::size_t i = start; i < out.size(); ++i) {
            double t = static_cast<double>(i - start) / rate;
            double attack = std::min(1.0, t * 400.0);
            out[i] += 0.5 * attack * std::exp(-t * 12.0) *
                      (std::sin(kTwoPi * n[1] * t) + 0.3 * std::sin(kTwoPi * 2.0 * n[1] * t));
        }
    }
    return out;
}

std::vector<double> click(int rate) {
    auto out = silence(0.03, rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Needs no fade-in, because the sine starts at 0; at 30 ms the decay has left about 0.1 %.
        out[i] = std::exp(-t * 220.0) * std::sin(kTwoPi * 1800.0 * t);
    }
    return out;
}

double triangle(double phase) {
    // The phase counts whole cycles, not radians: 0 gives -1, 0.25 gives 0 and 0.5 gives 1.
    return 2.0 * std::abs(2.0 * (phase - std::floor(phase + 0.5))) - 1.0;
}

std::vector<double> music(int rate) {
    // Eight bars at 120 beats a minute in a major key: a bass on each beat,
    // a chord pad and a simple melody, with every note faded in and out.
    constexpr double kBeat = 0.5;
    constexpr int kBars = 8;
    auto out = silence(kBeat * 4 * kBars, rate);
    const double roots[kBars] = {130.81, 196.00, 220.00, 174.61, 130.81, 196.00, 174.61, 196.00};
    // One note per beat, four to a bar; 0 is a rest.
    const double melody[kBars * 4] = {
        523.25, 659.25, 783.99, 659.25, 587.33, 783.99, 987.77, 783.99, 659.25, 880.00, 1046.5,
        880.00, 698.46, 880.00, 1046.5, 880.00, 523.25, 659.25, 783.99, 1046.5, 987.77, 783.99,
        587.33, 493.88, 698.46, 659.25, 587.33, 523.25, 587.33, 493.88, 392.00, 0.0};
    auto note = [&](double at, double length, double freq, double loudness, bool soft) {
        const auto start = static_cast<std::size_t>(at * rate);
        const auto count = static_cast<std::size_t>(length * rate);
        for (std::size_t i = 0; i < count && start + i < out.size(); ++i) {
            double t = static_cast<double>(i) / rate;
            // The smallest of the three wins: a fade-in over 12.5 ms, full level, then a fade-out
            // over the last 25 ms. The triangle starts at -1, so without the fade each note would
            // click.
            double envelope = std::min({1.0, t * 80.0, (length - t) * 40.0});
            double wave = soft ? std::sin(kTwoPi * freq * t) : triangle(freq * t);
            out[start + i] += loudness * envelope * wave;
        }
    };
    for (int bar = 0; bar < kBars; ++bar) {
        double barStart = bar * 4 * kBeat;
        double root = roots[bar];
        // The bass plays an octave below the bar's root (130.81 becomes 65.4 Hz) and stops at nine
        // tenths of the beat, which separates the notes.
        for (int beat = 0; beat < 4; ++beat)
            note(barStart + beat * kBeat, kBeat * 0.9, root * 0.5, 0.35, false);
        // The ratios 1, 5/4 and 3/2 make a major triad on the root, held for the whole bar.
        for (double ratio : {1.0, 1.25, 1.5}) note(barStart, 4 * kBeat, root * ratio, 0.08, true);
        for (int beat = 0; beat < 4; ++beat)
            if (double f = melody[bar * 4 + beat]; f > 0.0)
                note(barStart + beat * kBeat, kBeat * 0.8, f, 0.18, false);
    }
    return out;
}

}  // namespace

const std::vector<std::string_view>& knownClipNames() {
    static const std::vector<std::string_view> names{"hooves", "running", "coin", "click", "music"};
    return names;
}

Clip synthesizeClip(std::string_view name, int rate) {
    // Also keeps zero and negative rates away from the buffer sizes and divisions above.
    if (rate < 8000)
        return {};
    if (name == "hooves")
        return toClip(hooves(rate), true, 0.9);
    if (name == "running")
        return toClip(running(rate), true, 0.6);
    if (name == "coin")
        return toClip(coin(rate), false, 0.8);
    if (name == "click")
        return toClip(click(rate), false, 0.7);
    if (name == "music")
        return toClip(music(rate), true, 0.8);
    return {};
}

}  // namespace hr
