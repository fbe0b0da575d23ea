/*
 * Every update reads the controller's race, countdown and speed state and writes it to the two
 * animators' parameters, skipping an animator that is absent.
 */
#include "scenes/ride/RaceAnimationSync.h"

#include <string_view>

#include "platform/animation/Animator.h"
#include "ride/CustomHorseController.h"
#include "scenes/ride/RideAnimations.h"

namespace ride {

namespace {
const int kRacing = hr::Animator::stringToHash(kRacingParameter);
const int kSpeed = hr::Animator::stringToHash(kSpeedParameter);
const int kCountdown = hr::Animator::stringToHash(kCountdownParameter);

// Holds state names of both controllers, so one test serves horse and rider; "GetUp" is left out
// because the horse may leap from it.
bool lyingDown(const hr::Animator& a) {
    const std::string_view state = a.currentStateName();
    return state == "Die" || state == "DieLeft" || state == "RiderFall" || state == "RiderGetUp";
}

void setRacing(hr::Animator* a, int racing) {
    if (!a)
        return;
    a->setInteger(kRacing, racing);
    if (!racing && lyingDown(*a))
        a->resetTrigger(CustomHorseController::Jump1);
}
}  // namespace

void RaceAnimationSync::update() {
    const CustomHorseController* h = horse.get();
    if (!h)
        return;
    const int racing = h->raceStarted ? 1 : 0;
    setRacing(h->_horseAnimator.get(), racing);
    setRacing(h->riderAnimator.get(), racing);
    // Only the rider's controller declares this parameter.
    if (hr::Animator* rider = h->riderAnimator.get())
        rider->setInteger(kCountdown, h->countingDown() ? 1 : 0);
    // A full speed of zero would divide by zero, so it gives 0; 6 of 12 gives 0.5, between canter
    // (0.4) and gallop (0.85).
    const float share = h->maxSpeed > 0.0f ? h->currentSpeed / h->maxSpeed : 0.0f;
    for (hr::Animator* a : {h->_horseAnimator.get(), h->riderAnimator.get()})
        if (a)
            a->setFloat(kSpeed, share);
}

}  // namespace ride
