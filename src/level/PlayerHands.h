// What the autopilot's hands do with what it wants this frame: the keys a
// player at the keyboard presses, or the on-screen controls, the tilt and the
// upward swipe a player on the phone uses. Only the player's driver
// (UserInputs) reads any of it; the horse is never touched.
#pragma once

#include "platform/engine/Ref.h"

class UserInputs;

namespace hr {

class Engine;
class PointerTrigger;

struct Intent {
    bool throttle = false;
    float turn = 0.0f;  // -1 (hard left) … 1 (hard right)
    bool jump = false;
};

class PlayerHands {
public:
    // Frames from a jump asked for to the driver seeing it.
    static int jumpLatencyFrames(const UserInputs& driver);

    void apply(Engine& engine, UserInputs& driver, const Intent& intent);
    // Lets go of everything held.
    void release(Engine& engine);

private:
    void keyboard(Engine& engine, const Intent& intent);
    void touchScreen(Engine& engine, UserInputs& driver, const Intent& intent);
    void findControls(UserInputs& driver);
    void hold(const Ref<PointerTrigger>& control, bool down);
    void swipe(Engine& engine, bool start);

    bool spaceDown_ = false;
    bool swiping_ = false;
    Ref<PointerTrigger> throttle_, left_, right_;
};

}  // namespace hr
