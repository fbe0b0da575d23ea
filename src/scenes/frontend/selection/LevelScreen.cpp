/*
 * Builds the level selection: three panels stacked on one screen, one active at a time, plus a
 * separate notice for too few coins. Clicks on tabs, locks, Play and Unlock go to
 * LevelSelectionUIController, which holds a ref to the newlevelselection beside it; that one holds
 * the refs to the locks, the buttons and the score. Each panel has its own copy of the tab row.
 * The screen and the notice are both returned hidden, and the caller must have built the rider
 * screen and the loading panel before.
 */
#include <array>
#include <string>

#include "frontend/LevelSelectionUIController.h"
#include "frontend/newlevelselection.h"
#include "scenes/frontend/MenuUi.h"
#include "scenes/frontend/selection/SelectionPanels.h"
#include "scenes/frontend/selection/SelectionUi.h"

namespace hr::frontend::selection {

using namespace ui;

namespace {

struct LevelLook {
    const char* name;
    const char* story;
    Color picture;
};

// Indexed 0 to 2 by the tab row and the panel builder, in the order of the level numbers.
constexpr std::array<LevelLook, 3> kLevels = {{
    {"Meadow", "An easy ride across open grass.", {0.35f, 0.6f, 0.25f, 1.0f}},
    {"Forest", "Tight turns between the trees.", {0.15f, 0.38f, 0.2f, 1.0f}},
    {"Canyon", "Fast and rocky, with high hurdles.", {0.7f, 0.42f, 0.22f, 1.0f}},
}};

constexpr Color kLock{0.15f, 0.15f, 0.2f, 0.92f};

// What one level panel's builder fills in.
struct LevelPanel {
    // Plain pointers, used just while the screen is wired up; what the components keep are refs
    // made from them.
    GameObject* root = nullptr;
    GameObject* level2Buy = nullptr;  // the lock over this panel's level 2 tab
    GameObject* level3Buy = nullptr;
};

// The row of the three levels at the top of every panel; a locked level's
// tab carries the buy button that unlocks it.
void buildTabs(Engine& e, GameObject& panel, LevelSelectionUIController& ui, LevelPanel& out,
               int shown) {
    // Handlers are bound by name, so these strings must match the controller's spelling, including
    // the case of each letter.
    static const char* const kTabClicks[] = {"level1PanelClick", "level2PanelClick",
                                             "level3PanelClick"};
    for (int i = 0; i < 3; ++i) {
        // Centres at -300, 0 and 300; with tabs 260 wide that leaves gaps of 40. The tab of the
        // panel being built gets the bright colour here, so changing panels also moves the
        // highlight and no tab needs recolouring.
        const float x = -300.0f + 300.0f * static_cast<float>(i);
        Button& tab =
            button(e, "Level" + std::to_string(i + 1) + "Tab", panel, centered({x, 170}, {260, 90}),
                   kLevels[i].name, {call(ui, kTabClicks[i])},
                   i == shown ? colors::kButton : colors::kQuiet);
        // Level 1 has no price and no lock.
        if (i == 0)
            continue;
        const int price =
            i == 1 ? newlevelselection::kLevel2Price : newlevelselection::kLevel3Price;
        // A strip 34 high hanging from the tab's lower edge. The tab ends at y 125, so the strip
        // covers 91 to 125 and stops just above the picture, whose top is at 90. The caption stays
        // empty because the price is drawn on it.
        Button& lock =
            button(e, "Level" + std::to_string(i + 1) + "BuyBtn", tab.gameObject(),
                   {{0, 0}, {1, 0}, {0, -34}, {0, 0}}, "",
                   {call(ui, i == 1 ? "Level2LockedClick" : "level3LockedClick")}, kLock);
        coinAmount(e, lock.gameObject(), std::to_string(price));
        (i == 1 ? out.level2Buy : out.level3Buy) = &lock.gameObject();
    }
}

LevelPanel buildLevelPanel(Engine& e, GameObject& screen, LevelSelectionUIController& ui,
                           int index) {
    LevelPanel out;
    GameObject& panel = node(e, "Level" + std::to_string(index + 1) + "Panel", &screen, kFull);
    buildTabs(e, panel, ui, out, index);
    const LevelLook& look = kLevels[static_cast<std::size_t>(index)];
    GameObject& picture = node(e, "Picture", &panel, centered({0, -20}, {560, 220}));
    image(picture, look.picture, "panel");
    // The name takes the band from 10 to 70 pixels below the picture's top. The story starts at 80
    // and ends 20 above the bottom, which leaves it 120 of the 220 pixels.
    label(e, "Name", picture, {{0, 1}, {1, 1}, {0, -70}, {0, -10}}, look.name, 40.0f);
    label(e, "Story", picture, {{0, 0}, {1, 1}, {20, 20}, {-20, -80}}, look.story, 26.0f);
    out.root = &panel;
    return out;
}

}  // namespace

LevelScreen buildLevelSelection(const MenuAnchors& a, GameObject& loadingPanel,
                                GameObject& riderScreen) {
    Engine& e = a.engine;
    // Below the menu's top bar, so its buttons stay in reach.
    GameObject& screen =
        node(e, "levelselectionpanel", &a.canvas, {{0, 0}, {1, 1}, {0, 0}, {0, -80}});
    image(screen, {0.05f, 0.08f, 0.12f, 0.7f});
    auto* logic = screen.addComponent<newlevelselection>();
    // From here on the local ui hides the namespace of the same name; the namespace's functions
    // still resolve through the using directive above.
    auto* ui = screen.addComponent<LevelSelectionUIController>();
    ui->levelSelection = logic->ref<newlevelselection>();
    label(e, "Heading", screen, {{0, 1}, {1, 1}, {0, -70}, {0, -10}}, "Choose a level", 44.0f);
    logic->score = balanceLabel(e, screen, "Score").getComponent<Text>()->ref<Text>();
    // The balance box sits in the screen's own top right, not under the bar.
    screen.findChild("ScoreBox")->getComponent<UiRect>()->offsetMin.y = -70.0f;
    // Both lookups are used without a null check, so they rely on balanceLabel making a child
    // called ScoreBox, with a UiRect, for the label named Score.
    screen.findChild("ScoreBox")->getComponent<UiRect>()->offsetMax.y = -16.0f;

    std::array<LevelPanel, 3> panels;
    for (int i = 0; i < 3; ++i)
        panels[static_cast<std::size_t>(i)] = buildLevelPanel(e, screen, *ui, i);
    ui->level1Panel = panels[0].root->ref();
    ui->level2Panel = panels[1].root->ref();
    ui->level3Panel = panels[2].root->ref();
    // In these names the first number is the panel and the second the level whose lock it is.
    // Since each panel repeats the row, unlocking level 2 concerns three objects, one in each
    // panel.
    logic->panel1Level2BuyBtn = panels[0].level2Buy->ref();
    logic->panel2Level2BuyBtn = panels[1].level2Buy->ref();
    logic->panel3Level2BuyBtn = panels[2].level2Buy->ref();
    logic->panel1Level3BuyBtn = panels[0].level3Buy->ref();
    logic->panel2Level3BuyBtn = panels[1].level3Buy->ref();
    logic->panel3Level3BuyBtn = panels[2].level3Buy->ref();

    // The locked look is the starting state: buy buttons shown, play buttons
    // hidden; the lock check shows what has been bought.
    const Place action = centered({0, -200}, {260, 60});
    // Not stored in any component: level 1 is always playable, so its button is never swapped for
    // an Unlock.
    button(e, "PlayButton", *panels[0].root, action, "Play", {call(*ui, "level1Click")});
    Button& play2 =
        button(e, "PlayButton", *panels[1].root, action, "Play", {call(*ui, "level2Click")});
    // Shares its rectangle with Play and calls the same handler as the price strip under the tab.
    Button& buy2 =
        button(e, "BuyButton", *panels[1].root, action, "Unlock", {call(*ui, "Level2LockedClick")});
    Button& play3 =
        button(e, "PlayButton", *panels[2].root, action, "Play", {call(*ui, "level3Click")});
    Button& buy3 =
        button(e, "BuyButton", *panels[2].root, action, "Unlock", {call(*ui, "level3LockedClick")});
    play2.gameObject().setActive(false);
    play3.gameObject().setActive(false);
    // The plain names belong to level 2 and those ending in 1 to level 3; swapping them would make
    // one level's purchase change the other's buttons.
    logic->PlayButton = play2.gameObject().ref();
    logic->BuyButton = buy2.gameObject().ref();
    logic->PlayButton1 = play3.gameObject().ref();
    logic->BuyButton1 = buy3.gameObject().ref();
    panels[1].root->setActive(false);
    panels[2].root->setActive(false);

    // Offsets count from this screen's centre. The screen is 640 high, so its lower edge is at
    // -320 and the button, reaching down to -308, keeps 12 pixels of margin.
    Button& back =
        button(e, "Back", screen, centered({-420, -280}, {200, 56}), "Back", {}, colors::kQuiet);
    back.onClick.push_back(switchPanels(back.gameObject(), {&riderScreen}, {&screen}));

    // Placed on the canvas and not under the screen, so that it can be shown while the screen is
    // hidden.
    GameObject& card = dialog(e, "LevelInfoHandler", a.canvas, {600, 320});
    // The dialog function returns the card, but its parent is the shade over the window. That
    // parent is what must be switched, or the shade would stay behind.
    GameObject& notice = *card.parent();
    label(e, "Text", card, centered({0, 50}, {540, 120}), "You need more coins for this level.",
          30.0f);
    Button& ok = button(e, "Close", card, centered({-130, -100}, {220, 56}), "OK", {});
    ok.onClick.push_back(switchPanels(ok.gameObject(), {&screen}, {&notice}));
    notice.setActive(false);

    logic->InfoHandler = notice.ref();
    logic->levelselection = screen.ref();
    logic->loading = loadingPanel.ref();
    screen.setActive(false);
    return {&screen, &notice};
}

}  // namespace hr::frontend::selection
