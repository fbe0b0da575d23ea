#include "platform/engine/InvokeScheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace hr {

void InvokeScheduler::schedule(Component* owner, std::string_view handler, double due,
                               float period) {
    unsigned slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<unsigned>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.owner = owner;
    s.handler.assign(handler);
    s.due = due;
    s.period = period;
    s.seq = nextSeq_++;
    ++live_;
    push(slot);
}

void InvokeScheduler::push(unsigned slot) {
    heap_.push_back({slots_[slot].due, slots_[slot].seq, slot});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void InvokeScheduler::release(unsigned slot) {
    slots_[slot].seq = 0;
    slots_[slot].owner = nullptr;
    free_.push_back(slot);
    --live_;
}

void InvokeScheduler::cancel(const Component* owner, std::string_view handler) {
    for (unsigned i = 0; i < slots_.size(); ++i)
        if (slots_[i].seq != 0 && slots_[i].owner == owner && slots_[i].handler == handler)
            release(i);
    dropStaleItems();
}

void InvokeScheduler::cancelAll(const Component* owner) {
    for (unsigned i = 0; i < slots_.size(); ++i)
        if (slots_[i].seq != 0 && slots_[i].owner == owner)
            release(i);
    dropStaleItems();
}

// Cancelled far-future calls would otherwise pile up in the heap of a game
// that schedules and cancels in a loop.
void InvokeScheduler::dropStaleItems() {
    if (heap_.size() < 64 || heap_.size() < 4 * live_)
        return;
    std::erase_if(heap_, [&](const Item& it) { return slots_[it.slot].seq != it.seq; });
    std::make_heap(heap_.begin(), heap_.end(), Later{});
}

bool InvokeScheduler::isScheduled(const Component* owner, std::string_view handler) const {
    return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) {
        return s.seq != 0 && s.owner == owner && s.handler == handler;
    });
}

void InvokeScheduler::runDue(double now) {
    // Take the due items first: a handler that schedules a call with no delay
    // gets it next frame, not in this loop.
    dueNow_.clear();
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        dueNow_.push_back(heap_.back());
        heap_.pop_back();
    }
    for (const Item& item : dueNow_) {
        if (slots_[item.slot].seq != item.seq)
            continue;  // cancelled meanwhile
        Component* owner = slots_[item.slot].owner;
        std::string handler = slots_[item.slot].handler;
        if (slots_[item.slot].period > 0.0f) {
            // Reschedule before the call, so the handler may cancel itself.
            Slot& s = slots_[item.slot];
            s.due += s.period;
            s.seq = nextSeq_++;
            push(item.slot);
        } else {
            release(item.slot);
        }
        owner->callHandler(handler);
    }
}

}  // namespace hr
