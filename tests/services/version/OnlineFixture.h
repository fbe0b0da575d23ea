// An engine wired to a real HTTP client, the in-process demo service (or any
// base link a test points it at), a recording link opener, in-memory
// preferences and settings, with every log line stamped with the engine's real
// time when it appeared.
//
// Time: the engine's clock is simulated (tick(dt)), the network is not. A test
// that wants the network to keep pace with simulated time calls step(), which
// first lets every request in flight finish in wall time; a test of frame cost
// calls engine.tick() directly instead.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/android/LinkOpener.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestService.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Ui.h"
#include "services/VersionManager.h"
#include "services/brivex/NativeAd.h"

namespace hr::test {

inline constexpr double kFrame = 0.1;
inline constexpr const char* kPublisher = "0123456789abcdef0123456789abcd";
inline constexpr const char* kDevice = "device-42";
inline constexpr const char* kPackage = "com.example.horseride";
inline constexpr const char* kStoreLink = "https://example.com/store/horse-ride";

struct StampedLine {
    double realTime;
    LogLevel level;
    std::string text;
};

class OnlineFixture : public ::testing::Test {
protected:
    OnlineFixture() {
        settings.define(VersionManager::SettingKeys::baseUrl, std::string(), "");
        settings.define(Brivex::NativeAd::SettingKeys::baseUrl, std::string(), "");
        settings.define(Brivex::NativeAd::SettingKeys::publisherId, std::string(kPublisher), "");
        settings.define(Brivex::NativeAd::SettingKeys::deviceId, std::string(kDevice), "");
        settings.define("app.store_link", std::string(kStoreLink), "");
        Services& s = engine.services();
        s.settings = &settings;
        s.prefs = &prefs;
        s.http = &client;
        s.links = &links;
        engine.app().versionName = "1.0";
        engine.app().packageId = kPackage;
        engine.log().addSink(&log);
        pump = engine.addPump([this](double) { client.poll(); });
        VersionManager::_instance.reset();
    }

    ~OnlineFixture() override {
        engine.removePump(pump);
        engine.log().removeSink(&log);
        VersionManager::_instance.reset();
    }

    // Starts the demo service and points both base links at it.
    TestService& serve(DemoServiceOptions options = {}) {
        service = std::make_unique<TestService>(std::move(options));
        pointAt(service->baseUrl());
        return *service;
    }
    void pointAt(const std::string& baseUrl) {
        set(VersionManager::SettingKeys::baseUrl, baseUrl);
        set(Brivex::NativeAd::SettingKeys::baseUrl, baseUrl);
    }
    void set(const char* key, const Settings::Value& value) {
        std::string why;
        ASSERT_TRUE(settings.set(key, value, why)) << why;
    }

    // Waits (wall time) until no request is in flight, so a request sent in
    // one frame has its answer by the next.
    void settle() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (client.inFlight() > 0 && std::chrono::steady_clock::now() < limit) {
            client.poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(client.inFlight(), 0u) << "a request did not finish in 10 s";
    }
    void step(double dt = kFrame) {
        settle();
        engine.tick(dt);
        stamp();
    }
    // Steps until `seconds` of real (engine) time have passed.
    void run(double seconds, double dt = kFrame) {
        const double end = engine.time().realtimeSinceStartup + seconds - 1e-9;
        while (engine.time().realtimeSinceStartup < end) step(dt);
    }

    void clearLog() {
        log.clear();
        stamped.clear();
        stampedCount = 0;
    }

    // New log lines get the engine time of the frame they appeared in.
    void stamp() {
        const std::vector<LogLine> all = log.lines();
        for (std::size_t i = stampedCount; i < all.size(); ++i)
            stamped.push_back({engine.time().realtimeSinceStartup, all[i].level, all[i].text});
        stampedCount = all.size();
    }
    int count(std::string_view text) const {
        int n = 0;
        for (const LogLine& line : log.lines()) n += line.text == text;
        return n;
    }
    int countPrefix(std::string_view prefix) const {
        int n = 0;
        for (const LogLine& line : log.lines()) n += line.text.starts_with(prefix);
        return n;
    }
    std::vector<double> timesOf(std::string_view prefix) const {
        std::vector<double> out;
        for (const StampedLine& line : stamped)
            if (line.text.starts_with(prefix))
                out.push_back(line.realTime);
        return out;
    }

    // Requests the service received for `path`, e.g. "/api/app_get".
    std::vector<RecordedRequest> requests(std::string_view path) const {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : service->recorded())
            if (r.path == path)
                out.push_back(r);
        return out;
    }

    GameObject& canvas() {
        if (!canvas_) {
            canvas_ = &engine.createObject("Canvas");
            canvas_->addComponent<Canvas>();
        }
        return *canvas_;
    }

    std::unique_ptr<TestService> service;
    HttpClient client;
    Settings settings;
    MemoryPrefStore prefs;
    RecordingSink log;
    Engine engine;
    ServiceDefaults defaults{engine};
    android::HeadlessLinkOpener links{engine.log()};
    std::vector<StampedLine> stamped;

private:
    int pump = 0;
    std::size_t stampedCount = 0;
    GameObject* canvas_ = nullptr;
};

}  // namespace hr::test
