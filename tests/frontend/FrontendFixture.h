// An engine with the outside pieces the front end reaches: an in-memory
// store that counts its flushes, settings with recognisable links, the Java
// bridge and link opener stand-ins, the audio listener and the log. Scenes
// 0, 1 and 2 are registered as stubs whose builds are counted, each with an
// optional set-up a test fills in, so a test can tell a scene change that
// happened from one that did not.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frontend/FrontendContext.h"
#include "platform/android/LinkOpener.h"
#include "platform/android/StandInJavaBridge.h"
#include "platform/audio/Audio.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Ui.h"

namespace hr::test {

inline constexpr double kFrame = 0.1;

// A memory store that also records each flush and what the store held then.
class CountingPrefStore final : public PrefStore {
public:
    using PrefStore::getFloat;
    using PrefStore::getInt;
    std::int32_t getInt(std::string_view key, std::int32_t d) const override {
        return store.getInt(key, d);
    }
    void setInt(std::string_view key, std::int32_t v) override { store.setInt(key, v); }
    float getFloat(std::string_view key, float d) const override { return store.getFloat(key, d); }
    void setFloat(std::string_view key, float v) override { store.setFloat(key, v); }
    bool hasKey(std::string_view key) const override { return store.hasKey(key); }
    void flush() override { flushed.push_back(store.snapshot()); }
    PrefMap snapshot() const override { return store.snapshot(); }

    MemoryPrefStore store;
    std::vector<PrefMap> flushed;
};

// Records the ints it is called with: a listener for the rating events.
class IntProbe : public Component {
    HR_COMPONENT(IntProbe)
public:
    static void describe(TypeBuilder<IntProbe>& t) { t.handler("Got", &IntProbe::Got); }
    void Got(int value) { values.push_back(value); }
    std::vector<int> values;
};

// Counts the application-quit callbacks it receives, into a counter that
// outlives the scene.
class QuitProbe : public Component {
    HR_COMPONENT(QuitProbe)
public:
    static void describe(TypeBuilder<QuitProbe>&) {}
    void onApplicationQuit() override {
        if (quits)
            ++*quits;
    }
    int* quits = nullptr;
};

class FrontendFixture : public ::testing::Test {
protected:
    static constexpr const char* kStore = "https://store.example/horse";
    static constexpr const char* kPrivacy = "https://example.com/privacy";
    static constexpr const char* kMoreGames = "https://example.com/maker";
    static constexpr const char* kSecondGame = "https://store.example/rally";
    static constexpr const char* kThirdGame = "https://store.example/rally2";
    static constexpr const char* kTitle = "Horse Ride Test";
    static constexpr const char* kFeedback = "feedback@example.com";

    FrontendFixture() {
        namespace keys = frontend::SettingKeys;
        define(keys::title, kTitle);
        define(keys::storeLink, kStore);
        define(keys::privacyLink, kPrivacy);
        define(keys::moreGamesLink, kMoreGames);
        define(keys::secondGameLink, kSecondGame);
        define(keys::thirdGameLink, kThirdGame);
        define(keys::feedbackEmail, kFeedback);
        engine.app().packageId = "com.example.test";
        Services& s = engine.services();
        s.prefs = &prefs;
        s.settings = &settings;
        s.javaBridge = &bridge;
        s.links = &links;
        s.audio = &audio;
        engine.log().addSink(&log);
        for (int index = 0; index < 3; ++index) {
            engine.registerScene(index, "scene" + std::to_string(index), [this, index](Engine& e) {
                ++builds[static_cast<std::size_t>(index)];
                if (content[static_cast<std::size_t>(index)])
                    content[static_cast<std::size_t>(index)](e);
            });
        }
    }

    ~FrontendFixture() override {
        engine.quitNow();
        engine.log().removeSink(&log);
    }

    void define(const char* key, const char* value) {
        settings.define(key, std::string(value), "");
    }

    // Builds scene `index` now, with whatever `content` holds for it.
    void enter(int index, std::function<void(Engine&)> setUp = {}) {
        if (setUp)
            content[static_cast<std::size_t>(index)] = std::move(setUp);
        engine.loadSceneNow(index);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.tick(kFrame);
    }
    // Whole frames of kFrame covering `seconds`.
    void run(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }

    int scene() const { return engine.activeScene().buildIndex; }
    int prefInt(std::string_view key) const { return prefs.getInt(key); }

    const std::vector<std::string>& opened() const { return links.opened(); }
    const std::vector<android::StartedActivity>& shares() const {
        return bridge.startedActivities();
    }
    bool logged(const std::string& text) const { return log.contains(text); }

    // A scene object with an image, for panels, marks and stars.
    GameObject& imageObject(const std::string& name, bool active = true,
                            GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.addComponent<Image>();
        o.setActive(active);
        return o;
    }
    GameObject& object(const std::string& name, bool active = true, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.setActive(active);
        return o;
    }

    Settings settings;
    CountingPrefStore prefs;
    RecordingSink log;
    AudioSystem audio;
    std::array<int, 3> builds{};
    std::array<std::function<void(Engine&)>, 3> content;
    Engine engine;
    ServiceDefaults defaults{engine};
    android::StandInJavaBridge bridge{engine.log()};
    android::HeadlessLinkOpener links{engine.log()};
};

}  // namespace hr::test
