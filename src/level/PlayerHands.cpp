#include "level/PlayerHands.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "ride/UserInputs.h"

namespace hr {

namespace {

constexpr float kTurnDeadband = 0.15f;  // of a full turn: steady enough to let go
constexpr float kTiltPerTurn = 0.4f;    // g of sideways tilt that steers like a full turn axis
constexpr float kSwipeRise = 160.0f;    // pixels, well past the swipe threshold
constexpr int kSwipeFinger = 7;

bool bindsTo(const std::vector<Binding>& bindings, std::string_view handler) {
    return std::any_of(bindings.begin(), bindings.end(),
                       [&](const Binding& b) { return b.handler == handler; });
}

float screenX(const PointerTrigger& control) {
    const auto* rect = control.gameObject().getComponent<UiRect>();
    return rect ? rect->screenRect().x : 0.0f;
}

}  // namespace

int PlayerHands::jumpLatencyFrames(const UserInputs& driver) {
    // A key goes down the frame after it is reported; a swipe needs its start
    // and its end seen, a frame apart.
    return driver.isMobile ? 2 : 1;
}

void PlayerHands::apply(Engine& engine, UserInputs& driver, const Intent& intent) {
    if (driver.isMobile) {
        touchScreen(engine, driver, intent);
    } else {
        keyboard(engine, intent);
    }
}

void PlayerHands::keyboard(Engine& engine, const Intent& intent) {
    Input* input = engine.services().input;
    if (spaceDown_) {
        input->keyEvent(Key::Space, false);
        spaceDown_ = false;
    }
    input->setAxis("Vertical", intent.throttle ? 1.0f : 0.0f);
    input->setAxis("Horizontal", std::clamp(intent.turn, -1.0f, 1.0f));
    if (intent.jump) {
        input->keyEvent(Key::Space, true);
        spaceDown_ = true;
    }
}

void PlayerHands::touchScreen(Engine& engine, UserInputs& driver, const Intent& intent) {
    findControls(driver);
    hold(throttle_, intent.throttle);
    if (driver.useAccelerometer) {
        engine.services().input->setAcceleration(
            {kTiltPerTurn * std::clamp(intent.turn, -1.0f, 1.0f), 0.0f, -1.0f});
    } else {
        hold(left_, intent.turn < -kTurnDeadband);
        hold(right_, intent.turn > kTurnDeadband);
    }
    if (swiping_) {
        swipe(engine, false);
    } else if (intent.jump) {
        swipe(engine, true);
    }
}

// The controls of the scheme on show: the throttle by what it calls, the two
// turn controls by their places on the screen, left to right.
void PlayerHands::findControls(UserInputs& driver) {
    GameObject* group =
        driver.useAccelerometer ? driver.TiltButtons.get() : driver.Buttons_Btn.get();
    if (!group || (throttle_ && throttle_->gameObject().isChildOf(*group)))
        return;
    throttle_ = left_ = right_ = {};
    std::vector<PointerTrigger*> turns;
    for (PointerTrigger* control : group->getComponentsInChildren<PointerTrigger>(true)) {
        if (bindsTo(control->onPointerDown, "button_hold"))
            throttle_ = control->ref<PointerTrigger>();
        else if (bindsTo(control->onPointerUp, "Turn_Button_Release"))
            turns.push_back(control);
    }
    std::sort(turns.begin(), turns.end(), [](const PointerTrigger* a, const PointerTrigger* b) {
        return screenX(*a) < screenX(*b);
    });
    if (turns.size() >= 2) {
        left_ = turns.front()->ref<PointerTrigger>();
        right_ = turns.back()->ref<PointerTrigger>();
    }
}

void PlayerHands::hold(const Ref<PointerTrigger>& control, bool down) {
    PointerTrigger* c = control.get();
    if (!c || c->pressed == down)
        return;
    if (down) {
        c->pointerDown();
    } else {
        c->pointerUp();
    }
}

// An upward swipe over the middle of the screen, where the swipe area lies in
// front of the camera: the finger goes down this frame and up the next.
void PlayerHands::swipe(Engine& engine, bool start) {
    Input* input = engine.services().input;
    const AppInfo& app = engine.app();
    const Vec2 from{0.5f * static_cast<float>(app.screenWidth),
                    0.45f * static_cast<float>(app.screenHeight)};
    if (start) {
        input->touchEvent(kSwipeFinger, TouchPhase::Began, from);
    } else {
        input->touchEvent(kSwipeFinger, TouchPhase::Ended, from + Vec2{0.0f, kSwipeRise});
    }
    swiping_ = start;
}

void PlayerHands::release(Engine& engine) {
    hold(throttle_, false);
    hold(left_, false);
    hold(right_, false);
    Input* input = engine.services().input;
    input->setAxis("Vertical", 0.0f);
    input->setAxis("Horizontal", 0.0f);
    if (spaceDown_)
        input->keyEvent(Key::Space, false);
    if (swiping_)
        swipe(engine, false);
    spaceDown_ = false;
}

}  // namespace hr
