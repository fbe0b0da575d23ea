// The complete level scene on a real physics world, stepped headless at 60
// frames a second the way the program steps it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "level/Autopilot.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "scenes/level/LevelScene.h"

namespace hr::test {

// One level scene on an engine of its own. A test that needs several
// programs one after another (the ghost's rides) makes several.
class SceneRig {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    SceneRig() {
        settings.define(Autopilot::kSettingKey, std::string(), "autopilot");
        settings.define(kAssetsDirSetting, std::string(HR_SOURCE_DIR "/assets"), "assets");
        Services& s = engine.services();
        s.prefs = &prefs;
        s.input = &input;
        s.physics = &world;
        s.settings = &settings;
        engine.setPhysics(&world);
        engine.log().addSink(&log);
        engine.registerScene(1, "MainMenu", [](Engine&) {});
        engine.registerScene(2, "Level", [](Engine& e) { buildLevelScene(e); });
        prefs.setInt("NotFirstTime", 1);
        prefs.setInt("level_number", 1);
    }
    ~SceneRig() {
        engine.quitNow();
        engine.log().removeSink(&log);
    }
    SceneRig(const SceneRig&) = delete;
    SceneRig& operator=(const SceneRig&) = delete;

    void autoplay(const char* mode) {
        std::string why;
        settings.set(Autopilot::kSettingKey, std::string(mode), why);
    }
    void start() { ASSERT_TRUE(engine.loadSceneNow(2)); }
    void frames(long n) {
        for (long i = 0; i < n; ++i) {
            input.beginFrame(static_cast<float>(kFrame));
            engine.tick(kFrame);
        }
    }
    void seconds(double s) { frames(static_cast<long>(s / kFrame + 0.5)); }
    // Runs until pred holds or the time is up; whether it held.
    template <class Pred>
    bool until(double maxSeconds, Pred pred) {
        for (long i = 0; i < static_cast<long>(maxSeconds / kFrame); ++i) {
            frames(1);
            if (pred())
                return true;
        }
        return false;
    }
    Autopilot* pilot() const {
        auto all = engine.findObjectsOfType<Autopilot>();
        return all.empty() ? nullptr : all.front();
    }

    PhysicsWorld world;
    Engine engine;
    ServiceDefaults defaults{engine};
    MemoryPrefStore prefs;
    Input input;
    Settings settings;
    RecordingSink log;
};

class SceneFixture : public ::testing::Test, public SceneRig {};

}  // namespace hr::test
