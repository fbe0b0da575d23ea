/*
 * Turns one pointer's presses, moves and releases into touches for the game, clicks on its
 * controls, or actions on the top overlay. A press decides who gets the gesture: with an overlay
 * up it goes to that overlay alone, otherwise to both the touch input and the control under the
 * pointer. The press is remembered until release or cancel, and a click needs the release to land
 * on what was pressed. Actions that may change the interface are followed by invalidate.
 */
#include "platform/desktop/PointerRouter.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace hr {

PointerRouter::PointerRouter(Engine& engine, Input& input, Clipboard clipboard, int fingerId)
    : engine_(engine), input_(input), clipboard_(std::move(clipboard)), fingerId_(fingerId) {}

// Rebuilds only when marked dirty, so several hit tests in a row share one tree.
const UiTree& PointerRouter::tree() {
    if (treeDirty_) {
        tree_.rebuild(engine_);
        treeDirty_ = false;
    }
    return tree_;
}

OverlayControl PointerRouter::overlayControlUnder(Vec2 window) const {
    if (!overlayUp())
        return OverlayControl::None;
    return overlayControlAt(overlays_->overlays[topOverlay()], toReference(window));
}

// Clears what an earlier press left before it decides anew, so a stale target cannot be clicked by
// this gesture's release.
void PointerRouter::press(Vec2 window) {
    pointer_ = window;
    buttonDown_ = true;
    pressed_.reset();
    pressedOverlayControl_ = OverlayControl::None;
    if (overlayUp()) {
        // The index is kept so that a release over a different overlay, opened or uncovered
        // meanwhile, does not count.
        pressedOverlay_ = topOverlay();
        pressedOverlayControl_ = overlayControlUnder(window);
        return;
    }
    input_.touchEvent(fingerId_, TouchPhase::Began, window);
    input_.noteDevice(InputDevice::Pointer);
    touching_ = true;
    Component* control = tree().controlAt(toReference(window));
    if (!control)
        return;
    pressed_ = control->ref();
    hovered_ = pressed_;
    // A trigger acts at once on the press, while buttons and toggles wait for the release.
    if (auto* trigger = dynamic_cast<PointerTrigger*>(control)) {
        trigger->pointerDown();
        invalidate();
    }
}

// Compares with the topmost control at that point, so a pressed control that has since been
// covered counts as left.
bool PointerRouter::overPressedControl(Vec2 window) {
    Component* pressed = pressed_.get();
    return pressed && tree().controlAt(toReference(window)) == pressed;
}

// Does nothing for other kinds of control, which keep their press. The press is cleared before
// pointerUp runs, so a callback that leads back here cannot end the same press twice.
void PointerRouter::releaseTrigger() {
    if (auto* trigger = dynamic_cast<PointerTrigger*>(pressed_.get())) {
        pressed_.reset();
        trigger->pointerUp();
        invalidate();
    }
}

void PointerRouter::move(Vec2 window) {
    pointer_ = window;
    if (touching_)
        input_.touchEvent(fingerId_, TouchPhase::Moved, window);
    if (!overlayUp()) {
        Component* under = tree().controlAt(toReference(window));
        hovered_ = under ? under->ref() : Ref<Component>();
    }
    // Dragging off ends a trigger's press for good; a button stays pressed and still clicks if the
    // pointer returns before the release.
    if (buttonDown_ && pressed_ && !overPressedControl(window))
        releaseTrigger();
}

void PointerRouter::release(Vec2 window) {
    pointer_ = window;
    // A release without a press, such as one after cancel, has nothing to finish.
    if (!buttonDown_)
        return;
    buttonDown_ = false;
    // Sent even if an overlay has opened since the press, so that a touch the game saw begin also
    // ends.
    if (touching_) {
        input_.touchEvent(fingerId_, TouchPhase::Ended, window);
        touching_ = false;
    }
    OverlayControl overlayPressed = pressedOverlayControl_;
    pressedOverlayControl_ = OverlayControl::None;
    if (overlayPressed != OverlayControl::None) {
        if (overlayUp() && pressedOverlay_ == topOverlay() &&
            overlayControlUnder(window) == overlayPressed)
            runOverlayAction(overlayPressed);
        return;
    }
    if (!pressed_)
        return;
    // A trigger is let go wherever the pointer is, even under an overlay, because its pointerDown
    // has already run.
    if (dynamic_cast<PointerTrigger*>(pressed_.get())) {
        releaseTrigger();
        return;
    }
    // A panel that opened since the press (an overlay) takes the release.
    bool over = !overlayUp() && overPressedControl(window);
    // Fetched before the press is cleared. Past the check below it cannot be null, since over is
    // true only for a control that still exists.
    Component* control = pressed_.get();
    pressed_.reset();
    if (!over)
        return;
    if (auto* button = dynamic_cast<Button*>(control)) {
        button->click();
    } else if (auto* toggle = dynamic_cast<Toggle*>(control)) {
        toggle->setIsOn(!toggle->isOn);
    }
    invalidate();
}

// Ends the gesture without a click: the touch is cancelled at the last known position and a held
// trigger gets its pointerUp. releaseTrigger reads pressed_, so the reset has to follow it.
void PointerRouter::cancel() {
    buttonDown_ = false;
    pressedOverlayControl_ = OverlayControl::None;
    hovered_.reset();
    if (touching_) {
        input_.touchEvent(fingerId_, TouchPhase::Canceled, pointer_);
        touching_ = false;
    }
    releaseTrigger();
    pressed_.reset();
}

// Needs an overlay to be up, which release checks first. The text reaches the clipboard before
// onCopied is told of it.
void PointerRouter::runOverlayAction(OverlayControl control) {
    const Overlay& o = overlays_->overlays[topOverlay()];
    // Copies: a callback may change the model these live in.
    if (control == OverlayControl::Close) {
        if (!o.closable || !o.onClose)
            return;
        auto onClose = o.onClose;
        onClose();
    } else if (control == OverlayControl::Copy) {
        auto onCopied = o.onCopied;
        if (clipboard_)
            clipboard_(o.text);
        if (onCopied)
            onCopied();
    }
    invalidate();
}

// Being disabled outranks everything, and under an overlay no control shows hover or press.
ControlLook PointerRouter::lookOf(const Component& control) const {
    if (!controlInteractable(control))
        return ControlLook::Disabled;
    if (overlayUp())
        return ControlLook::Normal;
    // Dragged off, a pressed button shows it would not click.
    if (buttonDown_ && pressed_.get() == &control && hovered_.get() == &control)
        return ControlLook::Pressed;
    if (!buttonDown_ && hovered_.get() == &control)
        return ControlLook::Hover;
    return ControlLook::Normal;
}

// A close control that is not closable looks disabled on lower overlays too; hover and press
// appear only on the top one.
ControlLook PointerRouter::overlayLook(std::size_t overlayIndex, OverlayControl control) const {
    if (!overlays_ || overlayIndex >= overlays_->overlays.size())
        return ControlLook::Normal;
    const Overlay& o = overlays_->overlays[overlayIndex];
    if (control == OverlayControl::Close && !o.closable)
        return ControlLook::Disabled;
    if (overlayIndex != topOverlay())
        return ControlLook::Normal;
    if (buttonDown_ && pressedOverlayControl_ == control && pressedOverlay_ == overlayIndex)
        return ControlLook::Pressed;
    if (!buttonDown_ && overlayControlUnder(pointer_) == control)
        return ControlLook::Hover;
    return ControlLook::Normal;
}

}  // namespace hr
