#include "scenes/frontend/selection/SelectionPanels.h"

#include "frontend/MoveAround.h"
#include "scenes/frontend/MenuUi.h"

namespace hr::frontend {

SelectionPanels buildSelectionPanels(const MenuAnchors& a) {
    using namespace selection;
    // Later screens draw over earlier ones: the level notice over the level
    // selection, the free-coins panel over everything it can be opened from.
    HorseScreen horses = buildHorseSelection(a);
    GameObject& riders = buildRiderSelection(a, *horses.carousel);
    LevelScreen levels = buildLevelSelection(a, *a.loading, riders);
    GameObject& coins = buildCoinRewardsPanel(a);
    horses.carousel->levelselectionpanel = levels.panel->ref();

    // The notice offers the way to the coins it asks for.
    GameObject& card = *levels.notice->findChild("Card");
    Button& freeCoins = ui::button(a.engine, "FreeCoins", card,
                                   ui::centered({130, -100}, {220, 56}), "Free coins", {});
    freeCoins.onClick.push_back(
        ui::switchPanels(freeCoins.gameObject(), {levels.panel, &coins}, {levels.notice}));

    return {horses.panel->ref(), riders.ref(), levels.panel->ref(), coins.ref()};
}

}  // namespace hr::frontend
