#include "frontend/LoadingHandler.h"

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
    switch (engine().activeScene().buildIndex) {
        case 0:
            engine().loadScene(1);
            break;
        case 1:
            engine().loadScene(2);
            break;
        default:
            break;
    }
}
