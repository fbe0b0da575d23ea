/*
 * Runs coroutines as timed routines: start() takes over a frame and runs it to its first wait, and
 * resumeDue() or resumeEndOfFrame() carries on when that wait ends. All three go through resume(),
 * which has arm() record the next wait. A stopped or finished routine is marked in its slot and
 * sets dirty_; compact() then destroys the frame and drops the slot, but holds back while
 * passDepth_ is above zero.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>

namespace hr {

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    // Taken out first, so a local that calls back in while its frame goes
    // finds an empty list rather than one being destroyed under it.
    std::vector<Slot> slots;
    slots.swap(slots_);
    dirty_ = false;
    for (Slot& s : slots)
        if (s.handle)
            s.handle.destroy();
}

RoutineId RoutineScheduler::start(Component* owner, Routine routine, const Time& time) {
    Routine::Handle h = routine.release();
    if (!h)
        return 0;
    // Ids count up from 1, so the 0 returned for an empty routine matches no slot. A routine that
    // finishes in its first run still yields its id, for which stop() then finds nothing.
    RoutineId id = nextId_++;
    slots_.push_back(Slot{id, owner, h, 0.0, time.frameCount, false, false});
    // Counts as a pass, so a stop() made by the routine cannot destroy the frame it runs in.
    // Called from inside resumeDue(), the depth goes 1, 2, 1 and the compact() below does nothing.
    ++passDepth_;
    resume(slots_.size() - 1, time);
    --passDepth_;
    compact();
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    for (Slot& s : slots_)
        if (s.id == id && !s.stopped) {
            s.stopped = true;
            dirty_ = true;
        }
    compact();
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (Slot& s : slots_)
        if (s.owner == owner && !s.stopped) {
            s.stopped = true;
            dirty_ = true;
        }
    if (dirty_)
        compact();
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.stopped; }));
}

// Turns a wait in seconds into a deadline on its own clock: at scaled time 10, a wait of 2 gives
// 12.
void RoutineScheduler::arm(Slot& slot, const Time& time) {
    const WaitState& w = slot.handle.promise().wait;
    slot.frame = time.frameCount;
    switch (w.kind) {
        case WaitKind::ScaledSeconds:
            slot.deadline = time.time + w.seconds;
            break;
        case WaitKind::RealSeconds:
            slot.deadline = time.realtimeSinceStartup + w.seconds;
            break;
        default:
            break;
    }
}

bool RoutineScheduler::ready(const Slot& slot, const Time& time) const {
    const WaitState& w = slot.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::ScaledSeconds:
            return time.time >= slot.deadline;
        case WaitKind::RealSeconds:
            return time.realtimeSinceStartup >= slot.deadline;
        case WaitKind::NextFrame:
            // Armed on frame 7, it is due from frame 8, so another pass in frame 7 leaves it
            // alone.
            return time.frameCount > slot.frame;
        case WaitKind::Operation:
            return !w.operation || w.operation->isDone();
        case WaitKind::None:
            return true;
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::resume(std::size_t index, const Time& time) {
    // The slot vector may grow while the routine runs: index, never hold a reference.
    slots_[index].running = true;
    // Cleared first, so arm() sees what this run left there and not the wait just served.
    slots_[index].handle.promise().wait = {};
    Routine::Handle h = slots_[index].handle;
    h.resume();
    Slot& s = slots_[index];
    s.running = false;
    if (h.done()) {
        s.stopped = true;
        dirty_ = true;
    } else {
        arm(s, time);
    }
}

void RoutineScheduler::resumeDue(const Time& time) {
    ++passDepth_;
    std::size_t n = slots_.size();
    // The stopped flag is read on reaching the slot, since an earlier routine in this pass may
    // have set it.
    for (std::size_t i = 0; i < n; ++i)
        if (!slots_[i].stopped && ready(slots_[i], time))
            resume(i, time);
    --passDepth_;
    compact();
}

void RoutineScheduler::resumeEndOfFrame(const Time& time) {
    ++passDepth_;
    std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!slots_[i].stopped && slots_[i].handle.promise().wait.kind == WaitKind::EndOfFrame)
            resume(i, time);
    --passDepth_;
    compact();
}

void RoutineScheduler::compact() {
    // Inside a pass the indices must hold still, and a running frame must not
    // be destroyed under itself: both wait until the outermost pass is over.
    if (!dirty_ || passDepth_ > 0)
        return;
    for (Slot& s : slots_)
        if (s.stopped && s.handle) {
            s.handle.destroy();
            s.handle = {};
        }
    // The survivors keep their order, so routines go on resuming in the order they were started.
    std::erase_if(slots_, [](const Slot& s) { return s.stopped; });
    dirty_ = false;
}

}  // namespace hr
