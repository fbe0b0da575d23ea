/*
 * Waits once from start and then steps to the next scene, through the same LoadLevel that a button
 * can call.
 */
#include "frontend/LoadingHandler.h"

#include "game/GameKeys.h"
#include "platform/engine/Engine.h"

void LoadingHandler::describe(hr::TypeBuilder<LoadingHandler>& t) {
    t.handler("LoadLevel", &LoadingHandler::LoadLevel);
}

void LoadingHandler::start() {
    startCoroutine(adsplay());
}

hr::Routine LoadingHandler::adsplay() {
    co_await hr::WaitForSeconds{kDelay};
    LoadLevel();
}

void LoadingHandler::LoadLevel() {
    // The scene is looked up at the moment of the call, so button and timer share one rule.
    switch (engine().activeScene().buildIndex) {
        case SceneIndex::kBoot:
            engine().loadScene(SceneIndex::kMainMenu);
            break;
        case SceneIndex::kMainMenu:
            engine().loadScene(SceneIndex::kLevel);
            break;
        default:
            break;
    }
}
