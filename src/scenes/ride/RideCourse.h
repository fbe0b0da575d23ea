// The first rideable course, built into the level scene: ground, hurdles,
// the two computer riders on their waypoint loop, the player's horse, the
// ride screen and the main camera with the swipe area in front of it.
//
// Call it from inside a scene builder (Engine::registerScene), so that every
// component wakes after the whole course is wired. What the level finds:
//   "PlayerHorse"       the player's horse (tag "PlayerHorse"), built last of
//                       the horses so that CustomHorseController.HorseController
//                       names it; its torso "Body/HorseBody" is tagged "PlayerCollider"
//   "AIHorse1", "AIHorse2"  the computer riders
//   "Terrain"           the ground, on the layer "Terrain"
//   "Hurdle01" …        each a crash trigger tagged "hurdle" or "Hurdle"
//   "Waypoints"         the WaypointsGroup, markers "Waypoint01" … below it
//                       (only with computer riders)
//   "RideHud"           the screen: "StaminaText", "StaminaBar", "StartTimerPanel"
//                       / "StartTimerLabel", "TutorialJumpImg", "TiltButtons",
//                       "Buttons_Btn" (held controls "Throttle", "Brake",
//                       "TurnLeft", "TurnRight"), and a stand-in "PausePanel"
//                       unless the caller brings its own
//   "Main Camera"       tag "MainCamera", with the swipe area "Quad" below it
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Ref.h"
#include "scenes/ride/RideHud.h"

namespace hr {
class Engine;
class GameObject;
}  // namespace hr

class CustomHorseController;

namespace ride {

struct RideCourseOptions {
    // The folder holding courses/…; tests pass the source tree's assets.
    std::string assetsDir = "assets";
    std::string layoutFile = "courses/ride_course.txt";
    // Called for each hurdle as it is built, before anything wakes: the level
    // adds its crash handling to the hurdle's trigger here.
    std::function<void(hr::GameObject& hurdle)> dressHurdle;
    // The layout's computer riders and the waypoint loop they follow.
    bool computerRiders = true;
    // A caller with its own pause panel points the horses at it (the
    // controller's pausePanel) before the scene wakes; without one the horse
    // would keep its own sound on while the game is paused.
    bool standInPausePanel = true;
};

// What the caller wires further; all of it lives in the scene being built.
struct RideCourse {
    hr::Ref<hr::GameObject> horse;  // the player's
    hr::Ref<CustomHorseController> controller;
    RideHud hud;  // its pausePanel is empty without the stand-in
    hr::Ref<hr::GameObject> camera;
};

RideCourse buildRideCourse(hr::Engine& engine, const RideCourseOptions& options);

}  // namespace ride
