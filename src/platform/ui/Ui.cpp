/*
 * Works out where UI objects sit on the screen and runs the bindings of buttons, toggles and
 * pointer triggers. A control checks and updates its own state first, then calls each binding from
 * a copy of its list, because a handler may change the list itself.
 */
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace hr {

void Binding::invoke(const HandlerArg& value) const {
    if (Component* c = target.get())
        c->callHandler(handler, dynamic ? value : arg);
}

// Climbs to the parent first and resolves against its rectangle; a parent without a UiRect counts
// as the whole canvas. The default anchors and offsets on a 1280 x 720 canvas give a corner at
// 590, 340 and a size of 100 x 40.
Vec4 UiRect::screenRect(Vec2 canvasSize) const {
    Vec2 pMin{0.0f}, pSize = canvasSize;
    if (GameObject* p = gameObject().parent())
        if (auto* pr = p->getComponent<UiRect>()) {
            Vec4 r = pr->screenRect(canvasSize);
            pMin = {r.x, r.y};
            pSize = {r.z, r.w};
        }
    Vec2 lo = pMin + anchorMin * pSize + offsetMin;
    Vec2 hi = pMin + anchorMax * pSize + offsetMax;
    return {lo.x, lo.y, std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)};
}

static bool anyBinding(const std::vector<Binding>& list, std::string_view typeName,
                       std::string_view handler) {
    return std::any_of(list.begin(), list.end(), [&](const Binding& b) {
        Component* c = b.target.get();
        return c && c->type().name() == typeName && b.handler == handler;
    });
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled())
        return false;
    // Copy: a handler may load a scene or rebuild this button's bindings.
    auto list = onClick;
    for (const Binding& b : list) b.invoke();
    return true;
}

bool Button::bindsTo(std::string_view typeName, std::string_view handler) const {
    return anyBinding(onClick, typeName, handler);
}

// The graphic is set even when the value is unchanged, which brings it into line with isOn.
void Toggle::setIsOn(bool value) {
    if (GameObject* g = graphic.get())
        g->setActive(value);
    if (isOn == value)
        return;
    isOn = value;
    auto list = onValueChanged;
    for (const Binding& b : list) b.invoke(HandlerArg{value});
}

bool Toggle::bindsTo(std::string_view typeName, std::string_view handler) const {
    return anyBinding(onValueChanged, typeName, handler);
}

void PointerTrigger::pointerDown() {
    pressed = true;
    auto list = onPointerDown;
    for (const Binding& b : list) b.invoke();
}

void PointerTrigger::pointerUp() {
    if (!pressed)
        return;
    pressed = false;
    auto list = onPointerUp;
    for (const Binding& b : list) b.invoke();
}

}  // namespace hr
