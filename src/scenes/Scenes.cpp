#include "scenes/Scenes.h"

#include "platform/engine/Engine.h"
#include "scenes/Placeholder.h"

namespace hr {

void registerScenes(Engine& engine) {
    engine.registerScene(0, "Boot", [](Engine& e) { buildPlaceholderScene(e, "Boot"); });
    engine.registerScene(1, "MainMenu", [](Engine& e) { buildPlaceholderScene(e, "Main menu"); });
    engine.registerScene(2, "Level", [](Engine& e) { buildPlaceholderScene(e, "Level"); });
}

}  // namespace hr
