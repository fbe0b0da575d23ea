// The selection screens as the menu scene builds them, on a small stand-in
// of the rest of the menu: a canvas, a camera and a 3D set, the main menu
// panel, the two info panels, the instructions and a loading panel with its
// loader. Scenes 0, 1 and 2 are registered, and their builds counted, so a
// test can tell a move to the level from none; scene 1 is the menu.
//
// The ad networks are the local stand-ins with short latencies, ticked by the
// engine; the facade lives in scene 1 here (in the game it comes from the
// boot scene and survives).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "frontend/CharacterNotif.h"
#include "frontend/CharactersClaim.h"
#include "frontend/InappMenuHandler.h"
#include "frontend/LevelSelectionUIController.h"
#include "frontend/LoadingHandler.h"
#include "frontend/MoveAround.h"
#include "frontend/newlevelselection.h"
#include "platform/ads/AdStandIn.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Ui.h"
#include "scenes/frontend/SelectionPanels.h"
#include "services/AdsManager.h"

namespace hr::test {

inline constexpr double kFrame = 0.1;

class SelectionFixture : public ::testing::Test {
protected:
    SelectionFixture() {
        InappMenuHandler::InApp = false;
        config.loadLatencySeconds = 0.2;
        config.displaySeconds = 0.5;
        ads = std::make_unique<ads::AdStandIn>(engine.mainThread(), config);
        engine.services().prefs = &prefs;
        engine.services().ads = &ads->adSdk();
        engine.services().videoAds = &ads->videoNetwork();
        // The facade starts the video network; without one in the scene, the test does.
        ads->videoNetwork().initialize("game", true);
        engine.addPump([this](double now) { ads->tick(now); });
        engine.log().addSink(&log);
        for (int index = 0; index < 3; ++index)
            engine.registerScene(index, "scene" + std::to_string(index), [this, index](Engine& e) {
                ++builds[static_cast<std::size_t>(index)];
                if (index == 1)
                    buildMenu(e);
            });
    }

    ~SelectionFixture() override {
        engine.quitNow();
        engine.log().removeSink(&log);
        InappMenuHandler::InApp = false;
    }

    // Builds the menu now and runs its first frame (every start has run).
    void enterMenu(bool withAds = false) {
        withAds_ = withAds;
        engine.loadSceneNow(1);
        frames(1);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.tick(kFrame);
    }
    void run(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }

    int scene() const { return engine.activeScene().buildIndex; }
    int pref(std::string_view key) const { return prefs.getInt(key); }
    bool logged(const std::string& text) const { return log.contains(text); }

    GameObject& at(const std::string& path) const {
        GameObject* o = engine.findAny(path);
        if (!o)
            ADD_FAILURE() << "no object " << path;
        return *o;
    }
    bool active(const std::string& path) const { return at(path).activeInHierarchy(); }
    bool shown(const Ref<GameObject>& o) const { return o && o->activeInHierarchy(); }
    // Clicks a button as a press would: nothing when it is hidden or locked.
    bool click(const std::string& path) const { return at(path).getComponent<Button>()->click(); }
    std::string text(const std::string& path) const { return at(path).getComponent<Text>()->text; }

    MoveAround& carousel() const { return *engine.findObjectsOfType<MoveAround>(true).front(); }
    newlevelselection& levels() const {
        return *engine.findObjectsOfType<newlevelselection>(true).front();
    }
    InappMenuHandler& coins() const {
        return *engine.findObjectsOfType<InappMenuHandler>(true).front();
    }

    // The screens' roots, as the menu gets them.
    static constexpr const char* kHorses = "MenuCanvas/HorseSelectionPannel";
    static constexpr const char* kRiders = "MenuCanvas/CharSelectionPanel";
    static constexpr const char* kLevels = "MenuCanvas/levelselectionpanel";
    static constexpr const char* kCoins = "MenuCanvas/FreeCoinsPanel";

    void openHorses() {
        at("MainMenuPannel").setActive(false);
        at(kHorses).setActive(true);
    }

    MemoryPrefStore prefs;
    RecordingSink log;
    ads::AdStandInConfig config;
    std::array<int, 3> builds{};
    frontend::SelectionPanels panels;
    Engine engine;
    ServiceDefaults defaults{engine};
    std::unique_ptr<ads::AdStandIn> ads;

private:
    void buildMenu(Engine& e) {
        if (withAds_) {
            auto* facade = e.createObject("Ads").addComponent<AdsManager>();
            facade->AdmobAppID = "app";
            facade->AdmobInter = "inter-unit";
            facade->AdmobRewarded = "rewarded-unit";
            facade->TavroID = "game";
        }
        GameObject& canvas = e.createObject("MenuCanvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<UiRect>();
        GameObject& camera = e.createObject("MenuCamera");
        camera.setPosition(MoveAround::kHorseView[0]);
        GameObject& world = e.createObject("MenuWorld");
        GameObject& menu = e.createObject("MainMenuPannel");
        auto hidden = [&e](const char* name) -> GameObject& {
            GameObject& o = e.createObject(name);
            o.setActive(false);
            return o;
        };
        GameObject& coinsInfo = hidden("InfoHandler");
        GameObject& distanceInfo = hidden("InfoHandler02");
        GameObject& loading = hidden("LoadingPanel");
        loading.addComponent<LoadingHandler>();
        GameObject& instructions = hidden("Instructions");
        panels = frontend::buildSelectionPanels({e,
                                                 canvas,
                                                 camera,
                                                 world,
                                                 menu.ref(),
                                                 coinsInfo.ref(),
                                                 distanceInfo.ref(),
                                                 loading.ref(),
                                                 instructions.ref(),
                                                 {}});
    }

    bool withAds_ = false;
};

}  // namespace hr::test
