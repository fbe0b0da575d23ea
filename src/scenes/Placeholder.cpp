/*
 * Builds a minimal scene: a root object whose component logs the scene's title on start, and a UI
 * canvas with one label showing that same title.
 */
#include "scenes/Placeholder.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Ui.h"

namespace hr {

void PlaceholderScene::start() {
    engine().log().info("Scene '" + title + "' started");
}

void buildPlaceholderScene(Engine& engine, const std::string& title) {
    GameObject& root = engine.createObject("Scene");
    root.addComponent<PlaceholderScene>()->title = title;
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<UiRect>();
    GameObject& label = engine.createObject("Title", &canvas);
    auto* rect = label.addComponent<UiRect>();
    // With y anchored at 0.5 and offsets of 40 each way, the label is a full-width band 80 units
    // high.
    rect->anchorMin = {0.0f, 0.5f};
    rect->anchorMax = {1.0f, 0.5f};
    rect->offsetMin = {0.0f, -40.0f};
    rect->offsetMax = {0.0f, 40.0f};
    label.addComponent<Text>()->text = title;
}

}  // namespace hr
