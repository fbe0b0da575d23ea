/*
 * Ties each scene index and name to a lambda that forwards to the scene's builder, passing on the
 * engine given to the lambda rather than capturing the one used here.
 */
#include "scenes/Scenes.h"

#include "game/GameKeys.h"
#include "platform/engine/Engine.h"
#include "scenes/frontend/BootScene.h"
#include "scenes/frontend/MenuScene.h"
#include "scenes/level/LevelScene.h"

namespace hr {

void registerScenes(Engine& engine) {
    engine.registerScene(SceneIndex::kBoot, "Boot", [](Engine& e) { frontend::buildBootScene(e); });
    engine.registerScene(SceneIndex::kMainMenu, "MainMenu",
                         [](Engine& e) { frontend::buildMenuScene(e); });
    engine.registerScene(SceneIndex::kLevel, "Level", [](Engine& e) { buildLevelScene(e); });
}

}  // namespace hr
