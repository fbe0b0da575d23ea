// Scene 1: the main menu with its settings, info, privacy, more-games, quit,
// rating and feedback panels, the instructions and the loading panel, both
// menu controllers, and the selection screens handed over to their builders.
//
// Places left for widgets that come later, by name:
//   "VersionUpdatePanel" (DialogCanvas, inactive) with "Yes" and "Later"
//     buttons, for the update notice;
//   "NativeAd" under MainMenuPannel and under QuitDialog/Card, for the
//     house-ad widget (the main menu's and the exit placement).
#pragma once

namespace hr {
class Engine;
}

namespace hr::frontend {

void buildMenuScene(Engine& e);

}  // namespace hr::frontend
