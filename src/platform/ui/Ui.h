// User-interface components: layout rectangles, text labels, images, buttons,
// toggles and held-pointer triggers. They hold state only; the desktop
// backend draws them and turns mouse and touch input into clicks.
//
// Layout: every UI object carries a UiRect placing it inside its parent's
// rectangle (the Canvas is the whole screen): anchors are fractions of the
// parent (0 … 1, y grows upward), offsets are pixels of the reference canvas
// (1280 × 720) added to the anchored corners, scaled with the window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"
#include "platform/ui/Picture.h"

namespace hr {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// A call of a registered handler that a control makes: target component,
// handler name and its fixed argument. A dynamic binding passes the control's
// own value (a toggle's isOn) instead.
struct Binding {
    Ref<Component> target;
    std::string handler;
    HandlerArg arg;
    bool dynamic = false;
    void invoke(const HandlerArg& value = {}) const;
};

class Canvas : public Component {
    HR_COMPONENT(Canvas)
public:
    static void describe(TypeBuilder<Canvas>&) {}
    int sortingOrder = 0;  // higher draws on top
};

class UiRect : public Component {
    HR_COMPONENT(UiRect)
public:
    static void describe(TypeBuilder<UiRect>&) {}
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 offsetMin{-50.0f, -20.0f};
    Vec2 offsetMax{50.0f, 20.0f};
    // Screen rectangle in reference-canvas pixels (x, y of the lower-left corner, width, height).
    Vec4 screenRect(Vec2 canvasSize = {1280.0f, 720.0f}) const;
};

class Text : public Component {
    HR_COMPONENT(Text)
public:
    static void describe(TypeBuilder<Text>& t) { t.field("text", &Text::text); }
    std::string text;
    float fontSize = 24.0f;  // reference-canvas pixels
    Color color{};
    enum class Align { Left, Center, Right } align = Align::Center;
};

class Image : public Component {
    HR_COMPONENT(Image)
public:
    static void describe(TypeBuilder<Image>& t) { t.field("fillAmount", &Image::fillAmount); }
    Color color{};
    float fillAmount = 1.0f;  // 0 … 1, horizontal fill from the left
    std::string sprite;       // a named picture the renderer knows, or empty for a flat panel
    // Run-time pixels drawn instead of the sprite while set (tinted by color,
    // cut by fillAmount). Shared: the renderer keeps its texture only while
    // someone still holds the picture.
    std::shared_ptr<const Picture> picture;
    bool raycastTarget = true;
};

class Button : public Component {
    HR_COMPONENT(Button)
public:
    static void describe(TypeBuilder<Button>& t) { t.field("interactable", &Button::interactable); }
    bool interactable = true;
    std::vector<Binding> onClick;
    // Runs the bindings when the button is active and interactable; false otherwise.
    bool click();
    bool bindsTo(std::string_view typeName, std::string_view handler) const;
};

class Toggle : public Component {
    HR_COMPONENT(Toggle)
public:
    static void describe(TypeBuilder<Toggle>& t) {
        t.field("isOn", &Toggle::isOn).field("interactable", &Toggle::interactable);
    }
    bool isOn = false;
    bool interactable = true;
    Ref<GameObject> graphic;  // the check mark, shown while on
    std::vector<Binding> onValueChanged;
    // Sets the value; bindings run when it changes (dynamic ones receive it).
    void setIsOn(bool value);
    bool bindsTo(std::string_view typeName, std::string_view handler) const;
};

// Calls bindings while a pointer presses and releases the object: the
// on-screen throttle, brake and turn controls that act while held.
class PointerTrigger : public Component {
    HR_COMPONENT(PointerTrigger)
public:
    static void describe(TypeBuilder<PointerTrigger>&) {}
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerUp;
    bool pressed = false;
    void pointerDown();
    void pointerUp();
};

}  // namespace hr
