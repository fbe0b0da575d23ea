// Scene 2, the level: one run of the chosen level with the chosen horse and
// rider, from the countdown to the game-over or level-complete panel.
#pragma once

namespace hr {
class Engine;

// The settings key naming the folder that holds courses/…; empty or unset:
// "assets" below the working folder if there is one, else the source tree's.
inline constexpr const char* kAssetsDirSetting = "app.assets_dir";

void buildLevelScene(Engine& engine);

}  // namespace hr
