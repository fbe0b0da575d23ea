/*
 * Assembles small interface pieces from the menu's building blocks, each hung under the object the
 * caller passes in and returned so that the caller can fill or wire it.
 */
#include "scenes/frontend/selection/SelectionUi.h"

namespace hr::frontend::selection {

using namespace ui;

namespace {
constexpr Color kCoin{1.0f, 0.8f, 0.2f, 1.0f};
}

Text& heading(Engine& e, GameObject& panel, const std::string& text) {
    return label(e, "Heading", panel, {{0, 1}, {1, 1}, {0, -150}, {0, -90}}, text, 44.0f);
}

GameObject& balanceLabel(Engine& e, GameObject& panel, const std::string& name) {
    // Both anchors sit on the panel's top right corner, so the offsets alone fix the size: 230
    // wide and 54 high.
    GameObject& box = node(e, name + "Box", &panel, {{1, 1}, {1, 1}, {-250, -150}, {-20, -96}});
    image(box, colors::kBar, "rounded");
    GameObject& coin = node(e, "Coin", &box, {{0, 0.5f}, {0, 0.5f}, {10, -18}, {46, 18}});
    image(coin, kCoin, "coin").raycastTarget = false;
    // Stretches with the box but starts 56 units in, ten past the coin's right edge at 46.
    Text& amount = label(e, name, box, {{0, 0}, {1, 1}, {56, 0}, {-10, 0}}, "", 30.0f);
    amount.align = Text::Align::Left;
    return amount.gameObject();
}

Text& coinAmount(Engine& e, GameObject& parent, const std::string& amount) {
    GameObject& coin = node(e, "Coin", &parent, {{0, 0.5f}, {0, 0.5f}, {0, -16}, {32, 16}});
    image(coin, kCoin, "coin").raycastTarget = false;
    Text& text = label(e, "Amount", parent, {{0, 0}, {1, 1}, {40, 0}, {0, 0}}, amount, 28.0f);
    text.align = Text::Align::Left;
    return text;
}

Button& arrow(Engine& e, GameObject& panel, const std::string& name, bool right, Binding onClick) {
    const Place place = right ? Place{{1, 0.5f}, {1, 0.5f}, {-140, -50}, {-40, 50}}
                              : Place{{0, 0.5f}, {0, 0.5f}, {40, -50}, {140, 50}};
    Button& b = button(e, name, panel, place, "", {std::move(onClick)});
    // The caption is empty because the button's own Image shows the arrow; the unchecked pointer
    // relies on button() having added one.
    b.gameObject().getComponent<Image>()->sprite = right ? "arrow_right" : "arrow_left";
    return b;
}

}  // namespace hr::frontend::selection
