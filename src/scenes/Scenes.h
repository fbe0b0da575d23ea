// The game's three scenes, by build index: 0 boot, 1 main menu, 2 level.
#pragma once

namespace hr {
class Engine;
void registerScenes(Engine& engine);
}  // namespace hr
