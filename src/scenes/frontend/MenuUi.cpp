/*
 * Provides the factory functions from which the front end's screens are composed. node creates a
 * UI-layer object with its rectangle, and the other builders add components and children to such
 * objects. Clicks are wired as Bindings, a component ref plus a handler name, made by call;
 * switchPanels attaches a PanelSwitch to the control and returns a binding to it. Child names such
 * as Label, Card and Box/CheckMark matter, since callers look them up.
 */
#include "scenes/frontend/MenuUi.h"

#include "frontend/FrontendContext.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Settings.h"
#include "scenes/frontend/PanelSwitch.h"

namespace hr::frontend::ui {

// Offsets count from the parent's middle: offset {0, 40} with size {600, 120} gives the corners
// {-300, -20} and {300, 100}.
Place centered(Vec2 offset, Vec2 size) {
    const Vec2 half = size * 0.5f;
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, offset - half, offset + half};
}

// Slots are 50 high on a pitch of 62, leaving gaps of 12. With top 230, index 1 is centred at y =
// 168.
Place columnSlot(int index, float x, float top) {
    constexpr float kPitch = 62.0f;
    return centered({x, top - kPitch * static_cast<float>(index)}, {300.0f, 50.0f});
}

std::string gameTitle(Engine& e) {
    std::string title = e.services().settings->getString(SettingKeys::title);
    return title.empty() ? std::string("Horse Ride") : title;
}

GameObject& node(Engine& e, const std::string& name, GameObject* parent, const Place& place) {
    GameObject& o = e.createObject(name, parent);
    o.setLayer(Layers::kUi);
    auto* rect = o.addComponent<UiRect>();
    rect->anchorMin = place.anchorMin;
    rect->anchorMax = place.anchorMax;
    rect->offsetMin = place.offsetMin;
    rect->offsetMax = place.offsetMax;
    return o;
}

Image& image(GameObject& o, Color color, const char* sprite) {
    auto* img = o.addComponent<Image>();
    img->color = color;
    img->sprite = sprite;
    return *img;
}

Image& backing(Engine& e, GameObject& o, Color color, const Place& place) {
    return image(node(e, "Backing", &o, place), color);
}

GameObject& dialog(Engine& e, const std::string& name, GameObject& canvas, Vec2 size) {
    GameObject& shade = node(e, name, &canvas, kWindow);
    image(shade, colors::kShade);
    GameObject& card = node(e, "Card", &shade, centered({0, 0}, size));
    image(card, colors::kPanel, "panel");
    // Returning the card puts the caller's content inside it; the shade, which is what callers
    // show and hide, is reached through card.parent().
    return card;
}

Text& label(Engine& e, const std::string& name, GameObject& parent, const Place& place,
            const std::string& text, float size) {
    GameObject& o = node(e, name, &parent, place);
    auto* t = o.addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return *t;
}

Binding call(Component& target, const char* handler, HandlerArg arg) {
    return Binding{target.ref<Component>(), handler, std::move(arg), false};
}

Button& button(Engine& e, const std::string& name, GameObject& parent, const Place& place,
               const std::string& caption, std::vector<Binding> onClick, Color color) {
    GameObject& o = node(e, name, &parent, place);
    image(o, color, "button");
    auto* b = o.addComponent<Button>();
    b->onClick = std::move(onClick);
    if (!caption.empty())
        label(e, "Label", o, kFull, caption, 24.0f);
    return *b;
}

Binding switchPanels(GameObject& control, std::initializer_list<GameObject*> show,
                     std::initializer_list<GameObject*> hide) {
    auto* s = control.addComponent<PanelSwitch>();
    // Null entries are dropped here and below, so a panel that does not exist is simply left out
    // of the switch.
    for (GameObject* o : show)
        if (o)
            s->show.push_back(o->ref());
    for (GameObject* o : hide)
        if (o)
            s->hide.push_back(o->ref());
    return call(*s, "Switch");
}

Toggle& toggle(Engine& e, const std::string& name, GameObject& parent, const Place& place,
               const std::string& caption, bool isOn) {
    GameObject& o = node(e, name, &parent, place);
    image(o, {0, 0, 0, 0});
    auto* t = o.addComponent<Toggle>();
    // Sets only the value. The mark made below is not tied to it here, so callers hand the mark to
    // whatever keeps it in step.
    t->isOn = isOn;
    GameObject& box = node(e, "Box", &o, {{0, 0.5f}, {0, 0.5f}, {0, -22}, {44, 22}});
    image(box, {0.95f, 0.95f, 0.95f, 1.0f}, "rounded");
    GameObject& mark = node(e, "CheckMark", &box, kFull);
    image(mark, {0.15f, 0.6f, 0.2f, 1.0f}, "check");
    // The caption starts 60 units in, past the 44-wide box and a gap of 16.
    Text& text = label(e, "Label", o, {{0, 0}, {1, 1}, {60, 0}, {0, 0}}, caption, 24.0f);
    text.align = Text::Align::Left;
    return *t;
}

}  // namespace hr::frontend::ui
