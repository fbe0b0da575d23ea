/*
 * Works out how much of a frame's time is left at the rate in force and sleeps it off; also reads
 * the process's CPU time. wait() reads the clock once and hands it to delay(), which asks rate()
 * for the limit. No deadline is kept between calls, so the caller supplies each frame's start.
 */
#include "platform/desktop/FramePacer.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace hr {

double FramePacer::rate(bool idle) const {
    const bool active = activeFps_ > 0.0 && std::isfinite(activeFps_);
    const bool lower = idleFps_ > 0.0 && std::isfinite(idleFps_);
    if (idle && lower)
        return active ? std::min(activeFps_, idleFps_) : idleFps_;
    return active ? activeFps_ : 0.0;
}

FramePacer::Clock::duration FramePacer::delay(Clock::time_point frameStart, Clock::time_point now,
                                              bool idle) const {
    const double fps = rate(idle);
    if (fps <= 0.0)
        return Clock::duration::zero();
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const Clock::time_point due = frameStart + period;
    // At 50 fps the period is 20 ms: a frame 15 ms old has 5 ms left, one 25 ms old gets zero, not
    // a negative duration.
    return due > now ? due - now : Clock::duration::zero();
}

void FramePacer::wait(Clock::time_point frameStart, bool idle) const {
    const Clock::duration d = delay(frameStart, Clock::now(), idle);
    if (d > Clock::duration::zero())
        std::this_thread::sleep_for(d);
}

double processCpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0)
        return 0.0;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

}  // namespace hr
