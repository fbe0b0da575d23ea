// A component that writes every callback it gets into a journal, so a test can
// compare the order of events with what the frame promises. Hooks let a test
// make a callback do something (destroy, deactivate, load a scene) at the
// exact point in the frame where the fault would show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr::test {

struct Journal {
    std::vector<std::string> events;
    void add(std::string e) { events.push_back(std::move(e)); }
    // Only the events that end in `suffix` ("start", "update"…).
    std::vector<std::string> only(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.size() >= suffix.size() &&
                e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e);
        return out;
    }
    void clear() { events.clear(); }
};

// A hook that acts the first time only. (A hook must not clear itself: that
// would destroy the closure that is running.)
inline std::function<void()> once(std::function<void()> f) {
    auto done = std::make_shared<bool>(false);
    return [f = std::move(f), done] {
        if (!*done) {
            *done = true;
            f();
        }
    };
}

class Probe : public Component {
    HR_COMPONENT(Probe)
public:
    static void describe(TypeBuilder<Probe>& t) {
        t.handler("ping", &Probe::ping);
        t.handler("pong", &Probe::pong);
    }

    Probe(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    void awake() override { note("awake", whenAwake); }
    void onEnable() override { note("onEnable", whenEnable); }
    void start() override { note("start", whenStart); }
    void update() override { note("update", whenUpdate); }
    // Physics steps are many a frame; they go into the journal only when asked.
    void fixedUpdate() override {
        if (recordFixedUpdate)
            note("fixedUpdate");
        if (whenFixedUpdate)
            whenFixedUpdate();
    }
    void onDisable() override { note("onDisable", whenDisable); }
    void onDestroy() override { note("onDestroy", whenDestroy); }
    void onApplicationQuit() override { note("onApplicationQuit", {}); }
    void ping() { note("ping", whenPing); }
    void pong() { note("pong", {}); }

    const std::string& label() const { return label_; }
    void note(const std::string& what) { journal_->add(label_ + "." + what); }

    std::function<void()> whenAwake, whenEnable, whenStart, whenUpdate, whenFixedUpdate,
        whenDisable, whenDestroy, whenPing;
    // Set by a scene builder after addComponent; awake() records what it sees.
    int value = 0;
    bool recordFixedUpdate = false;
    int valueSeenByAwake = -1;

private:
    void note(const char* what, const std::function<void()>& hook) {
        if (std::string(what) == "awake")
            valueSeenByAwake = value;
        note(std::string(what));
        if (hook)
            hook();
    }

    Journal* journal_;
    std::string label_;
};

// Same journal, other places in the frame's execution order.
class EarlyProbe : public Probe {
    HR_COMPONENT(EarlyProbe)
public:
    static void describe(TypeBuilder<EarlyProbe>& t) { t.order(-100); }
    using Probe::Probe;
};

class LateProbe : public Probe {
    HR_COMPONENT(LateProbe)
public:
    static void describe(TypeBuilder<LateProbe>& t) { t.order(100); }
    using Probe::Probe;
};

// Counts the physics steps the engine asks for.
class CountingStepper : public PhysicsStepper {
public:
    explicit CountingStepper(Journal* journal = nullptr) : journal_(journal) {}
    void step(float dt) override {
        ++steps;
        lastDt = dt;
        if (journal_)
            journal_->add("physics.step");
    }
    int steps = 0;
    float lastDt = 0.0f;

private:
    Journal* journal_;
};

}  // namespace hr::test
