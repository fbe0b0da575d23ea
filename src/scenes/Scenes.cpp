#include "scenes/Scenes.h"

#include "game/GameKeys.h"
#include "platform/engine/Engine.h"
#include "scenes/Placeholder.h"
#ifdef HR_HAVE_SCENES_frontend
#include "scenes/frontend/BootScene.h"
#include "scenes/frontend/MenuScene.h"
#endif
#ifdef HR_HAVE_SCENES_level
#include "scenes/level/LevelScene.h"
#endif

namespace hr {

void registerScenes(Engine& engine) {
#ifdef HR_HAVE_SCENES_frontend
    engine.registerScene(SceneIndex::kBoot, "Boot", [](Engine& e) { frontend::buildBootScene(e); });
    engine.registerScene(SceneIndex::kMainMenu, "MainMenu",
                         [](Engine& e) { frontend::buildMenuScene(e); });
#else
    engine.registerScene(SceneIndex::kBoot, "Boot",
                         [](Engine& e) { buildPlaceholderScene(e, "Boot"); });
    engine.registerScene(SceneIndex::kMainMenu, "MainMenu",
                         [](Engine& e) { buildPlaceholderScene(e, "Main menu"); });
#endif
#ifdef HR_HAVE_SCENES_level
    engine.registerScene(SceneIndex::kLevel, "Level", [](Engine& e) { buildLevelScene(e); });
#else
    engine.registerScene(SceneIndex::kLevel, "Level",
                         [](Engine& e) { buildPlaceholderScene(e, "Level"); });
#endif
}

}  // namespace hr
