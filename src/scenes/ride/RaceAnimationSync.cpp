#include "scenes/ride/RaceAnimationSync.h"

#include "platform/animation/Animator.h"
#include "ride/CustomHorseController.h"
#include "scenes/ride/RideAnimations.h"

namespace ride {

namespace {
const int kRacing = hr::Animator::stringToHash(kRacingParameter);
}

void RaceAnimationSync::update() {
    const CustomHorseController* h = horse.get();
    if (!h)
        return;
    const int racing = h->raceStarted ? 1 : 0;
    if (hr::Animator* a = h->_horseAnimator.get())
        a->setInteger(kRacing, racing);
    if (hr::Animator* a = h->riderAnimator.get())
        a->setInteger(kRacing, racing);
}

}  // namespace ride
