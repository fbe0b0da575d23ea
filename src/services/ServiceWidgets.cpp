/*
 * Builds the update notice and the native ad slot from engine objects and wires their buttons to
 * component handlers. Each widget has a build function that creates the objects and an attach
 * function that adds the behaviour, so attaching also works on objects made elsewhere. Buttons are
 * bound by handler name, and those names have to match what the target component registers.
 */
#include "services/ServiceWidgets.h"

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/ui/Ui.h"
#include "services/CheckForUpdate.h"
#include "services/brivex/NativeAd.h"

namespace hr {

namespace {

constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kCard{0.13f, 0.18f, 0.26f, 0.94f};
constexpr Color kYes{0.86f, 0.55f, 0.18f, 1.0f};
constexpr Color kLater{0.32f, 0.38f, 0.48f, 1.0f};

// A UI object whose rectangle is `size` pixels around `offset` from the
// parent's centre; a zero size fills the parent.
GameObject& node(Engine& engine, std::string name, GameObject& parent, Vec2 offset, Vec2 size) {
    GameObject& o = engine.createObject(std::move(name), &parent);
    o.setLayer(Layers::kUi);
    auto* rect = o.addComponent<UiRect>();
    if (size == Vec2(0.0f)) {
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->offsetMin = rect->offsetMax = {0.0f, 0.0f};
    } else {
        // For example, the "Yes" button at offset (130, -90) with size 220 by 56 spans x 20 to 240
        // and y -118 to -62. "Later" mirrors it from -240 to -20, which leaves 40 pixels between
        // them.
        rect->offsetMin = offset - size * 0.5f;
        rect->offsetMax = offset + size * 0.5f;
    }
    return o;
}

Image& image(GameObject& o, Color color, const char* sprite) {
    auto* img = o.addComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    return *img;
}

void button(Engine& engine, const char* name, GameObject& parent, Vec2 offset, const char* caption,
            Color color) {
    GameObject& o = node(engine, name, parent, offset, {220.0f, 56.0f});
    image(o, color, "button");
    o.addComponent<Button>();
    // Zero size makes the label fill the button, so the caption follows the button's rectangle.
    GameObject& label = node(engine, "Label", o, {}, {});
    label.addComponent<Text>()->text = caption;
}

// Searches depth first: a child's own name is tested before its descendants, and the first match
// wins when names repeat. The root itself is never compared.
GameObject* findBelow(GameObject& root, std::string_view name) {
    for (GameObject* child : root.children()) {
        if (child->name() == name)
            return child;
        if (GameObject* hit = findBelow(*child, name))
            return hit;
    }
    return nullptr;
}

void bindButton(GameObject& panel, std::string_view name, CheckForUpdate& target,
                const char* handler) {
    GameObject* o = findBelow(panel, name);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    // A missing object or one without a Button is skipped silently, leaving that action unbound.
    // The binding is appended, so handlers already on the button stay.
    if (b)
        b->onClick.push_back(Binding{target.ref<Component>(), handler, {}, false});
}

}  // namespace

CheckForUpdate& buildUpdateNotice(Engine& engine, GameObject& canvas) {
    GameObject& panel = node(engine, "VersionUpdatePanel", canvas, {}, {});
    image(panel, kShade, "");
    GameObject& card = node(engine, "Card", panel, {}, {600.0f, 320.0f});
    image(card, kCard, "panel");
    GameObject& message = node(engine, "Text", card, {0.0f, 50.0f}, {540.0f, 120.0f});
    auto* text = message.addComponent<Text>();
    text->text = "A new version of the game is available.";
    text->fontSize = 30.0f;
    button(engine, "Yes", card, {130.0f, -90.0f}, "Update", kYes);
    button(engine, "Later", card, {-130.0f, -90.0f}, "Later", kLater);
    panel.setActive(false);
    // The checker is attached under the canvas, beside the panel and not inside it, so hiding the
    // panel doesn't deactivate the component that has to show it later.
    return attachUpdateNotice(engine, canvas, panel);
}

// Expects objects named "Yes" and "Later" at any depth below the panel. The names matter, not the
// captions: the built "Yes" button reads "Update". The panel's active state is left as it was.
CheckForUpdate& attachUpdateNotice(Engine& engine, GameObject& parent, GameObject& panel) {
    GameObject& host = engine.createObject("CheckForUpdate", &parent);
    auto* checker = host.addComponent<CheckForUpdate>();
    checker->VersionUpdatePanel = panel.ref();
    bindButton(panel, "Yes", *checker, "CheckVersionYes");
    bindButton(panel, "Later", *checker, "CheckVersionLater");
    return *checker;
}

Brivex::NativeAd& buildNativeAdWidget(Engine& engine, GameObject& parent,
                                      Brivex::PlacementID placement) {
    return attachNativeAd(node(engine, "NativeAd", parent, {}, {420.0f, 180.0f}), placement);
}

// An Image or Button already on the slot is reused, so a prepared slot keeps its look and its
// click handlers. The ad component and its click binding are added on every call, so call this
// once per slot.
Brivex::NativeAd& attachNativeAd(GameObject& slot, Brivex::PlacementID placement) {
    // The widget takes the image that is on its object when it wakes.
    if (!slot.getComponent<Image>())
        image(slot, Color{}, "");
    auto* ad = slot.addComponent<Brivex::NativeAd>(placement);
    // Set here too, so the reference is there while the widget's panel is hidden.
    ad->icon = slot.getComponent<Image>()->ref<Image>();
    if (!slot.getComponent<Button>())
        slot.addComponent<Button>();
    slot.getComponent<Button>()->onClick.push_back(
        Binding{ad->ref<Component>(), "OnPointerClick", {}, false});
    return *ad;
}

}  // namespace hr
