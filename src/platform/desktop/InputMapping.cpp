/*
 * Translates SDL key codes and gamepad snapshots into the game's Input, and derives a phone's tilt
 * from stick or keys. apply() compares each snapshot with the previous one and sends only the
 * differences, then keeps the snapshot; mobileTilt() reads the stick from that kept state, so it
 * reflects the latest apply().
 */
#include "platform/desktop/InputMapping.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

namespace hr {

std::optional<Key> keyForSdlKeycode(int code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_ESCAPE:
            return Key::Escape;
        default:
            return std::nullopt;
    }
}

float GamepadMapper::shaped(float v) {
    if (!std::isfinite(v))
        return 0.0f;
    float m = std::abs(v);
    if (m <= kDeadZone)
        return 0.0f;
    // A deflection of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5. Output starts from 0
    // at the dead zone's edge, so there is no jump.
    return std::copysign(std::min(1.0f, (m - kDeadZone) / (1.0f - kDeadZone)), v);
}

void GamepadMapper::apply(const GamepadState& now, Input& input, bool mobile) {
    bool used = false;
    auto key = [&](bool was, bool is, Key k) {
        if (was != is) {
            input.keyEvent(k, is);
            used = used || is;  // letting go (or unplugging) is no use of the pad
        }
    };
    key(last_.a, now.a, Key::Space);
    key(last_.start, now.start, Key::Escape);
    key(last_.dpadUp, now.dpadUp, Key::Up);
    key(last_.dpadDown, now.dpadDown, Key::Down);
    key(last_.dpadLeft, now.dpadLeft, Key::Left);
    key(last_.dpadRight, now.dpadRight, Key::Right);

    float x = shaped(now.leftX), y = shaped(now.leftY);
    stickActive_ = x != 0.0f || y != 0.0f;
    // On the phone scheme the stick is a tilt, read each frame through mobileTilt().
    bool drive = stickActive_ && !mobile;
    // Shaped values are compared, so jitter inside the dead zone of one axis sends nothing.
    if (drive && (!axesHeld_ || x != shaped(last_.leftX) || y != shaped(last_.leftY))) {
        input.setAxis("Horizontal", x);
        input.setAxis("Vertical", y);
    } else if (!drive && axesHeld_) {
        // Sent once, when the stick comes to rest or the scheme turns mobile; after that axesHeld_
        // is false and the axes are left alone.
        input.setAxis("Horizontal", 0.0f);
        input.setAxis("Vertical", 0.0f);
    }
    axesHeld_ = drive;
    // Must follow the comparisons above, which need the previous snapshot.
    last_ = now;
    if (used || stickActive_)
        input.noteDevice(InputDevice::Gamepad);
}

void GamepadMapper::release(Input& input) {
    apply(GamepadState{}, input, false);
}

Vec3 tiltAcceleration(float sideways) {
    float s = std::clamp(sideways, -1.0f, 1.0f);
    // Keeps the vector at length 1: 0.4 sideways leaves about -0.917 for z. The clamp stops the
    // root from going negative.
    return {s, 0.0f, -std::sqrt(1.0f - s * s)};
}

Vec3 mobileTilt(const Input& input, const GamepadMapper& pad) {
    if (pad.stickActive())
        return tiltAcceleration(pad.stickX() * kStickTiltG);
    // Opposite directions held together cancel to 0, while two keys for the same side count once.
    float keys = 0.0f;
    if (input.getKey(Key::Right) || input.getKey(Key::D))
        keys += 1.0f;
    if (input.getKey(Key::Left) || input.getKey(Key::A))
        keys -= 1.0f;
    return tiltAcceleration(keys * kKeyTiltG);
}

}  // namespace hr
