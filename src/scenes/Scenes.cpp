#include "scenes/Scenes.h"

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
    engine.registerScene(0, "Boot", [](Engine& e) { frontend::buildBootScene(e); });
    engine.registerScene(1, "MainMenu", [](Engine& e) { frontend::buildMenuScene(e); });
#else
    engine.registerScene(0, "Boot", [](Engine& e) { buildPlaceholderScene(e, "Boot"); });
    engine.registerScene(1, "MainMenu", [](Engine& e) { buildPlaceholderScene(e, "Main menu"); });
#endif
#ifdef HR_HAVE_SCENES_level
    engine.registerScene(2, "Level", [](Engine& e) { buildLevelScene(e); });
#else
    engine.registerScene(2, "Level", [](Engine& e) { buildPlaceholderScene(e, "Level"); });
#endif
}

}  // namespace hr
