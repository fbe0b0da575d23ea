/*
 * Runs the level scene's buttons, the look of horse and rider, and the sound switches. Start
 * applies the saved choices once, while update reads the saved settings every frame and switches
 * objects to match, so the sound and music handlers only write the store. Pausing works through
 * the engine's time scale, which the handlers that resume or leave put back to 1. The continue
 * button joins the respawner, the game-over panel and a rewarded video, whose result arrives in
 * AdCallbackhanler. The small components at the end pick a level object and freeze time.
 */
#include "level/Level_Manager.h"

#include "game/GameKeys.h"
#include "level/Gameover_display.h"
#include "level/RunHelpers.h"
#include "level/RunRecorder.h"
#include "level/respwaner.h"
#include "platform/ads/VideoAdNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "ride/CustomHorseController.h"
#include "services/AdsManager.h"

using hr::level::setActive;

namespace {

constexpr hr::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr hr::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void tint(const hr::Ref<hr::GameObject>& object, hr::Color color) {
    // An empty reference or an object without an image is passed over.
    if (hr::GameObject* o = object.get())
        if (auto* image = o->getComponent<hr::Image>())
            image->color = color;
}

// The material of the named mesh (its own renderer, or the first below it for
// a part whose shape hangs from a pivot); an index the array lacks leaves it
// as the scene has it.
void dress(const hr::Ref<hr::GameObject>& mesh, const std::vector<hr::MaterialPtr>& materials,
           std::size_t index) {
    hr::GameObject* o = mesh.get();
    // The bounds test has to come before the slot is read. An empty slot also leaves the mesh as
    // it is.
    if (!o || index >= materials.size() || !materials[index])
        return;
    auto* renderer = o->getComponent<hr::MeshRenderer>();
    if (!renderer)
        renderer = o->getComponentInChildren<hr::MeshRenderer>(true);
    if (renderer)
        renderer->material = materials[index];
}

bool raceStarted() {
    const CustomHorseController* player = CustomHorseController::HorseController.get();
    // A missing controller counts as a race not started, which makes applySound leave the coin
    // sound alone.
    return player && player->raceStarted;
}

}  // namespace

void Level_Manager::describe(hr::TypeBuilder<Level_Manager>& t) {
    // After the horse controller, so the buttons and sounds shown in a frame
    // follow the race state of that frame. The horse's own source does not
    // depend on it: both sides switch it by the same rule.
    t.order(100);
    t.field("Characters", &Level_Manager::Characters)
        .field("pause", &Level_Manager::pause)
        .field("horse", &Level_Manager::horse)
        .field("infoPanel", &Level_Manager::infoPanel)
        .field("HorseBody", &Level_Manager::HorseBody)
        .field("Wings", &Level_Manager::Wings)
        .field("HorseHairs01", &Level_Manager::HorseHairs01)
        .field("HorseHairs02", &Level_Manager::HorseHairs02)
        .field("HorseTail", &Level_Manager::HorseTail)
        .field("HorseSeat", &Level_Manager::HorseSeat)
        .field("adNotAvalilbalTxtObj", &Level_Manager::adNotAvalilbalTxtObj)
        .field("SoundOnButton", &Level_Manager::SoundOnButton)
        .field("SoundOffButton", &Level_Manager::SoundOffButton)
        .field("MusicOnButton", &Level_Manager::MusicOnButton)
        .field("MusicOffButton", &Level_Manager::MusicOffButton)
        .field("Button_Sound", &Level_Manager::Button_Sound)
        .field("Music_Sound", &Level_Manager::Music_Sound)
        .field("Coins_Music", &Level_Manager::Coins_Music);
    // The name AdCallbackhanler leads to the version that takes text; the typed one is called
    // directly from the video callback.
    t.handler("FindCoinsSound", &Level_Manager::FindCoinsSound)
        .handler("EdInfoPanel", &Level_Manager::EdInfoPanel)
        .handler("onclick_pause", &Level_Manager::onclick_pause)
        .handler("Reload_level", &Level_Manager::Reload_level)
        .handler("Home", &Level_Manager::Home)
        .handler("continue_button", &Level_Manager::continue_button)
        .handler("AdCallbackhanler", &Level_Manager::adCallbackByName)
        .handler("SoundOn", &Level_Manager::SoundOn)
        .handler("SoundOff", &Level_Manager::SoundOff)
        .handler("MusicOn", &Level_Manager::MusicOn)
        .handler("MusicOff", &Level_Manager::MusicOff);
}

// --- Set-up -------------------------------------------------------------------

void Level_Manager::start() {
    // Until this delayed lookup runs, Coins_Music holds whatever the scene assigned to it.
    invoke("FindCoinsSound", kCoinsSoundLookup);
    // Only the presence of the key counts, not its value. It is written before the panel opens, so
    // the instructions open by themselves once per preference store.
    if (hr::PrefStore& store = prefsOf(*this); !store.hasKey(PrefKeys::NotFirstTime)) {
        store.setInt(PrefKeys::NotFirstTime, 1);
        EdInfoPanel(true);
    }
    // Each start of the level sets the count to two, replacing any chances left or earned in an
    // earlier run.
    prefsOf(*this).setInt(PrefKeys::chances, 2);
    if (prefsOf(*this).getInt(PrefKeys::level_number) == kLevelWithoutFog)
        switchFogOff();
    applyAppearance(prefsOf(*this).getInt(PrefKeys::selected_horse));
    applyRider(prefsOf(*this).getInt(PrefKeys::Selected_Char));
}

// Each environment brings its own look, and the chosen one may not be shown
// yet when this runs: every one of them goes without fog.
void Level_Manager::switchFogOff() {
    for (hr::RenderSettings* settings : engine().findObjectsOfType<hr::RenderSettings>(true))
        settings->fog = false;
}

void Level_Manager::applyAppearance(int n) {
    dressHorse({HorseBody, HorseSeat, HorseHairs01, HorseHairs02, HorseTail}, n);
}

// Maps a horse number to materials. Numbers 0 to 5 take the body of the same index with seat 0 and
// hair 0; 6 takes body 6 and seat 2; kWingedHorse takes body 7, seat 1 and hair 1. Any other
// number leaves the body alone but still gets seat 0 and hair 0.
void Level_Manager::dressHorse(const HorseParts& parts, int n) const {
    std::size_t seat = 0;
    std::size_t hair = 0;
    bool keepHair = false;
    if (n >= 0 && n <= 5) {
        dress(parts.body, horse_texture, static_cast<std::size_t>(n));
    } else if (n == 6) {
        dress(parts.body, horse_texture, 6);
        seat = 2;
        keepHair = true;
    } else if (n == kWingedHorse) {
        dress(parts.body, horse_texture, 7);
        seat = 1;
        hair = 1;
    }
    dress(parts.seat, horse_SeatTex, seat);
    // Number 6 stops here, so both hair meshes and the tail keep the materials they already have.
    if (keepHair)
        return;
    dress(parts.hairs01, Horse_HairsTex, hair);
    dress(parts.hairs02, Horse_HairsTex, hair);
    dress(parts.tail, Horse_HairsTex, hair);
}

// Shows the character whose index equals n and hides the others. A number outside 0 to 6 changes
// nothing, while one in that range but past the end of the list hides them all: with five
// characters, 6 leaves none shown.
void Level_Manager::applyRider(int n) {
    if (n < 0 || n > 6)
        return;
    for (std::size_t i = 0; i < Characters.size(); ++i)
        setActive(Characters[i], static_cast<int>(i) == n);
}

void Level_Manager::FindCoinsSound() {
    hr::GameObject* found = engine().findWithTag(GameTags::CoinMusic);
    // Finding nothing clears the reference, including one the scene had assigned.
    Coins_Music = found ? found->ref() : hr::Ref<hr::GameObject>{};
}

// --- Per frame ----------------------------------------------------------------

void Level_Manager::update() {
    setActive(Wings, prefsOf(*this).getInt(PrefKeys::selected_horse) == kWingedHorse);
    // A stored 1 or more means switched off, and 0 means playing; the same holds for the sound
    // setting below.
    applyMusic(prefsOf(*this).getInt(PrefKeys::Music) >= 1);
    applySound(prefsOf(*this).getInt(PrefKeys::Sound) >= 1);
}

// Just one of the two buttons is shown at a time, and it stands for the current state:
// MusicOffButton, in red, while the music is off, and MusicOnButton, in white, while it plays.
void Level_Manager::applyMusic(bool off) {
    setActive(Music_Sound, !off);
    setActive(MusicOffButton, off);
    setActive(MusicOnButton, !off);
    if (off) {
        tint(MusicOffButton, kRed);
    } else {
        tint(MusicOnButton, kWhite);
    }
}

// Handles its button pair as applyMusic does, but also switches the coin sound and the horse's
// audio source, each under a condition of its own.
void Level_Manager::applySound(bool off) {
    setActive(Button_Sound, !off);
    // Before the race starts (and after a crash) the coin sound is left alone.
    if (raceStarted())
        setActive(Coins_Music, !off);
    if (hr::GameObject* h = horse.get())
        if (auto* source = h->getComponent<hr::AudioSource>()) {
            // On only when the horse's own state allows it as well.
            const auto* controller = h->getComponent<CustomHorseController>();
            // With no controller on the horse, the setting alone decides.
            source->setEnabled(!off && (!controller || controller->ownSoundAllowed()));
        }
    setActive(SoundOnButton, !off);
    setActive(SoundOffButton, off);
    if (off) {
        tint(SoundOffButton, kRed);
    } else {
        tint(SoundOnButton, kWhite);
    }
}

// --- Handlers -----------------------------------------------------------------

void Level_Manager::EdInfoPanel(bool state) {
    // Only closing is recorded; the opening call from start leaves no event.
    if (!state)
        RunRecorder::note(hr::runs::EventKind::InstructionsClosed);
    engine().setTimeScale(state ? kPausedTimeScale : 1.0f);
    setActive(infoPanel, state);
}

void Level_Manager::onclick_pause() {
    RunRecorder::note(hr::runs::EventKind::Pause);
    hr::GameObject* panel = pause.get();
    // One button both opens and closes the panel, and the panel's own active flag tells which. The
    // event above is recorded in both cases, but only opening reaches the ads call.
    if (panel && panel->activeSelf()) {
        engine().setTimeScale(1.0f);
        panel->setActive(false);
        return;
    }
    engine().setTimeScale(kPausedTimeScale);
    setActive(panel, true);
    if (AdsManager* ads = AdsManager::Instance.get())
        ads->GamePause();
}

void Level_Manager::Reload_level() {
    RunRecorder::note(hr::runs::EventKind::Restart);
    // The time scale is set on the engine, not on the scene, so a level left from the pause panel
    // would otherwise be loaded at the paused scale.
    engine().setTimeScale(1.0f);
    engine().loadScene(engine().activeScene().name);
}

void Level_Manager::Home() {
    RunRecorder::note(hr::runs::EventKind::Home);
    // The same reset as for a restart, here so that the menu does not take over the paused scale.
    engine().setTimeScale(1.0f);
    engine().loadScene(SceneIndex::kMainMenu);
}

void Level_Manager::continue_button() {
    hr::ads::VideoAdNetwork* video = engine().services().videoAds;
    // A missing video service counts as not ready, so the early return below also keeps the show
    // call from using a null pointer.
    const bool ready = video && video->isReady(kRewardedPlacement);
    RunRecorder::note(hr::runs::EventKind::Continue, ready ? 1 : 0);
    if (!ready) {
        setActive(adNotAvalilbalTxtObj, true);
        return;
    }
    // The respawn and the closing of the panel happen as soon as a video is ready, before it is
    // shown. Its result later decides only the extra chance and the return to normal time.
    if (respwaner* r = respwaner::obj.get())
        r->Respwan();
    if (Gameover_display* gameOver = Gameover_display::obj.get()) {
        gameOver->off();
        gameOver->adkey = true;
    }
    // The callback holds a reference and resolves it when the result arrives, because the scene
    // and this manager may be gone by then.
    video->show(kRewardedPlacement, [self = ref<Level_Manager>()](hr::ads::ShowResult result) {
        if (Level_Manager* manager = self.get())
            manager->AdCallbackhanler(result);
    });
}

void Level_Manager::AdCallbackhanler(hr::ads::ShowResult result) {
    RunRecorder::note(hr::runs::EventKind::VideoResult, static_cast<int>(result));
    switch (result) {
        case hr::ads::ShowResult::Finished:
            // With 0 chances left this stores 1, so the next crash is answered by an automatic
            // respawn. The skipped and failed cases leave both the count and the time scale
            // unchanged.
            prefsOf(*this).setInt(PrefKeys::chances, prefsOf(*this).getInt(PrefKeys::chances) + 1);
            engine().setTimeScale(1.0f);
            break;
        case hr::ads::ShowResult::Skipped:
            engine().log().info("Ad Skipped");
            break;
        case hr::ads::ShowResult::Failed:
            engine().log().info("Ad failed");
            break;
    }
}

// Takes the result as text for calls made by handler name. The match is exact and case-sensitive,
// and any other text is dropped without a recorded event.
void Level_Manager::adCallbackByName(std::string result) {
    if (result == "Finished") {
        AdCallbackhanler(hr::ads::ShowResult::Finished);
    } else if (result == "Skipped") {
        AdCallbackhanler(hr::ads::ShowResult::Skipped);
    } else if (result == "Failed") {
        AdCallbackhanler(hr::ads::ShowResult::Failed);
    }
}

// Stores 1, which update reads as off: going by the effect, SoundOn silences the sound and
// SoundOff, storing 0, brings it back. The change shows at the next update.
void Level_Manager::SoundOn() {
    RunRecorder::note(hr::runs::EventKind::SoundSetting, 1);
    prefsOf(*this).setInt(PrefKeys::Sound, 1);
}
void Level_Manager::SoundOff() {
    RunRecorder::note(hr::runs::EventKind::SoundSetting, 0);
    prefsOf(*this).setInt(PrefKeys::Sound, 0);
}
// The values run the same way as for the sound: 1 stops the music and 0 lets it play.
void Level_Manager::MusicOn() {
    RunRecorder::note(hr::runs::EventKind::MusicSetting, 1);
    prefsOf(*this).setInt(PrefKeys::Music, 1);
}
void Level_Manager::MusicOff() {
    RunRecorder::note(hr::runs::EventKind::MusicSetting, 0);
    prefsOf(*this).setInt(PrefKeys::Music, 0);
}

// --- Beside it ----------------------------------------------------------------

void LevelManager::describe(hr::TypeBuilder<LevelManager>& t) {
    t.field("level01", &LevelManager::level01).field("level02", &LevelManager::level02);
}

void LevelManager::start() {
    // Any level number other than 1 shows level02. The object not chosen is not hidden here; it
    // keeps the state the scene gave it.
    if (prefsOf(*this).getInt(PrefKeys::level_number) == 1) {
        setActive(level01, true);
    } else {
        setActive(level02, true);
    }
}

void StopTimer::describe(hr::TypeBuilder<StopTimer>& t) {
    t.handler("PauseTime", &StopTimer::PauseTime);
}

void StopTimer::PauseTime() {
    // The scale stays at this value until other code sets it, as the resume and leave handlers of
    // Level_Manager do.
    engine().setTimeScale(kFrozenTimeScale);
}

void GamePlayMusicController::describe(hr::TypeBuilder<GamePlayMusicController>& t) {
    t.field("bgMusic", &GamePlayMusicController::bgMusic)
        .field("buttonSfx", &GamePlayMusicController::buttonSfx);
}
