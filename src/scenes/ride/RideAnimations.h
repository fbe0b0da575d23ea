// The horse's and the rider's animation controllers, clips built in code.
//
// The horse: a standing loop, the gaits blended by speed (Gaits.h), a walk,
// a stopping clip, four standing clips that call "IdleFinished" at the end of
// every pass, the leap (it lifts the body and the colliders on it, and calls
// "JumpFinished" when it lands), the two crashes, "Die" (forward) and
// "DieLeft" (to the left), which stumble and lay the horse down, and the
// scramble back up when the next race starts. The rider: a seat that moves
// with the horse's back, a lean for the leap, a stop, a standing loop, the
// fall and the get-up during the countdown. Both also read "Racing" (1 while
// the horse's race runs, set by RaceAnimationSync), the one thing that tells a
// horse lying after a crash that the next race has begun.
//
// Playback speed follows the horse's speed, so every phase of a clip covers
// the same ground at any speed: maxSpeed / 1.4 units per clip second. The
// rider's get-up is the exception: it keeps its own seconds, as it must fit
// the countdown whatever speed the horse crashed at.
#pragma once

#include <memory>

#include "platform/animation/AnimatorController.h"
#include "platform/engine/Math.h"
#include "scenes/models/HorseFigure.h"

namespace ride {

// Where the horse model's parts stand; the clips and the model share them.
namespace horse {
using namespace hr::models::horse;

// The leap: the body rises for the first kJumpRise clip seconds, stays
// kJumpLift up until kJumpFall, and lands at kJumpLength.
inline constexpr float kJumpLift = 1.3f;
inline constexpr float kJumpRise = 0.25f;
inline constexpr float kJumpFall = 0.85f;
inline constexpr float kJumpLength = 1.1f;
}  // namespace horse

inline constexpr const char* kRacingParameter = "Racing";
// 1 while the horse's start countdown runs (int), set by RaceAnimationSync: a
// rider who fell gets up and back into the saddle then.
inline constexpr const char* kCountdownParameter = "Countdown";
// The horse's speed as a share of its full speed (float), set by
// RaceAnimationSync; the gaits blend by it.
inline constexpr const char* kSpeedParameter = "Speed";

struct RideAnimations {
    std::shared_ptr<const hr::AnimatorController> horse;
    std::shared_ptr<const hr::AnimatorController> rider;
};

// Built once per course and shared read-only by every horse and rider in it.
RideAnimations buildRideAnimations();

}  // namespace ride
