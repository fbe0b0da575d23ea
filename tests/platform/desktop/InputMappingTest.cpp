// Keyboard and gamepad rules, without a window.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cmath>

#include "platform/desktop/InputMapping.h"

namespace hr {
namespace {

TEST(KeyMapping, GameKeysAndNothingElse) {
    const std::pair<int, Key> mapped[] = {{SDLK_SPACE, Key::Space}, {SDLK_UP, Key::Up},
                                          {SDLK_DOWN, Key::Down},   {SDLK_LEFT, Key::Left},
                                          {SDLK_RIGHT, Key::Right}, {SDLK_w, Key::W},
                                          {SDLK_a, Key::A},         {SDLK_s, Key::S},
                                          {SDLK_d, Key::D},         {SDLK_ESCAPE, Key::Escape}};
    for (auto [code, key] : mapped) {
        ASSERT_TRUE(keyForSdlKeycode(code).has_value()) << code;
        EXPECT_EQ(*keyForSdlKeycode(code), key);
    }
    for (int code : {SDLK_F11, SDLK_RETURN, SDLK_q, SDLK_LALT})
        EXPECT_FALSE(keyForSdlKeycode(code).has_value()) << code;
}

void step(Input& input) {
    input.beginFrame(1.0f / 60.0f);
}

TEST(Gamepad, ButtonsPressAndReleaseTheirKeys) {
    Input input;
    GamepadMapper pad;
    GamepadState s;
    s.a = true;
    s.start = true;
    pad.apply(s, input, false);
    step(input);
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKeyDown(Key::Escape));
    pad.apply(s, input, false);  // held: no second press
    step(input);
    EXPECT_FALSE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKey(Key::Space));
    s.a = false;
    pad.apply(s, input, false);
    step(input);
    EXPECT_TRUE(input.getKeyUp(Key::Space));
    EXPECT_TRUE(input.getKey(Key::Escape));
}

TEST(Gamepad, StickDrivesTheAxesOutsideItsDeadZoneOnly) {
    Input input;
    GamepadMapper pad;
    GamepadState s;
    s.leftX = 0.1f;  // resting thumb
    pad.apply(s, input, false);
    step(input);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);

    s.leftX = 1.0f;
    s.leftY = -0.6f;
    pad.apply(s, input, false);
    step(input);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), GamepadMapper::shaped(-0.6f));
    EXPECT_LT(input.getAxis("Vertical"), -0.4f);

    // Back to rest, the axes return to 0 and the keyboard takes over again.
    pad.apply(GamepadState{}, input, false);
    step(input);
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    input.keyEvent(Key::Right, true);
    for (int i = 0; i < 30; ++i) {
        pad.apply(GamepadState{}, input, false);
        step(input);
    }
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
}

// The screens name the pad's buttons only once the pad is really used: a
// resting stick or an unplugged pad leaves the keyboard's words in place.
TEST(Gamepad, ItIsTheDeviceInUseOnlyWhenPressedOrSteered) {
    Input input;
    GamepadMapper pad;
    GamepadState rest;
    rest.leftX = 0.1f;
    pad.apply(rest, input, false);
    step(input);
    EXPECT_EQ(input.lastDevice(), InputDevice::None);

    input.noteDevice(InputDevice::Keyboard);
    step(input);
    GamepadState pressed;
    pressed.a = true;
    pad.apply(pressed, input, false);
    step(input);
    EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);

    input.noteDevice(InputDevice::Keyboard);
    pad.release(input);
    step(input);
    EXPECT_EQ(input.lastDevice(), InputDevice::Keyboard) << "letting go is no use of the pad";

    GamepadState steering;
    steering.leftX = -0.8f;
    pad.apply(steering, input, false);
    step(input);
    EXPECT_EQ(input.lastDevice(), InputDevice::Gamepad);
}

TEST(Gamepad, UnpluggingWhileSteeringLetsGoOfEverything) {
    Input input;
    GamepadMapper pad;
    GamepadState s;
    s.leftX = -1.0f;
    s.a = true;
    pad.apply(s, input, false);
    step(input);
    ASSERT_TRUE(input.getKey(Key::Space));
    ASSERT_LT(input.getAxis("Horizontal"), -0.9f);
    pad.release(input);
    step(input);
    EXPECT_FALSE(input.getKey(Key::Space));
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    // Plugged in again with the button still down: pressed anew.
    pad.apply(s, input, false);
    step(input);
    EXPECT_TRUE(input.getKeyDown(Key::Space));
}

TEST(PhoneTilt, KeysOrStickTiltTheDevice) {
    Input input;
    GamepadMapper pad;
    EXPECT_EQ(mobileTilt(input, pad), Vec3(0, 0, -1));  // lying flat
    input.keyEvent(Key::Right, true);
    Vec3 right = mobileTilt(input, pad);
    EXPECT_FLOAT_EQ(right.x, kKeyTiltG);
    EXPECT_NEAR(glm::length(right), 1.0f, 1e-5f);
    input.keyEvent(Key::A, true);  // left and right together cancel
    EXPECT_FLOAT_EQ(mobileTilt(input, pad).x, 0.0f);
    input.keyEvent(Key::Right, false);
    EXPECT_FLOAT_EQ(mobileTilt(input, pad).x, -kKeyTiltG);

    // On the phone scheme the stick tilts and leaves the axes alone.
    GamepadState s;
    s.leftX = 1.0f;
    pad.apply(s, input, true);
    EXPECT_FLOAT_EQ(mobileTilt(input, pad).x, kStickTiltG);
    step(input);
    // The axis only drifts after the held A key, as it would without a pad.
    EXPECT_NEAR(input.getAxis("Horizontal"), -3.0f / 60.0f, 1e-5f);
}

TEST(PhoneTilt, TiltStaysAUnitVectorEvenWhenOverdriven) {
    for (float s : {-3.0f, -1.0f, -0.4f, 0.0f, 0.7f, 1.0f, 2.0f}) {
        Vec3 g = tiltAcceleration(s);
        EXPECT_NEAR(glm::length(g), 1.0f, 1e-5f) << s;
        EXPECT_LE(std::abs(g.x), 1.0f);
    }
    EXPECT_EQ(GamepadMapper::shaped(std::nanf("")), 0.0f);
}

}  // namespace
}  // namespace hr
