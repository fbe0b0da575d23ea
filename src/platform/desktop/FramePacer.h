// Keeps a window's frames to a rate, so a game that waits on its player costs
// little: a pause menu, an ad screen or the menus need no more than a few
// dozen frames a second, and a ride no more than the display can show.
//
// The pacer sleeps until the next frame is due. With vsync the swap already
// waits for the display; the pacer's deadline is then met by the swap and it
// does not sleep at all while riding. A frame that ran late is not followed
// by a burst of short ones: the next deadline counts from now.
//
// Rates are frames per real second; 0 (or less) means no limit.
#pragma once

#include <chrono>

namespace hr {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    FramePacer(double activeFps, double idleFps) : activeFps_(activeFps), idleFps_(idleFps) {}

    // The time to sleep until the frame that began at `frameStart` may end;
    // zero when it is already due. `idle` chooses the lower rate.
    Clock::duration delay(Clock::time_point frameStart, Clock::time_point now, bool idle) const;
    // Sleeps that long.
    void wait(Clock::time_point frameStart, bool idle) const;

    double rate(bool idle) const;

private:
    double activeFps_;
    double idleFps_;
};

// The process's CPU time (user and system, every thread) in seconds so far.
double processCpuSeconds();

}  // namespace hr
