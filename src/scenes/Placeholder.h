// A stand-in scene for a screen that is not built yet: a camera, a canvas and
// a label naming the scene, so the program, the tools and the tests have a
// real scene to load.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace hr {

class PlaceholderScene : public Component {
    HR_COMPONENT(PlaceholderScene)
public:
    static void describe(TypeBuilder<PlaceholderScene>& t) {
        t.field("title", &PlaceholderScene::title);
    }
    std::string title;
    void start() override;
};

void buildPlaceholderScene(Engine& engine, const std::string& title);

}  // namespace hr
