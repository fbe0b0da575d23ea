/*
 * Gathers key, touch and axis reports between frames and turns them into one frame's state in
 * beginFrame(). Key edges and touches wait in pending fields until then, while held_ changes at
 * once. Each axis then moves toward its held keys unless a scripted value overrides it.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace hr {

float Input::getAxis(std::string_view name) const {
    if (name == "Vertical")
        return vertical_.value;
    if (name == "Horizontal")
        return horizontal_.value;
    return 0.0f;
}

void Input::keyEvent(Key key, bool pressed) {
    if (key == Key::Count)
        return;
    // Only a change of state counts, so key repeat gives no second press. A press and release
    // between two frames sets both flags, and neither is lost.
    if (pressed && !held_[index(key)])
        pendingDown_[index(key)] = true;
    if (!pressed && held_[index(key)])
        pendingUp_[index(key)] = true;
    held_[index(key)] = pressed;
    // A key takes its axis back from a scripted value.
    if (key == Key::Up || key == Key::Down || key == Key::W || key == Key::S)
        vertical_.overridden = false;
    if (key == Key::Left || key == Key::Right || key == Key::A || key == Key::D)
        horizontal_.overridden = false;
}

void Input::setAxis(std::string_view name, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    // Comparisons with NaN are false, so the clamp lets it through.
    if (std::isnan(value))
        value = 0.0f;
    AxisState* a = name == "Vertical" ? &vertical_ : name == "Horizontal" ? &horizontal_ : nullptr;
    if (!a)
        return;
    a->value = value;
    a->overridden = true;
}

void Input::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    pendingTouches_.push_back(Touch{fingerId, phase, position, Vec2{0.0f}});
}

void Input::beginFrame(float realDt) {
    // Copying and then clearing makes each edge last exactly one frame.
    down_ = pendingDown_;
    up_ = pendingUp_;
    pendingDown_.fill(false);
    pendingUp_.fill(false);
    applyTouchEvents();
    if (pendingDevice_ != InputDevice::None)
        device_ = pendingDevice_;
    if (!vertical_.overridden)
        follow(vertical_, keyTarget(Key::Down, Key::S, Key::Up, Key::W), realDt);
    if (!horizontal_.overridden)
        follow(horizontal_, keyTarget(Key::Left, Key::A, Key::Right, Key::D), realDt);
}

// Each finger shows one phase a frame, so a touch that begins and ends
// between two frames is still seen beginning, then ending. Moves in a row
// merge into one; any other change of phase waits for the next frame.
void Input::applyTouchEvents() {
    std::vector<Touch> next;
    // Fingers that ended last frame drop out here; the rest count as still until an event says
    // otherwise.
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            next.push_back(Touch{t.fingerId, TouchPhase::Stationary, t.position, Vec2{0.0f}});

    std::vector<Touch> deferred;
    std::vector<int> seen;
    for (const Touch& e : pendingTouches_) {
        // Once one event of a finger waits, its later ones must wait too, or they would overtake
        // it.
        bool fingerDeferred = std::any_of(deferred.begin(), deferred.end(),
                                          [&](const Touch& d) { return d.fingerId == e.fingerId; });
        auto it = std::find_if(next.begin(), next.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        bool already = std::find(seen.begin(), seen.end(), e.fingerId) != seen.end();
        bool merges = already && it != next.end() && it->phase == TouchPhase::Moved &&
                      e.phase == TouchPhase::Moved;
        // Began, Moved and Ended arriving together therefore show over three frames, one each.
        if (fingerDeferred || (already && !merges)) {
            deferred.push_back(e);
            continue;
        }
        if (it == next.end()) {
            if (e.phase != TouchPhase::Began)
                continue;  // a finger we never saw begin
            next.push_back(Touch{e.fingerId, TouchPhase::Began, e.position, Vec2{0.0f}});
        } else {
            // From 10, moves to 15 and then 22 merge into one with delta 5 + 22 - 15 = 12.
            it->deltaPosition =
                (merges ? it->deltaPosition : Vec2{0.0f}) + e.position - it->position;
            it->position = e.position;
            // A second Began for a finger already down counts as a move.
            it->phase = e.phase == TouchPhase::Began ? TouchPhase::Moved : e.phase;
        }
        seen.push_back(e.fingerId);
    }
    // Deferred events go ahead of any reported later, which keeps each finger's order.
    pendingTouches_ = std::move(deferred);
    touches_ = std::move(next);
}

// Opposite keys cancel to 0, and two keys for the same direction count once.
float Input::keyTarget(Key negative, Key negative2, Key positive, Key positive2) const {
    float t = 0.0f;
    if (held_[index(positive)] || held_[index(positive2)])
        t += 1.0f;
    if (held_[index(negative)] || held_[index(negative2)])
        t -= 1.0f;
    return t;
}

void Input::follow(AxisState& axis, float target, float dt) {
    constexpr float kRate = 3.0f;  // units per second toward the key's target
    // At 0.6 with target -1 the axis drops to 0, then steps on in the same call: to -0.05 with dt
    // 1/60.
    if (target != 0.0f && axis.value * target < 0.0f)
        axis.value = 0.0f;  // snap on reversal
    float step = kRate * dt;
    // min and max stop the step at the target: 0.98 plus 0.05 ends at 1.
    if (axis.value < target)
        axis.value = std::min(target, axis.value + step);
    if (axis.value > target)
        axis.value = std::max(target, axis.value - step);
}

void Input::releaseAll() {
    for (std::size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) {
            held_[i] = false;
            // The release shows as a key up in the next frame. Axis values are left alone, so a
            // key-driven axis glides back to 0.
            pendingUp_[i] = true;
        }
    // Cancels join the event queue, so the game sees them after the next beginFrame().
    for (const Touch& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            pendingTouches_.push_back(
                Touch{t.fingerId, TouchPhase::Canceled, t.position, Vec2{0.0f}});
}

// Names must match exactly, in lower case; an unknown one leaves out untouched.
bool Input::keyFromName(std::string_view name, Key& out) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"space", Key::Space}, {"up", Key::Up},        {"down", Key::Down}, {"left", Key::Left},
        {"right", Key::Right}, {"w", Key::W},          {"a", Key::A},       {"s", Key::S},
        {"d", Key::D},         {"escape", Key::Escape}};
    for (const auto& [n, k] : kNames)
        if (n == name) {
            out = k;
            return true;
        }
    return false;
}

}  // namespace hr
