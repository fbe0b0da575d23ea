// A small engine for the ride tests: in-memory preferences, an input record,
// a physics world and a recorded log, stepped at a fixed frame length.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPrefStore.h"

namespace ride::test {

// One physics step per frame, so fixed steps and frames stay in lockstep.
inline constexpr float kDt = 0.02f;

struct RideWorld {
    hr::RecordingSink log;
    hr::MemoryPrefStore prefs;
    hr::Input input;
    hr::PhysicsWorld physics;
    hr::Engine engine{7};
    hr::ServiceDefaults defaults{engine};

    RideWorld() {
        engine.log().addSink(&log);
        engine.services().prefs = &prefs;
        engine.services().input = &input;
        engine.services().physics = &physics;
        engine.setPhysics(&physics);
    }
    ~RideWorld() { engine.log().removeSink(&log); }
    RideWorld(const RideWorld&) = delete;
    RideWorld& operator=(const RideWorld&) = delete;

    // Builds a scene the way the level does, so everything wakes after wiring.
    void build(std::function<void(hr::Engine&)> builder) {
        engine.registerScene(9, "Test", std::move(builder));
        engine.loadSceneNow(9);
    }
    void frame(float dt = kDt) {
        input.beginFrame(dt);
        engine.tick(dt);
    }
    void run(float seconds, float dt = kDt) {
        const long frames = std::lround(seconds / dt);
        for (long i = 0; i < frames; ++i) frame(dt);
    }
    // Runs frames until pred holds (checked after each frame) or the time is up.
    bool runUntil(const std::function<bool()>& pred, float maxSeconds, float dt = kDt) {
        const long frames = std::lround(maxSeconds / dt);
        for (long i = 0; i < frames; ++i) {
            frame(dt);
            if (pred())
                return true;
        }
        return false;
    }
    bool logged(const std::string& text) const { return log.contains(text); }
    int errorLines() const {
        int n = 0;
        for (const hr::LogLine& l : log.lines())
            if (l.level == hr::LogLevel::Error)
                ++n;
        return n;
    }
};

}  // namespace ride::test
