// The builders of the selection screens, one per screen; buildSelectionPanels
// (declared with the menu's hand-over types in scenes/frontend/SelectionPanels.h)
// calls them in drawing order and wires them together.
//
// Every screen is built inactive under the menu's canvas. The horse and rider
// carousels stand in the menu's 3D set: the horses in front of their view
// targets along the meadow, the riders on the rider stage, all seen through
// the menu camera, which carries MoveAround.
#pragma once

#include "scenes/frontend/SelectionPanels.h"

class MoveAround;

namespace hr::frontend::selection {

// How far in front of its view target (along the camera's +x) each model stands.
inline constexpr float kHorseDistance = 7.0f;
inline constexpr float kRiderDistance = 5.6f;
// Ground heights of the menu's meadow and rider stage.
inline constexpr float kMeadowY = 15.0f;
inline constexpr float kStageY = 6.5f;

struct HorseScreen {
    GameObject* panel = nullptr;     // HorseSelectionPannel
    MoveAround* carousel = nullptr;  // on the menu camera
};

// The horse screen: the eight horses, their pictures and prices, the arrows,
// buy, select, back and instructions buttons; MoveAround on the camera.
HorseScreen buildHorseSelection(const MenuAnchors& anchors);

// The rider screen (CharSelectionPanel): the seven riders, their details and
// locked descriptions, the distance rewards with claim buttons and badges.
GameObject& buildRiderSelection(const MenuAnchors& anchors, MoveAround& carousel);

// The level selection (levelselectionpanel) with its three level panels and
// their buy buttons, and its own not-enough-coins notice; starting a level
// shows `loadingPanel`. Back returns to `riderScreen`.
struct LevelScreen {
    GameObject* panel = nullptr;
    GameObject* notice = nullptr;  // not enough coins, in place of the panel
};
LevelScreen buildLevelSelection(const MenuAnchors& anchors, GameObject& loadingPanel,
                                GameObject& riderScreen);

// The free-coins panel with InappMenuHandler; the menu toggles the returned root.
GameObject& buildCoinRewardsPanel(const MenuAnchors& anchors);

}  // namespace hr::frontend::selection
