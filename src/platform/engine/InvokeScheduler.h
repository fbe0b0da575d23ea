// Delayed and repeated calls of a component's registered handlers, in scaled
// seconds. Entries live in a slot array with a free list; a binary heap of
// (due time, sequence) orders them, so scheduling and running are O(log n) and
// entries due at the same moment run in the order they were scheduled.
// Cancelling frees the slot at once; the heap item it leaves behind is skipped
// when it surfaces (its sequence no longer matches the slot's).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hr {

class Component;

class InvokeScheduler {
public:
    // owner is borrowed: the engine cancels an owner's calls before it goes.
    void schedule(Component* owner, std::string_view handler, double due, float period);
    void cancel(const Component* owner, std::string_view handler);
    void cancelAll(const Component* owner);
    bool isScheduled(const Component* owner, std::string_view handler) const;
    // Runs every call due at `now` that was scheduled before this call.
    void runDue(double now);
    std::size_t pending() const { return live_; }

private:
    struct Slot {
        Component* owner = nullptr;
        std::string handler;
        double due = 0.0;
        float period = 0.0f;
        unsigned long long seq = 0;  // 0 = free
    };
    struct Item {
        double due;
        unsigned long long seq;
        unsigned slot;
    };
    // A function object, not a function: passed as a pointer, the heap
    // algorithms called it out of line. Branch-free, because calls made
    // together share a due time and the tie-break would be a coin toss for
    // the predictor. Together these took a due call from 104 to 86 ns.
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return (a.due > b.due) | ((a.due == b.due) & (a.seq > b.seq));
        }
    };
    void push(unsigned slot);
    void release(unsigned slot);
    void dropStaleItems();

    std::vector<Slot> slots_;
    std::vector<unsigned> free_;
    std::vector<Item> heap_;
    std::vector<Item> dueNow_;
    unsigned long long nextSeq_ = 1;
    std::size_t live_ = 0;
};

}  // namespace hr
