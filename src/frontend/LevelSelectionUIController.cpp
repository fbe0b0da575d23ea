/*
 * Turns button presses of the level selection into panel switches and calls on newlevelselection.
 * The panel buttons go through showPanel, which also has the locks checked again; the level and
 * locked buttons are passed straight on. Each call goes through the levelSelection reference, so
 * with none set or found those presses do nothing, while the panels still switch.
 */
#include "frontend/LevelSelectionUIController.h"

#include "frontend/FrontendContext.h"
#include "frontend/newlevelselection.h"
#include "platform/engine/Engine.h"

void LevelSelectionUIController::describe(hr::TypeBuilder<LevelSelectionUIController>& t) {
    t.field("levelSelection", &LevelSelectionUIController::levelSelection)
        .field("level1Panel", &LevelSelectionUIController::level1Panel)
        .field("level2Panel", &LevelSelectionUIController::level2Panel)
        .field("level3Panel", &LevelSelectionUIController::level3Panel);
    t.handler("level1PanelClick", &LevelSelectionUIController::level1PanelClick)
        .handler("level2PanelClick", &LevelSelectionUIController::level2PanelClick)
        .handler("level3PanelClick", &LevelSelectionUIController::level3PanelClick)
        .handler("level1Click", &LevelSelectionUIController::level1Click)
        .handler("level2Click", &LevelSelectionUIController::level2Click)
        .handler("level3Click", &LevelSelectionUIController::level3Click)
        .handler("Level2LockedClick", &LevelSelectionUIController::Level2LockedClick)
        .handler("level3LockedClick", &LevelSelectionUIController::level3LockedClick);
}

void LevelSelectionUIController::start() {
    // A reference set in the scene wins; the search is only the fallback, and it takes the first
    // object found when there are several.
    if (levelSelection)
        return;
    auto found = engine().findObjectsOfType<newlevelselection>();
    if (!found.empty())
        levelSelection = found.front()->ref<newlevelselection>();
}

// Takes 1 to 3 and compares it with each panel's number, so 2 shows the second panel and hides the
// other two. The lock state is refreshed after the switch, for the panel now on show.
void LevelSelectionUIController::showPanel(int number) {
    hr::setActive(level1Panel, number == 1);
    hr::setActive(level2Panel, number == 2);
    hr::setActive(level3Panel, number == 3);
    if (newlevelselection* logic = levelSelection.get())
        logic->checkLevelLockUnlock();
}

void LevelSelectionUIController::level1PanelClick() {
    showPanel(1);
}
void LevelSelectionUIController::level2PanelClick() {
    showPanel(2);
}
void LevelSelectionUIController::level3PanelClick() {
    showPanel(3);
}

void LevelSelectionUIController::level1Click() {
    if (newlevelselection* logic = levelSelection.get())
        logic->level1();
}
void LevelSelectionUIController::level2Click() {
    if (newlevelselection* logic = levelSelection.get())
        logic->level2();
}
void LevelSelectionUIController::level3Click() {
    if (newlevelselection* logic = levelSelection.get())
        logic->level3();
}
// A locked level leads to a purchase instead of a start: Purchase stands for level 2 and Purchase1
// for level 3.
void LevelSelectionUIController::Level2LockedClick() {
    if (newlevelselection* logic = levelSelection.get())
        logic->Purchase();
}
void LevelSelectionUIController::level3LockedClick() {
    if (newlevelselection* logic = levelSelection.get())
        logic->Purchase1();
}
