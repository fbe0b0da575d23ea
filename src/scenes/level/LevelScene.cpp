// The level scene, wired the way the run's components expect it:
//
//   Sun, Terrain (the start apron), RideHud, Main Camera (with the swipe area
//   "Quad"), PlayerHorse         from the ride's course builder
//   level01, level02             the two environments, both inactive; the
//                                LevelManager shows the one for "level_number"
//   StartPoint                   where the distance is measured from
//   LevelManager                 Level_Manager, LevelManager, StopTimer,
//                                GamePlayMusicController
//   Counters                     CoinsDisplay, Score, LifesCounter
//   LevelHud, LevelPanels        the counters, the pause button and the panels
//   CoinSound (tag "CoinMusic"), ButtonSound, Music
//   AdsManager, LeaderBoard      only when no facade survives from an earlier
//                                scene (the program started in this scene)
//   RunGhost                     the level's best run, ridden beside the
//                                player as "Ghost" once the runs are read
//   Autopilot                    only when the settings ask for one
//
// The player horse gains OnDead, respwaner and DistanceCalculator, the
// clean-up trigger behind it ("Cleaner"), the bag its coins fly to
// ("CoinBag"), the dust emitter at its hind hooves and the seven riders.
#include "scenes/level/LevelScene.h"

#include <filesystem>
#include <string>

#include "game/GameKeys.h"
#include "level/Autopilot.h"
#include "level/CleanupTriggers.h"
#include "level/CoinsDisplay.h"
#include "level/DistanceCalculator.h"
#include "level/DustPart.h"
#include "level/Gameover_display.h"
#include "level/Level_Manager.h"
#include "level/LifesCounter.h"
#include "level/OnDead.h"
#include "level/RunGhost.h"
#include "level/RunRecorder.h"
#include "level/Score.h"
#include "level/respwaner.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Settings.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Ui.h"
#include "ride/CustomHorseController.h"
#include "scenes/level/HorseLooks.h"
#include "scenes/level/LevelCourse.h"
#include "scenes/level/LevelLayout.h"
#include "scenes/level/LevelScreen.h"
#include "scenes/ride/HorseModel.h"
#include "scenes/ride/RideAnimations.h"
#include "scenes/ride/RideCourse.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"

#ifndef HR_LEVEL_SOURCE_ASSETS
#define HR_LEVEL_SOURCE_ASSETS "assets"
#endif

namespace hr {

namespace {

using levelscene::CourseLinks;
using levelscene::LevelScreen;

constexpr const char* kLayouts[] = {"courses/level01.txt", "courses/level02.txt"};
constexpr const char* kStartLayout = "courses/level_start.txt";

std::string assetsDir(Engine& e) {
    if (const std::string& dir = e.services().settings->getString(kAssetsDirSetting); !dir.empty())
        return dir;
    std::error_code ec;
    if (std::filesystem::is_directory("assets/courses", ec))
        return "assets";
    return HR_LEVEL_SOURCE_ASSETS;
}

GameObject& soundObject(Engine& e, const char* name, const char* clip, bool loop) {
    GameObject& o = e.createObject(name);
    auto* source = o.addComponent<AudioSource>();
    source->clip = clip;
    source->loop = loop;
    source->playOnAwake = loop;
    return o;
}

// A puff is a cloud of soft sprites kicked up and back from the hooves,
// thinned out to nothing by the time the puff clears itself.
GameObject& dustPuff(Engine& e) {
    GameObject& puff = e.createObject("Dust");
    auto* cloud = puff.addComponent<ParticleBurst>();
    cloud->lifetime = DestroyDust::kLifetime;
    cloud->count = 16;
    cloud->color = {0.62f, 0.52f, 0.4f};  // the track's earth, a little paler
    cloud->opacity = 0.32f;
    cloud->startSize = 0.2f;
    cloud->endSize = 1.3f;
    cloud->spread = 1.6f;
    cloud->rise = 0.9f;
    puff.addComponent<DestroyDust>();
    return puff;
}

// What rides with the player horse besides the ride's own parts.
void equipHorse(Engine& e, GameObject& horse, const Ref<GameObject>& start,
                const LevelScreen& screen) {
    horse.addComponent<OnDead>();
    horse.addComponent<respwaner>();
    auto* meter = horse.addComponent<DistanceCalculator>();
    meter->StartPoint = start;
    meter->DistanceTravelledGameplay = screen.distance;

    // Behind the horse: clears the hurdles and grass it has passed, so a
    // segment that comes round again is clear of them.
    GameObject& cleaner = e.createObject("Cleaner", &horse);
    cleaner.setLocalPosition({0.0f, 0.0f, -10.0f});
    auto* sweep = cleaner.addComponent<BoxCollider>();
    sweep->isTrigger = true;
    sweep->size = {16.0f, 2.0f, 1.0f};
    sweep->center = {0.0f, 1.1f, 0.0f};
    cleaner.addComponent<DestroyObstacle>();
    cleaner.addComponent<RavekKaScript>();

    // Above the saddle, out of reach of everything on the course but the
    // coins flying to it, which go into it.
    GameObject& bag = e.createObject("CoinBag", &horse);
    bag.setLocalPosition({0.0f, 3.6f, 0.0f});
    auto* mouth = bag.addComponent<SphereCollider>();
    mouth->isTrigger = true;
    mouth->radius = 0.3f;
    bag.addComponent<Destructor>();

    GameObject& dust = e.createObject("DustEmitter", &horse);
    dust.setLocalPosition({0.0f, 0.1f, -0.9f});
    dust.addComponent<DustPart>()->Dust = dustPuff;
}

Ref<GameObject> partOf(GameObject& horse, const char* path) {
    GameObject* o = horse.findChild(path);
    return o ? o->ref() : Ref<GameObject>{};
}

Level_Manager::HorseParts dressedParts(GameObject& horse) {
    return {partOf(horse, "Body/HorseBody"), partOf(horse, "Body/HorseSeat"),
            partOf(horse, "Body/HorseNeck/HorseHairs01"),
            partOf(horse, "Body/HorseNeck/HorseHead/HorseHairs02"),
            partOf(horse, "Body/HorseTail")};
}

// The neck, head and legs wear the torso's coat, whichever it becomes.
void matchCoat(GameObject& horse, const Ref<GameObject>& torso) {
    GameObject* body = torso.get();
    auto* coat = body ? body->getComponent<MeshRenderer>() : nullptr;
    if (!coat)
        return;
    auto* match = horse.addComponent<levelscene::MatchCoat>();
    match->body = coat->ref<MeshRenderer>();
    for (MeshRenderer* r : horse.getComponentsInChildren<MeshRenderer>(true))
        if (r != coat && r->material == coat->material)
            match->parts.push_back(r->ref<MeshRenderer>());
}

void dressHorse(GameObject& horse, Level_Manager& m) {
    const levelscene::HorseLooks looks = levelscene::makeHorseLooks();
    m.horse_texture = looks.coats;
    m.horse_SeatTex = looks.saddles;
    m.Horse_HairsTex = looks.hairs;
    m.horse = horse.ref();
    const Level_Manager::HorseParts parts = dressedParts(horse);
    m.HorseBody = parts.body;
    m.HorseSeat = parts.seat;
    m.HorseHairs01 = parts.hairs01;
    m.HorseHairs02 = parts.hairs02;
    m.HorseTail = parts.tail;
    m.Wings = partOf(horse, "Body/Wings");
    matchCoat(horse, parts.body);
}

// The best run's horse and rider as the player's are built, looks only. Built
// as one copy, so its parts wake once all of them are wired, as a scene's do.
RunGhost::Model buildGhostModel(Engine& e) {
    RunGhost::Model m;
    e.instantiate([&m](Engine& engine) -> GameObject& {
        ride::HorseOptions options;
        options.name = "Ghost";
        options.player = false;
        options.lookOnly = true;
        GameObject& ghost = ride::buildHorse(engine, ride::buildRideAnimations(), options);
        m.root = ghost.ref();
        m.parts = dressedParts(ghost);
        m.wings = partOf(ghost, "Body/Wings");
        m.riders = levelscene::buildRiders(engine, ghost);
        m.horseAnimator = ghost.getComponent<Animator>()->ref<Animator>();
        if (GameObject* rig = ghost.findChild("Body/HorseSeat/RiderRig"))
            if (auto* a = rig->getComponent<Animator>())
                m.riderAnimator = a->ref<Animator>();
        matchCoat(ghost, m.parts.body);
        return ghost;
    });
    return m;
}

void wireManager(Engine& e, Level_Manager& m, const LevelScreen& screen, GameObject& horse,
                 CustomHorseController& controller) {
    m.pause = screen.pausePanel;
    m.infoPanel = screen.instructionsPanel;
    m.adNotAvalilbalTxtObj = screen.noVideoNotice;
    m.SoundOnButton = screen.soundOn;
    m.SoundOffButton = screen.soundOff;
    m.MusicOnButton = screen.musicOn;
    m.MusicOffButton = screen.musicOff;
    m.Characters = levelscene::buildRiders(e, horse);
    dressHorse(horse, m);
    controller.pausePanel = screen.pausePanel;
}

void buildSounds(Engine& e, GameObject& managerObject, Level_Manager& m, CourseLinks& links) {
    GameObject& coin = soundObject(e, "CoinSound", "coin", false);
    coin.setTag(std::string(GameTags::CoinMusic));
    links.coinSound = coin.getComponent<AudioSource>()->ref<AudioSource>();
    GameObject& click = soundObject(e, "ButtonSound", "click", false);
    GameObject& music = soundObject(e, "Music", "music", true);
    m.Button_Sound = click.ref();
    m.Music_Sound = music.ref();
    auto* sources = managerObject.addComponent<GamePlayMusicController>();
    sources->bgMusic = music.getComponent<AudioSource>()->ref<AudioSource>();
    sources->buttonSfx = click.getComponent<AudioSource>()->ref<AudioSource>();
}

void buildCounters(Engine& e, const LevelScreen& screen) {
    GameObject& counters = e.createObject("Counters");
    auto* coins = counters.addComponent<CoinsDisplay>();
    coins->textLabel = screen.coins;
    coins->scoreTxt = screen.score;
    counters.addComponent<Score>();
    counters.addComponent<LifesCounter>()->textLabel = screen.chances;
}

// A run started straight in this scene finds no facade or leaderboard from
// the boot scene; these stand in for them and then survive like them.
void buildMissingServices(Engine& e) {
    if (!AdsManager::Instance)
        e.createObject("AdsManager").addComponent<AdsManager>();
    if (!LeaderBoard::instance)
        e.createObject("LeaderBoard").addComponent<LeaderBoard>();
}

void buildAutopilot(Engine& e) {
    const std::string& mode = e.services().settings->getString(Autopilot::kSettingKey);
    if (mode != "on" && mode != "crash")
        return;
    auto* pilot = e.createObject("Autopilot").addComponent<Autopilot>();
    pilot->crashIntoHurdles = mode == "crash";
}

}  // namespace

void buildLevelScene(Engine& e) {
    // First, so that it sees the saved progress, the generator and the clock
    // as the run finds them, before any part of the scene touches them.
    auto* recorder = e.createObject("RunRecorder").addComponent<RunRecorder>();
    recorder->captureStart();
    const std::string assets = assetsDir(e);
    ride::RideCourseOptions ride;
    ride.assetsDir = assets;
    ride.layoutFile = kStartLayout;
    // The level brings its own pause panel (wired below) and no computer riders.
    ride.computerRiders = false;
    ride.standInPausePanel = false;
    const ride::RideCourse course = ride::buildRideCourse(e, ride);
    GameObject& horse = *course.horse;

    GameObject& start = e.createObject("StartPoint");
    start.setPosition(horse.position());

    GameObject& managerObject = e.createObject("LevelManager");
    auto* chooser = managerObject.addComponent<LevelManager>();
    auto* manager = managerObject.addComponent<Level_Manager>();
    managerObject.addComponent<StopTimer>();
    const LevelScreen screen = levelscene::buildLevelScreen(e, *manager);
    recorder->manager = manager->ref<Level_Manager>();
    recorder->gameOverPanel = screen.gameOverPanel;
    recorder->levelCompletePanel = screen.levelCompletePanel;
    recorder->newBestGameOver = screen.newBestGameOver;
    recorder->newBestComplete = screen.newBestComplete;

    CourseLinks links;
    buildSounds(e, managerObject, *manager, links);
    links.levelCompletePanel = screen.levelCompletePanel;
    links.levelCompleteCoins = screen.completeCoins;
    links.levelCompleteScore = screen.completeScore;
    equipHorse(e, horse, start.ref(), screen);
    links.coinTarget = horse.findChild("CoinBag")->ref();
    wireManager(e, *manager, screen, horse, *course.controller);
    GameObject* environments[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string path = assets + "/" + kLayouts[i];
        levelscene::LevelLayoutResult parsed = levelscene::loadLevelLayout(path);
        for (const std::string& error : parsed.errors)
            e.log().error("Level layout " + path + ": " + error);
        environments[i] = &levelscene::buildEnvironment(e, parsed.layout, links);
    }
    chooser->level01 = environments[0]->ref();
    chooser->level02 = environments[1]->ref();

    auto* ghost = e.createObject("RunGhost").addComponent<RunGhost>();
    ghost->model = buildGhostModel;
    ghost->manager = manager->ref<Level_Manager>();

    buildCounters(e, screen);
    buildMissingServices(e);
    buildAutopilot(e);
}

}  // namespace hr
