// The loader on a loading panel: five seconds after the panel is first shown
// it moves on to the next scene (menu to level, boot to menu), whether or not
// an interstitial got there first. A component on an inactive object starts
// only when the object first becomes active, which is what times the wait
// from the moment the panel appears.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class LoadingHandler : public hr::Component {
    HR_COMPONENT(LoadingHandler)
public:
    static void describe(hr::TypeBuilder<LoadingHandler>& t);

    static constexpr float kDelay = 5.0f;  // scaled seconds

    // Moves on at once: scene 1 loads 2, scene 0 loads 1, any other does nothing.
    void LoadLevel();

    void start() override;
    hr::Routine adsplay();
};
