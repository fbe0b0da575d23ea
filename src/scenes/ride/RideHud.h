// The ride screen the horse controller and the player's driver write to: the
// stamina text and bar, the countdown panel, the jump hint, the two groups of
// held controls (tilt scheme: throttle and brake; button scheme: throttle,
// brake and the two turn controls) and, for a course ridden on its own, a
// stand-in pause panel.
#pragma once

#include "platform/engine/Ref.h"

namespace hr {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace hr

class CustomHorseController;
class UserInputs;

namespace ride {

struct RideHud {
    hr::Ref<hr::GameObject> canvas;
    hr::Ref<hr::GameObject> startTimerPanel;
    hr::Ref<hr::Text> startTimerLabel;
    hr::Ref<hr::GameObject> pausePanel;
    hr::Ref<hr::Text> staminaTxt;
    hr::Ref<hr::Image> staminaImg;
    hr::Ref<hr::GameObject> tutorialJumpImg;
    hr::Ref<hr::GameObject> tiltButtons;  // the tilt scheme's controls
    hr::Ref<hr::GameObject> buttonsBtn;   // the button scheme's controls
};

// Builds the screen under a new root object "RideHud"; the stand-in pause
// panel only when asked for.
RideHud buildRideHud(hr::Engine& engine, bool standInPausePanel);

// Points the horse at the screen and the controls at the player's driver.
void wireHorseToHud(CustomHorseController& horse, const RideHud& hud);
void wireControls(const RideHud& hud, UserInputs& driver);

}  // namespace ride
