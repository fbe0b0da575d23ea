/*
 * Clicks through the screens before and after an unattended ride. afterFrame wakes about once a
 * second of real time and picks the step for the active scene, which looks at the visible panels
 * and presses what fits. Reaching the level sets rode_, which tells the second visit to the main
 * menu from the first and leads to the quit.
 */
#include "app/RoadPilot.h"

#include <cstdio>

#include "app/Inspect.h"
#include "game/GameKeys.h"
#include "platform/engine/Engine.h"

namespace hr {

namespace {
bool shows(Engine& engine, const char* path) {
    GameObject* o = engine.findAny(path);
    return o && o->activeInHierarchy();
}
}  // namespace

bool RoadPilot::press(const std::string& target, const char* saying) {
    std::string why;
    // The reason is dropped: the message stays unprinted and a later turn can try again.
    if (!pressControl(engine_, target, why))
        return false;
    std::printf("%s\n", saying);
    std::fflush(stdout);
    return true;
}

void RoadPilot::afterFrame() {
    if (done_ || engine_.time().realtimeSinceStartup < nextAction_)
        return;
    // Moved on before acting, so a failed press waits a second too.
    nextAction_ = engine_.time().realtimeSinceStartup + 1.0;
    switch (engine_.activeScene().buildIndex) {
        case SceneIndex::kBoot:
            inBoot();
            break;
        case SceneIndex::kMainMenu:
            inMenu();
            break;
        case SceneIndex::kLevel:
            inLevel();
            break;
        default:
            break;
    }
}

void RoadPilot::inBoot() {
    if (!shows(engine_, "BootCanvas/PrivacyPanel"))
        return;
    std::string why;
    setToggle(engine_, "PrivacyToggle", true, why);
    press("firstloading.ContinueBtn", "The consent screen: the terms accepted.");
}

void RoadPilot::inMenu() {
    if (rode_) {
        std::printf("Back in the main menu; the game quits.\n");
        done_ = true;
        engine_.quit();
        return;
    }
    if (levelChosen_)
        return;  // the loading panel is on its way
    if (shows(engine_, "MenuCanvas/levelselectionpanel")) {
        // Stays false when the press fails, so the next turn repeats it.
        levelChosen_ =
            press("MenuCanvas/levelselectionpanel/Level1Panel/PlayButton", "Level 1 chosen.");
    } else if (shows(engine_, "MenuCanvas/HorseSelectionPannel")) {
        // Goes on to the levels only if the horse was really selected.
        press("MoveAround.SelectHorse", "The horse screen: the horse in view chosen.") &&
            press("MoveAround.PlayGame", "On to the level selection.");
    } else {
        press("MainMenuScript.OpenHorseSelection", "Main menu: Play.");
    }
}

void RoadPilot::inLevel() {
    rode_ = true;
    if (shows(engine_, "GameOverPanel") || shows(engine_, "LevelCompletePanel"))
        press("Level_Manager.Home", "The run is over: home.");
}

}  // namespace hr
