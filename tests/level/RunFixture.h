// A small level run for the component tests: the player horse with its crash
// relay, pose recorder and distance meter; the counters; the game-over panel;
// the chances text; the run manager with its panels, sounds and the horse's
// dressed parts; the ads facade and the leaderboard on counting services.
// Scene 2 builds it, scene 1 is an empty menu, so restart and home really
// replace the scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Fakes.h"
#include "level/CoinsDisplay.h"
#include "level/CrashTriggers.h"
#include "level/DistanceCalculator.h"
#include "level/Gameover_display.h"
#include "level/Level_Manager.h"
#include "level/LifesCounter.h"
#include "level/OnDead.h"
#include "level/Score.h"
#include "level/respwaner.h"
#include "platform/ads/AdStandIn.h"
#include "platform/audio/Audio.h"
#include "platform/defaults/ServiceDefaults.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Ui.h"
#include "ride/CustomHorseController.h"
#include "ride/InputControls.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"

namespace hr::test {

// Gives each level test its own engine with in-memory preferences and counting fakes, and moves it
// on in fixed steps of a sixtieth of a second. startLevel loads scene 2, whose registered builder
// runs build and wires the HUD, horse, hurdle and manager together through the refs in objects. A
// test then advances with frames or seconds, calls component methods through those refs, and reads
// back objects, preferences and fakes. Preferences and fakes belong to the fixture and outlast a
// scene change, while the refs and the dressing materials are replaced by each build.
inline constexpr double kFrame = 1.0 / 60.0;

// The refs a test reaches for; refreshed whenever scene 2 is built.
struct RunObjects {
    Ref<GameObject> horse, body, torso, legs, start;
    Ref<CustomHorseController> controller;
    Ref<GameObject> gameOverPanel, pausePanel, infoPanel, noVideoNotice, coinMusic;
    Ref<Text> coinsText, scoreText, distanceText, chancesText;
    Ref<Text> overCoins, overScore, overDistance;
    Ref<Level_Manager> manager;
    Ref<GameObject> hurdle;
};

// Member order matters here. The engine is declared first because defaults and ads_ are
// constructed from it, and members are initialised in declaration order whatever the initialiser
// list says. Destruction runs in reverse, so the engine goes last.
class RunFixture : public ::testing::Test {
protected:
    // The body runs after the defaults member has been constructed, so the services assigned here
    // are the ones in force when a test begins. Both scene builders are only registered; nothing
    // is built until a scene is loaded.
    RunFixture() : ads_(engine.mainThread()) {
        Services& s = engine.services();
        s.prefs = &prefs;
        s.input = &input;
        s.ads = &ads_.adSdk();
        s.videoAds = &video;
        s.games = &games;
        engine.log().addSink(&log);
        engine.addPump([this](double now) { ads_.tick(now); });
        engine.registerScene(1, "MainMenu", [](Engine&) {});
        engine.registerScene(2, "Level", [this](Engine& e) { build(e); });
    }
    // The log sink is destroyed before the engine, so it is taken off the engine's log while both
    // still exist.
    ~RunFixture() override { engine.log().removeSink(&log); }

    // Builds the level scene now, as the program does at start. Unless it is
    // the installation's first level start, the instructions stay away.
    void startLevel(bool firstEver = false) {
        // With firstEver the preference is left as it is, so the first start is only simulated if
        // the store does not hold NotFirstTime yet.
        if (!firstEver)
            prefs.setInt("NotFirstTime", 1);
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(engine.loadSceneNow(2));
    }

    void frames(int n) {
        // Input opens its frame before the engine ticks, so components updated in that tick read
        // input belonging to the same frame.
        for (int i = 0; i < n; ++i) {
            input.beginFrame(static_cast<float>(kFrame));
            engine.tick(kFrame);
        }
    }
    // The added half rounds to the nearest frame, because the quotient may fall just below a whole
    // number and the cast cuts off the fraction. For example, 3.1 seconds give 186 frames and 0.2
    // seconds give 12.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    // Runs the countdown out, so the horse races.
    void toRaceStart() { seconds(3.1); }

    // The player horse's torso meets a hurdle's trigger of the given kind.
    template <class Trigger>
    void hit() {
        // The trigger method is called directly, so the horse need not reach the hurdle at z 40.
        // Trigger must be one of the three kinds build puts on the hurdle; for another type the
        // check below returns before the null pointer is used.
        auto* t = objects.hurdle->getComponent<Trigger>();
        ASSERT_NE(t, nullptr);
        t->onTriggerEnter(*objects.torso->getComponent<BoxCollider>());
    }
    void crash() { hit<DieAnim>(); }

    int pref(std::string_view key) const { return prefs.getInt(key); }
    std::string text(const Ref<Text>& t) const { return t ? t->text : "<gone>"; }

    Engine engine;

    ServiceDefaults defaults{engine};
    MemoryPrefStore prefs;
    Input input;
    CountingVideoNetwork video;
    CountingGames games;
    RecordingSink log;
    RunObjects objects;
    // Materials the manager dresses the horse in, by index.
    std::vector<MaterialPtr> coats, seats, hairs;
    // These three are made once per fixture and reused by each build, so a test can tell a part
    // the manager left alone from one it dressed.
    MaterialPtr sceneCoat = makeMaterial({0.5f, 0.5f, 0.5f});
    MaterialPtr sceneSeat = makeMaterial({0.4f, 0.4f, 0.4f});
    MaterialPtr sceneHair = makeMaterial({0.3f, 0.3f, 0.3f});

private:
    void build(Engine& e);
    GameObject& buildHorse(Engine& e);
    void buildHud(Engine& e);
    void buildManager(Engine& e);

    ads::AdStandIn ads_;
};

inline GameObject& meshPart(Engine& e, const char* name, GameObject& parent, MaterialPtr m) {
    GameObject& o = e.createObject(name, &parent);
    auto* r = o.addComponent<MeshRenderer>();
    r->mesh = makeBox(Vec3{0.2f});
    r->material = std::move(m);
    return o;
}

inline Text& textObject(Engine& e, const char* name, GameObject* parent, const char* initial = "") {
    GameObject& o = e.createObject(name, parent);
    auto* t = o.addComponent<Text>();
    t->text = initial;
    return *t;
}

inline void RunFixture::build(Engine& e) {
    // Build runs again on each load of scene 2, so refs to the former scene are dropped and the
    // coats emptied; otherwise a second load would leave sixteen coats, with the old ones first.
    objects = {};
    coats.clear();
    for (int i = 0; i < 8; ++i) coats.push_back(makeMaterial({0.1f * i, 0.0f, 0.0f}));
    seats = {makeMaterial({0, 0.1f, 0}), makeMaterial({0, 0.2f, 0}), makeMaterial({0, 0.3f, 0})};
    hairs = {makeMaterial({0, 0, 0.1f}), makeMaterial({0, 0, 0.2f})};

    auto* look = e.createObject("Look").addComponent<RenderSettings>();
    look->fog = true;
    objects.start = e.createObject("StartPoint").ref();
    // The order is fixed by the refs being copied: the horse's meter takes the start point and
    // distance text, and the manager takes the horse, body and controller. Building a user before
    // its source would hand it an empty ref.
    buildHud(e);
    buildHorse(e);

    GameObject& hurdle = e.createObject("Hurdle");
    hurdle.setLocalPosition({0, 0, 40});
    hurdle.addComponent<BoxCollider>()->isTrigger = true;
    hurdle.addComponent<DieAnim>();
    hurdle.addComponent<DieAnimLeft>();
    hurdle.addComponent<Die_oncollision_hurdles>();
    objects.hurdle = hurdle.ref();

    GameObject& services = e.createObject("Services");
    services.addComponent<AdsManager>();
    services.addComponent<LeaderBoard>();
    buildManager(e);
}

inline GameObject& RunFixture::buildHorse(Engine& e) {
    GameObject& horse = e.createObject("Horse");
    horse.setTag("PlayerHorse");
    horse.addComponent<BoxCollider>();
    horse.addComponent<AudioSource>();
    horse.addComponent<InputControls>();
    auto* controller = horse.addComponent<CustomHorseController>();
    horse.addComponent<OnDead>();
    horse.addComponent<respwaner>();
    auto* meter = horse.addComponent<DistanceCalculator>();
    meter->StartPoint = objects.start;
    meter->DistanceTravelledGameplay = objects.distanceText;

    GameObject& body = e.createObject("Body", &horse);
    GameObject& torso = meshPart(e, "HorseBody", body, sceneCoat);
    torso.setTag("PlayerCollider");
    torso.addComponent<BoxCollider>();
    meshPart(e, "HorseSeat", body, sceneSeat);
    meshPart(e, "HorseHairs01", body, sceneHair);
    meshPart(e, "HorseHairs02", body, sceneHair);
    meshPart(e, "HorseTail", body, sceneHair);
    e.createObject("Wings", &body).setActive(false);
    GameObject& legs = e.createObject("Legs", &horse);
    legs.setTag("PlayerHorse");
    legs.addComponent<BoxCollider>();

    objects.horse = horse.ref();
    objects.body = body.ref();
    objects.torso = torso.ref();
    objects.legs = legs.ref();
    objects.controller = controller->ref<CustomHorseController>();
    return horse;
}

inline void RunFixture::buildHud(Engine& e) {
    GameObject& hud = e.createObject("Hud");
    objects.coinsText = textObject(e, "CoinsText", &hud).ref<Text>();
    objects.scoreText = textObject(e, "ScoreText", &hud, "0").ref<Text>();
    objects.distanceText = textObject(e, "DistanceText", &hud).ref<Text>();
    objects.chancesText = textObject(e, "ChancesText", &hud).ref<Text>();

    GameObject& counters = e.createObject("Counters");
    auto* coins = counters.addComponent<CoinsDisplay>();
    coins->textLabel = objects.coinsText;
    coins->scoreTxt = objects.scoreText;
    counters.addComponent<Score>();
    counters.addComponent<LifesCounter>()->textLabel = objects.chancesText;

    GameObject& over = e.createObject("GameOver");
    // The display sits on the parent, which stays active, and only the child panel is switched
    // off. Hiding the panel therefore does not deactivate the object that carries the component.
    auto* display = over.addComponent<Gameover_display>();
    GameObject& panel = e.createObject("GameOverPanel", &over);
    display->coins = textObject(e, "Coins", &panel).ref<Text>();
    display->score = textObject(e, "Score", &panel).ref<Text>();
    display->DistanceTravelled = textObject(e, "Distance", &panel).ref<Text>();
    panel.setActive(false);
    objects.gameOverPanel = panel.ref();
    objects.overCoins = display->coins;
    objects.overScore = display->score;
    objects.overDistance = display->DistanceTravelled;
}

inline void RunFixture::buildManager(Engine& e) {
    GameObject& o = e.createObject("LevelManager");
    auto* m = o.addComponent<Level_Manager>();
    // Panels start inactive, so a test that finds one active knows it was opened during the run.
    auto panel = [&](const char* name) {
        GameObject& p = e.createObject(name);
        p.setActive(false);
        return p.ref();
    };
    auto button = [&](const char* name) {
        GameObject& b = e.createObject(name);
        b.addComponent<Image>();
        return b.ref();
    };
    m->pause = objects.pausePanel = panel("PausePanel");
    objects.controller->pausePanel = objects.pausePanel;  // as the level scene wires it
    m->infoPanel = objects.infoPanel = panel("InstructionsPanel");
    m->adNotAvalilbalTxtObj = objects.noVideoNotice = panel("NoVideoNotice");
    m->horse = objects.horse;
    for (int i = 0; i < 7; ++i) {
        GameObject& rider = e.createObject("Rider" + std::to_string(i), objects.body.get());
        m->Characters.push_back(rider.ref());
    }
    m->horse_texture = coats;
    m->horse_SeatTex = seats;
    m->Horse_HairsTex = hairs;
    GameObject& body = *objects.body;
    // The parts are found by the names buildHorse gave them, and the results are used without a
    // null check, so a renamed part must be changed in both places.
    m->HorseBody = body.findChild("HorseBody")->ref();
    m->HorseSeat = body.findChild("HorseSeat")->ref();
    m->HorseHairs01 = body.findChild("HorseHairs01")->ref();
    m->HorseHairs02 = body.findChild("HorseHairs02")->ref();
    m->HorseTail = body.findChild("HorseTail")->ref();
    m->Wings = body.findChild("Wings")->ref();
    m->SoundOnButton = button("SoundOn");
    m->SoundOffButton = button("SoundOff");
    m->MusicOnButton = button("MusicOn");
    m->MusicOffButton = button("MusicOff");
    m->Button_Sound = e.createObject("ButtonSound").ref();
    m->Music_Sound = e.createObject("Music").ref();
    GameObject& coinMusic = e.createObject("CoinSound");
    // This object is not assigned to the manager; the tag is there for the manager's own lookup,
    // which a test expects about two seconds into the level.
    coinMusic.setTag("CoinMusic");
    objects.coinMusic = coinMusic.ref();
    objects.manager = m->ref<Level_Manager>();
}

}  // namespace hr::test
