// Keeps the started timed routines and resumes them when their wait is over.
//
// A routine may start, stop or end routines (its own included) and
// deactivate or destroy objects while it runs. So the resume pass walks the
// slots by index up to the length taken at its start (routines started during
// the pass wait for the next one), and a routine stopped while it is running
// is only marked: its frame is destroyed once it has suspended again.
#pragma once

#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace hr {

class Component;
using RoutineId = unsigned long long;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    // Owns coroutine frames: a copy would destroy them twice, or never.
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes ownership and runs the routine to its first wait at once. owner is
    // borrowed: the engine stops an owner's routines before it goes.
    RoutineId start(Component* owner, Routine routine, const Time& time);
    void stop(RoutineId id);
    void stopAll(const Component* owner);
    // Resumes routines whose scaled, real, next-frame or operation wait is over.
    void resumeDue(const Time& time);
    // Resumes the routines waiting for the end of the frame.
    void resumeEndOfFrame(const Time& time);
    std::size_t count() const;
    // Ends every routine at once, destroying its frame. Not from inside a routine.
    void clear();
    ~RoutineScheduler();

private:
    struct Slot {
        RoutineId id = 0;
        Component* owner = nullptr;
        Routine::Handle handle;
        double deadline = 0.0;
        unsigned long long frame = 0;
        bool running = false;
        bool stopped = false;
    };
    void resume(std::size_t index, const Time& time);
    void arm(Slot& slot, const Time& time);
    bool ready(const Slot& slot, const Time& time) const;
    void compact();

    std::vector<Slot> slots_;
    RoutineId nextId_ = 1;
    bool dirty_ = false;
    int passDepth_ = 0;
};

}  // namespace hr
