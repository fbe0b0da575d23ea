/*
 * Builds the free-coins panel as a window-wide shade with two pages on it, an introduction and a
 * shop. One InappMenuHandler sits on the shade, and the buttons of both pages reach it by handler
 * name. The pages are built first, then their refs are stored in the handler, and the root is
 * switched off last. The caller gets it hidden, with the introduction active and the shop inactive
 * beneath it.
 */
#include <string>

#include "frontend/InappMenuHandler.h"
#include "scenes/frontend/MenuUi.h"
#include "scenes/frontend/selection/SelectionPanels.h"
#include "scenes/frontend/selection/SelectionUi.h"

namespace hr::frontend::selection {

using namespace ui;

namespace {

// One of the coin page's offers: a card that is itself a button, with the
// reward and what it takes.
Button& offer(Engine& e, GameObject& page, const std::string& name, float x, int coins,
              const char* what, Binding onClick) {
    Button& card = button(e, name, page, centered({x, 20}, {240, 190}), "", {std::move(onClick)},
                          colors::kQuiet);
    // Anchors and offsets mix here: on the 240 by 190 card the box runs from x 48 to 216 and from
    // y 95 to 170, so the amount fills the upper half and the label below takes the lower one.
    GameObject& amount =
        node(e, "Reward", &card.gameObject(), {{0.2f, 0.5f}, {0.9f, 1}, {0, 0}, {0, -20}});
    coinAmount(e, amount, std::to_string(coins)).fontSize = 36.0f;
    label(e, "What", card.gameObject(), {{0, 0}, {1, 0.5f}, {10, 10}, {-10, 0}}, what, 22.0f);
    return card;
}

}  // namespace

GameObject& buildCoinRewardsPanel(const MenuAnchors& a) {
    Engine& e = a.engine;
    // The root is larger than the canvas, so its children are placed from its centre; anything
    // anchored to its edges would land outside the window.
    GameObject& root = node(e, "FreeCoinsPanel", &a.canvas, kWindow);
    image(root, colors::kShade);
    auto* coins = root.addComponent<InappMenuHandler>();

    GameObject& info = node(e, "InfoPannel", &root, centered({0, 0}, {640, 400}));
    image(info, colors::kPanel, "panel");
    label(e, "Heading", info, {{0, 1}, {1, 1}, {0, -80}, {0, -20}}, "Free coins", 44.0f);
    label(e, "Text", info, centered({0, 30}, {560, 120}),
          "Watch an ad or a short video\nand fill up your purse.", 28.0f);
    button(e, "GetCoins", info, centered({130, -120}, {220, 56}), "Get coins",
           {call(*coins, "OpenInapp")});
    // Closing leaves the panel ready to open on this page next time.
    Button& close = button(e, "Close", info, centered({-130, -120}, {220, 56}), "Close",
                           {call(*coins, "CancelInfo")}, colors::kQuiet);
    // Added after the button exists, because the PanelSwitch goes on the button's own object. It
    // hides the root and sets the introduction active again underneath it.
    close.onClick.push_back(switchPanels(close.gameObject(), {&info}, {&root}));

    GameObject& shop = node(e, "InappPannel", &root, centered({0, 0}, {820, 460}));
    image(shop, colors::kPanel, "panel");
    label(e, "Heading", shop, {{0, 1}, {1, 1}, {0, -80}, {0, -20}}, "Free coins", 44.0f);
    Button& ad = offer(e, shop, "admob_button", -270, InappMenuHandler::kAdCoins, "Watch an ad",
                       call(*coins, "get50coins"));
    // Calls the same handler as the card above it. The card's number comes from kAdCoins while
    // this caption is typed in, so a new amount has to be changed in both.
    Button& get = button(e, "admob_getBtn", shop, centered({-270, -120}, {200, 50}), "Get 50",
                         {call(*coins, "get50coins")});
    Button& video = offer(e, shop, "google_reward_button", 0, InappMenuHandler::kVideoCoins,
                          "Watch a video to the end", call(*coins, "get300coins"));
    GameObject& balance = node(e, "Balance", &shop, centered({270, 20}, {220, 60}));
    image(balance, colors::kBar, "rounded");
    label(e, "Caption", shop, centered({270, 80}, {220, 40}), "Your coins", 24.0f);
    // Filled in by each grant.
    Text& shown = coinAmount(e, balance, "-");
    button(e, "Back", shop, centered({0, -180}, {220, 56}), "Back", {call(*coins, "cancelinapp")},
           colors::kQuiet);
    shop.setActive(false);

    coins->InfoPannel = info.ref();
    coins->InappPannel = shop.ref();
    coins->coins = shown.ref<Text>();
    coins->admob_button = ad.ref<Button>();
    coins->admob_getBtn = get.ref<Button>();
    coins->google_reward_button = video.ref<Button>();
    root.setActive(false);
    return root;
}

}  // namespace hr::frontend::selection
