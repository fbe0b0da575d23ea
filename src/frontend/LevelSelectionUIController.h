// The level selection panel's buttons: switches between the three level
// panels and hands every other press to newlevelselection.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class newlevelselection;

class LevelSelectionUIController : public hr::Component {
    HR_COMPONENT(LevelSelectionUIController)
public:
    static void describe(hr::TypeBuilder<LevelSelectionUIController>& t);

    // Set in the scene, or else the scene's first one, found at start.
    hr::Ref<newlevelselection> levelSelection;
    hr::Ref<hr::GameObject> level1Panel, level2Panel, level3Panel;  // one shown at a time

    void level1PanelClick();
    void level2PanelClick();
    void level3PanelClick();
    void level1Click();
    void level2Click();
    void level3Click();
    void Level2LockedClick();
    void level3LockedClick();

    void start() override;

private:
    void showPanel(int number);
};
