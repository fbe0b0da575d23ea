// One frame of player input, as the game reads it: touches, the device
// acceleration, the two keyboard axes and the keys.
//
// The backend (the window, or the scenario runner) reports events as they
// happen; beginFrame() turns them into this frame's state before the engine
// runs the frame. Touch positions are screen pixels with y growing upward.
// Axes follow their keys at 3 units per second (snapping through 0 when the
// direction reverses), like a thumb on a stick; setAxis() overrides an axis
// with a fixed value until its keys change again.
//
// The backend also says which device the player last used (noteDevice), so
// the screens can show the controls and words of that device. Only the
// player's own devices report it: the autopilot presses keys without it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace hr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};       // pixels, y up
    Vec2 deltaPosition{0.0f};  // since the last frame
};

enum class Key { Space, Up, Down, Left, Right, W, A, S, D, Escape, Count };

// None until the player has used anything; Pointer is the mouse or a finger.
enum class InputDevice { None, Pointer, Keyboard, Gamepad };

class Input {
public:
    // --- What the game reads (valid for the current frame) ---------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec3 acceleration() const { return acceleration_; }  // in g
    // "Vertical" or "Horizontal", -1 … 1; 0 for any other name.
    float getAxis(std::string_view name) const;
    bool getKey(Key key) const { return held_[index(key)]; }
    bool getKeyDown(Key key) const { return down_[index(key)]; }
    bool getKeyUp(Key key) const { return up_[index(key)]; }
    InputDevice lastDevice() const { return device_; }

    // --- What the backend reports -----------------------------------------
    void keyEvent(Key key, bool pressed);
    void setAxis(std::string_view name, float value);
    // A touch event, shown from the next beginFrame() on.
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);
    void setAcceleration(Vec3 g) { acceleration_ = g; }
    // The player used this device; seen from the next beginFrame() on.
    void noteDevice(InputDevice device) { pendingDevice_ = device; }
    // Turns the reported events into this frame's state; realDt in seconds.
    void beginFrame(float realDt);
    // Forget everything held (focus lost): keys up, touches cancelled.
    void releaseAll();

    static bool keyFromName(std::string_view name, Key& out);

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    struct AxisState {
        float value = 0.0f;
        bool overridden = false;
    };
    float keyTarget(Key negative, Key negative2, Key positive, Key positive2) const;
    static void follow(AxisState& axis, float target, float dt);
    void applyTouchEvents();

    std::vector<Touch> touches_;
    std::vector<Touch> pendingTouches_;
    Vec3 acceleration_{0.0f, 0.0f, -1.0f};  // lying flat, screen up
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> up_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> pendingDown_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> pendingUp_{};
    AxisState vertical_, horizontal_;
    InputDevice device_ = InputDevice::None;
    InputDevice pendingDevice_ = InputDevice::None;
};

}  // namespace hr
