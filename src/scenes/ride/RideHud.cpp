/*
 * Builds the ride screen from code and connects it to a horse and a driver. buildRideHud creates
 * the canvas with its readouts, countdown, jump hint and two control groups, and returns
 * references to them in a RideHud. wireHorseToHud and wireControls then copy those references, so
 * they have to run after it. The controls are created without any action; wireControls later finds
 * them by name inside their group and binds them to UserInputs handlers, which are also given by
 * name.
 */
#include "scenes/ride/RideHud.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/ui/Ui.h"
#include "ride/ControlHints.h"
#include "ride/CustomHorseController.h"
#include "ride/UserInputs.h"
#include "scenes/ride/HeldControl.h"

namespace ride {

namespace {

constexpr float kTurnValue = 2.0f;  // as hard as the keyboard held fully to one side

// A rectangle inside its parent: anchors are fractions of the parent's size, offsets are distances
// from those anchors. Where both anchors are equal the offsets alone give the size, so kThrottle
// is 140 by 140; where they differ the rectangle stretches with the parent.
struct Place {
    hr::Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
};

// A null parent makes a root object, as for the canvas itself.
hr::GameObject& uiObject(hr::Engine& e, const char* name, hr::GameObject* parent, const Place& p) {
    hr::GameObject& o = e.createObject(name, parent);
    o.setLayer(hr::Layers::kUi);
    auto* rect = o.addComponent<hr::UiRect>();
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->offsetMin = p.offsetMin;
    rect->offsetMax = p.offsetMax;
    return o;
}

// Returns the component so that the caller can set more on it or take a reference, as the stamina
// bar does with its fill.
hr::Image& panel(hr::GameObject& o, hr::Color color, const char* sprite = "") {
    auto* image = o.addComponent<hr::Image>();
    image->color = color;
    image->sprite = sprite;
    return *image;
}

hr::Text& label(hr::GameObject& o, const char* text, float size, hr::Text::Align align) {
    auto* t = o.addComponent<hr::Text>();
    t->text = text;
    t->fontSize = size;
    t->align = align;
    return *t;
}

// A held control in a group: a tinted square with a caption, or with an
// icon where the caption names one ("arrow_left").
void heldControl(hr::Engine& e, hr::GameObject& group, const char* name, const char* caption,
                 const Place& p, const char* iconSprite = nullptr) {
    hr::GameObject& o = uiObject(e, name, &group, p);
    panel(o, {0.1f, 0.1f, 0.1f, 0.55f}, "rounded");
    // Left without actions here. triggerOf looks for this component when the controls are wired,
    // and a control without it would be passed over.
    o.addComponent<hr::PointerTrigger>();
    if (iconSprite) {
        // The icon takes the middle 40 percent of the control each way, 56 units on a 140-unit
        // square. With an icon the function returns early and the caption is not drawn.
        hr::GameObject& icon =
            uiObject(e, "Icon", &o, {{0.3f, 0.3f}, {0.7f, 0.7f}, {0, 0}, {0, 0}});
        panel(icon, {1, 1, 1, 0.9f}, iconSprite);
        return;
    }
    hr::GameObject& text = uiObject(e, "Label", &o, {{0, 0}, {1, 1}, {0, 0}, {0, 0}});
    label(text, caption, 22.0f, hr::Text::Align::Center);
}

// The corners of the reference canvas where the thumbs rest.
constexpr Place kThrottle{{1, 0}, {1, 0}, {-170, 30}, {-30, 170}};
// Wider than tall, 140 by 100, and 20 units away from the throttle: one ends at -190, the other
// begins at -170.
constexpr Place kBrake{{1, 0}, {1, 0}, {-330, 30}, {-190, 130}};
constexpr Place kTurnLeft{{0, 0}, {0, 0}, {30, 30}, {170, 170}};
constexpr Place kTurnRight{{0, 0}, {0, 0}, {190, 30}, {330, 170}};
// Anchored to opposite corners with no offsets, so it matches its parent's size whatever that is.
constexpr Place kFull{{0, 0}, {1, 1}, {0, 0}, {0, 0}};

// Both groups use the same names for their pedals. That works because the lookup goes through the
// group, so a control must stay directly tied to its own group.
hr::GameObject& controlGroup(hr::Engine& e, hr::GameObject& canvas, const char* name,
                             bool withTurns) {
    hr::GameObject& group = uiObject(e, name, &canvas, kFull);
    heldControl(e, group, "Throttle", "Run", kThrottle);
    heldControl(e, group, "Brake", "Brake", kBrake);
    if (withTurns) {
        heldControl(e, group, "TurnLeft", "<", kTurnLeft, "arrow_left");
        heldControl(e, group, "TurnRight", ">", kTurnRight, "arrow_right");
    }
    return group;
}

// The handler is named by a string, so the compiler will not notice when a UserInputs method is
// renamed; the names here have to be changed with it.
hr::Binding callOn(UserInputs& driver, const char* handler, hr::HandlerArg arg = {}) {
    return hr::Binding{driver.ref<hr::Component>(), handler, std::move(arg), false};
}

// Gives null when the group is gone, the child is missing or it has no trigger, and the callers
// then skip that control. The tilt group, for one, has no turn controls.
hr::PointerTrigger* triggerOf(const hr::Ref<hr::GameObject>& group, const char* name) {
    hr::GameObject* g = group.get();
    hr::GameObject* o = g ? g->findChild(name) : nullptr;
    return o ? o->getComponent<hr::PointerTrigger>() : nullptr;
}

void wirePedals(const hr::Ref<hr::GameObject>& group, UserInputs& driver) {
    if (hr::PointerTrigger* t = triggerOf(group, "Throttle")) {
        // Assigns whole lists instead of appending, so wiring a second time replaces the actions
        // and does not double them. Run passes 1 on press and 0 on release; the brake handlers are
        // bound without a value.
        t->onPointerDown = {callOn(driver, "button_hold", 1.0f)};
        t->onPointerUp = {callOn(driver, "button_release", 0.0f)};
    }
    if (hr::PointerTrigger* t = triggerOf(group, "Brake")) {
        t->onPointerDown = {callOn(driver, "button_hold_brake")};
        t->onPointerUp = {callOn(driver, "button_release_brake")};
    }
}

void wireTurn(const hr::Ref<hr::GameObject>& group, const char* name, float value,
              UserInputs& driver) {
    hr::PointerTrigger* t = triggerOf(group, name);
    if (!t)
        return;
    // Steering moves a fraction of the way per call: HeldControl calls it
    // once a frame while the control is down.
    t->onPointerUp = {callOn(driver, "Turn_Button_Release", 0.0f)};
    hr::GameObject& o = t->gameObject();
    // Reuses a HeldControl that is already there, since two of them on one control would steer
    // twice a frame.
    auto* held = o.getComponent<HeldControl>();
    if (!held)
        held = o.addComponent<HeldControl>();
    held->trigger = t->ref<hr::PointerTrigger>();
    // The sign gives the direction: -2 for left, 2 for right.
    held->whileHeld = {callOn(driver, "Turn_Button", value)};
}

}  // namespace

RideHud buildRideHud(hr::Engine& e, bool standInPausePanel) {
    RideHud hud;
    hr::GameObject& canvas = uiObject(e, "RideHud", nullptr, kFull);
    canvas.addComponent<hr::Canvas>()->sortingOrder = 1;
    hud.canvas = canvas.ref();

    hr::GameObject& staminaText =
        uiObject(e, "StaminaText", &canvas, {{0, 1}, {0, 1}, {30, -70}, {330, -30}});
    hud.staminaTxt =
        label(staminaText, "Stamina: 80%", 26.0f, hr::Text::Align::Left).ref<hr::Text>();
    hr::GameObject& bar =
        uiObject(e, "StaminaBar", &canvas, {{0, 1}, {0, 1}, {30, -100}, {330, -80}});
    hr::Image& fill = panel(bar, {0.95f, 0.75f, 0.15f, 1.0f});
    // Matches the "80%" in the text above; the two starting values belong together.
    fill.fillAmount = 0.8f;
    hud.staminaImg = fill.ref<hr::Image>();

    hr::GameObject& timer =
        uiObject(e, "StartTimerPanel", &canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-90, -90}, {90, 90}});
    panel(timer, {0.0f, 0.0f, 0.0f, 0.5f});
    hud.startTimerPanel = timer.ref();
    hr::GameObject& timerText = uiObject(e, "StartTimerLabel", &timer, kFull);
    hud.startTimerLabel = label(timerText, "3", 96.0f, hr::Text::Align::Center).ref<hr::Text>();
    // Hidden only after its label is built and both references are taken; the horse controller
    // gets the panel and the label through wireHorseToHud.
    timer.setActive(false);

    hr::GameObject& hint =
        uiObject(e, "TutorialJumpImg", &canvas, {{0.5f, 0}, {0.5f, 0}, {-200, 200}, {200, 290}});
    panel(hint, {0.08f, 0.08f, 0.1f, 0.72f}, "rounded");
    // Anchored to the hint's left edge over its full height: 60 wide, and 50 tall after 20 units
    // are taken off the hint's 90 at top and bottom. The label starts at 80, just clear of the
    // arrow's end at 76.
    panel(uiObject(e, "Arrow", &hint, {{0, 0}, {0, 1}, {16, 20}, {76, -20}}),
          {1.0f, 0.85f, 0.3f, 1.0f}, "arrow_up");
    hr::Text& hintText = label(uiObject(e, "Label", &hint, {{0, 0}, {1, 1}, {80, 0}, {-16, 0}}),
                               "Swipe up to jump", 28.0f, hr::Text::Align::Center);
    // On the canvas, not the hint: it must name the keys before the hint first shows.
    canvas.addComponent<ControlHints>()->jumpHint = hintText.ref<hr::Text>();
    hint.setActive(false);
    hud.tutorialJumpImg = hint.ref();

    // Both schemes are built and neither is switched off here; the driver receives both groups in
    // wireControls.
    hud.tiltButtons = controlGroup(e, canvas, "TiltButtons", false).ref();
    hud.buttonsBtn = controlGroup(e, canvas, "Buttons_Btn", true).ref();

    // The level run brings its own pause panel; this one keeps the horse's
    // reference satisfied when the course is ridden on its own.
    if (!standInPausePanel)
        return hud;
    hr::GameObject& pause = uiObject(e, "PausePanel", &canvas, kFull);
    panel(pause, {0, 0, 0, 0.6f});
    pause.setActive(false);
    hud.pausePanel = pause.ref();
    return hud;
}

// Copies five references and reads nothing else of the screen, which is why a partly filled
// RideHud will do. A panel put into the RideHud afterwards does not reach the horse.
void wireHorseToHud(CustomHorseController& horse, const RideHud& hud) {
    horse.startTimerPanel = hud.startTimerPanel;
    horse.startTimerLabel = hud.startTimerLabel;
    horse.pausePanel = hud.pausePanel;
    horse.staminaTxt = hud.staminaTxt;
    horse.staminaImg = hud.staminaImg;
}

// Pedals are wired in both groups so that they work under either scheme; turning is wired only
// where those controls exist.
void wireControls(const RideHud& hud, UserInputs& driver) {
    driver.TiltButtons = hud.tiltButtons;
    driver.Buttons_Btn = hud.buttonsBtn;
    driver.Tutorial_Jump_Img = hud.tutorialJumpImg;
    wirePedals(hud.tiltButtons, driver);
    wirePedals(hud.buttonsBtn, driver);
    wireTurn(hud.buttonsBtn, "TurnLeft", -kTurnValue, driver);
    wireTurn(hud.buttonsBtn, "TurnRight", kTurnValue, driver);
}

}  // namespace ride
