// Keyboard and gamepad to the game's Input, kept apart from SDL's event loop
// so that the rules can be tested without a window.
//
// Gamepad: the left stick drives the two axes (desktop scheme) or the tilt
// (phone scheme), A is the space bar (jump), start is escape, the d-pad the
// arrow keys. A stick only overrides the axes while it is out of its dead
// zone, so the keyboard keeps working with a pad plugged in. Unplugging a pad
// (or losing focus) lets go of everything it held.
//
// Phone scheme (AppInfo::isMobile): the tilt comes from the left and right
// keys or the stick; a full key tilt is 0.4 g sideways, which steers as hard
// as the keyboard axis does on the desktop scheme.
#pragma once

#include <optional>

#include "platform/engine/Math.h"
#include "platform/input/Input.h"

namespace hr {

// The game's key for an SDL key code, if it has one.
std::optional<Key> keyForSdlKeycode(int sdlKeycode);

struct GamepadState {
    float leftX = 0.0f;  // -1 … 1, right positive
    float leftY = 0.0f;  // -1 … 1, up positive
    bool a = false;
    bool start = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
};

class GamepadMapper {
public:
    static constexpr float kDeadZone = 0.2f;

    // Reports what changed since the last state to the input.
    void apply(const GamepadState& now, Input& input, bool mobile);
    // The pad is gone: keys it held go up, axes it held return to 0.
    void release(Input& input);
    // The stick's sideways deflection beyond the dead zone (-1 … 1), 0 at rest.
    float stickX() const { return stickActive_ ? shaped(last_.leftX) : 0.0f; }
    bool stickActive() const { return stickActive_; }

    // Dead zone removed, the rest stretched back to -1 … 1.
    static float shaped(float v);

private:
    GamepadState last_;
    bool stickActive_ = false;
    bool axesHeld_ = false;  // the axes carry the stick's values
};

inline constexpr float kKeyTiltG = 0.4f;
inline constexpr float kStickTiltG = 0.6f;

// Device acceleration (in g) of a phone lying face up, tilted sideways by `sideways` g.
Vec3 tiltAcceleration(float sideways);
// The phone-scheme tilt from the held keys, or from the stick when it is used.
Vec3 mobileTilt(const Input& input, const GamepadMapper& pad);

}  // namespace hr
