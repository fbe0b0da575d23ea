// An engine with the three scenes as stubs (the boot scene holds the facade),
// the local ad networks ticked by the engine, settings with recognisable unit
// ids, and the log recorded. Scene builds are counted so a test can tell a
// scene change that happened from one that did not.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/InappMenuHandler.h"
#include "platform/ads/AdStandIn.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "services/AdsManager.h"

namespace hr::test {

inline constexpr double kFrame = 0.1;

class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        InappMenuHandler::InApp = false;
        define(AdsManager::SettingKeys::TavroID, "game-7");
        define(AdsManager::SettingKeys::AdmobAppID, "app-1");
        define(AdsManager::SettingKeys::AdmobInterLoading, "boot-unit");
        define(AdsManager::SettingKeys::AdmobInter, "inter-unit");
        define(AdsManager::SettingKeys::AdmobBanner, "banner-unit");
        define(AdsManager::SettingKeys::AdmobRewarded, "rewarded-unit");
        define(AdsManager::SettingKeys::AdmobInterTestID, "test-inter");
        define(AdsManager::SettingKeys::AdmobBannerTestID, "test-banner");
        define(AdsManager::SettingKeys::AdmobRewardedTestID, "test-rewarded");
        settings.define(AdsManager::SettingKeys::testAds, false, "");
        config.loadLatencySeconds = 0.2;
        config.displaySeconds = 0.5;
        engine.services().settings = &settings;
        engine.services().prefs = &prefs;
        engine.log().addSink(&log);
    }

    ~AdsFixture() override {
        // The scene goes while the stand-in still exists, as in the program.
        engine.quitNow();
        engine.log().removeSink(&log);
        InappMenuHandler::InApp = false;
    }

    void define(const char* key, const char* value) {
        settings.define(key, std::string(value), "");
    }
    void set(const char* key, const Settings::Value& value) {
        std::string why;
        ASSERT_TRUE(settings.set(key, value, why)) << why;
    }

    // Makes the networks from `config` and builds the boot scene; the facade
    // wakes now and starts in the first frame.
    void boot() {
        ads = std::make_unique<ads::AdStandIn>(engine.mainThread(), config,
                                               [this] { return engine.app().hasFocus; });
        engine.services().ads = &ads->adSdk();
        engine.services().videoAds = &ads->videoNetwork();
        engine.addPump([this](double now) { ads->tick(now); });
        for (int index = 0; index < 3; ++index) {
            engine.registerScene(index, "scene" + std::to_string(index), [this, index](Engine& e) {
                ++builds[index];
                e.createObject("Scene" + std::to_string(index));
                if (index == 0)
                    e.createObject("Ads").addComponent<AdsManager>();
            });
        }
        engine.loadSceneNow(0);
    }

    // Boots, lets the start-up loads answer, then goes to `scene`.
    void bootAndSettle(int scene = 0) {
        boot();
        frames(4);
        if (scene != 0) {
            engine.loadScene(scene);
            frames(1);
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.tick(kFrame);
    }

    AdsManager& facade() { return *AdsManager::Instance; }
    int scene() const { return engine.activeScene().buildIndex; }

    nlohmann::json sdk() const { return ads->snapshot()["adSdk"]; }
    nlohmann::json video() const { return ads->snapshot()["videoNetwork"]; }
    int requests(const char* kind) const { return sdk()["requests"].value(kind, 0); }
    int shows(const char* kind) const { return sdk()["shows"].value(kind, 0); }
    // The ad SDK's live objects of one kind, oldest first.
    std::vector<nlohmann::json> objects(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        const nlohmann::json state = sdk();
        for (const auto& ad : state["ads"])
            if (ad["kind"] == kind && !ad.value("destroyed", false))
                out.push_back(ad);
        return out;
    }

    int count(const std::string& text) const {
        int n = 0;
        for (const LogLine& line : log.lines()) n += line.text == text;
        return n;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const LogLine& line : log.lines()) out.push_back(line.text);
        return out;
    }

    static std::vector<std::string> expectedRequest() {
        return {"testDevice SIMULATOR", "testDevice 0123456789ABCDEF0123456789ABCDEF",
                "keyword game",         "gender male",
                "birthday 1985-01-01",  "childDirected false",
                "extra color_bg=9B30FF"};
    }

    Settings settings;
    MemoryPrefStore prefs;
    ads::AdStandInConfig config;
    RecordingSink log;
    std::array<int, 3> builds{};
    Engine engine;
    ServiceDefaults defaults{engine};
    std::unique_ptr<ads::AdStandIn> ads;
};

}  // namespace hr::test
