/*
 * Drives the main menu by switching panels on and off, with a few stored flags to remember where
 * the player came from. Start prepares the store for a new run and closes the rating dialog; after
 * that everything happens in button handlers. Pages on the web are opened through openSetting,
 * which looks the address up by its settings key. The sound buttons change the global listener,
 * the menu's own sources and the stored MusicOn value together.
 */
#include "frontend/MainMenuScript.h"

#include "frontend/FrontendContext.h"
#include "frontend/ShareText.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/LeaderBoard.h"

using hr::setActive;

void MainMenuScript::describe(hr::TypeBuilder<MainMenuScript>& t) {
    t.field("top", &MainMenuScript::top)
        .field("MainMenuPannel", &MainMenuScript::MainMenuPannel)
        .field("mainMenu", &MainMenuScript::mainMenu)
        .field("HorseSelectionPannel", &MainMenuScript::HorseSelectionPannel)
        .field("quit", &MainMenuScript::quit)
        .field("GameRatingbar", &MainMenuScript::GameRatingbar)
        .field("privacyPanel", &MainMenuScript::privacyPanel)
        .field("panel_more_games", &MainMenuScript::panel_more_games)
        .field("SoundOf", &MainMenuScript::SoundOf)
        .field("SoundON", &MainMenuScript::SoundON)
        .field("sfxAudioSource", &MainMenuScript::sfxAudioSource)
        .field("AudioSoundSource", &MainMenuScript::AudioSoundSource);
    t.handler("OpenHorseSelection", &MainMenuScript::OpenHorseSelection)
        .handler("OpenGame", &MainMenuScript::OpenGame)
        .handler("instructionsPanel", &MainMenuScript::instructionsPanel)
        .handler("instructionsPanelBack", &MainMenuScript::instructionsPanelBack)
        .handler("Login", &MainMenuScript::Login)
        .handler("rateus", &MainMenuScript::rateus)
        .handler("RateUS_Yes", &MainMenuScript::RateUS_Yes)
        .handler("sharegame", &MainMenuScript::sharegame)
        .handler("MoreGames", &MainMenuScript::MoreGames)
        .handler("moregames_yes", &MainMenuScript::moregames_yes)
        .handler("ShowHorseRallay", &MainMenuScript::ShowHorseRallay)
        .handler("ShowHorseRallay1", &MainMenuScript::ShowHorseRallay1)
        .handler("OpenPP", &MainMenuScript::OpenPP)
        .handler("Openme", &MainMenuScript::Openme)
        .handler("Back", &MainMenuScript::Back)
        .handler("Canel", &MainMenuScript::Canel)
        .handler("QuitGame", &MainMenuScript::QuitGame)
        .handler("YesQuit", &MainMenuScript::YesQuit)
        .handler("NoQuit", &MainMenuScript::NoQuit)
        .handler("soundon", &MainMenuScript::soundon)
        .handler("soundoff", &MainMenuScript::soundoff);
}

void MainMenuScript::start() {
    hr::PrefStore& prefs = prefsOf(*this);
    // Both run values are set before the flush so that they are part of what it writes.
    prefs.setInt(PrefKeys::chances, kChancesAtMenu);
    prefs.setInt(PrefKeys::gameover, 0);
    // The game's only flush: whatever the last run stored reaches the disk here.
    prefs.flush();
    if (prefs.getInt(PrefKeys::rating_game) == 1) {
        setActive(GameRatingbar, false);
        // This reset comes after the flush, so it is not part of that write.
        prefs.setInt(PrefKeys::rating_game, 0);
    }
    setActive(GameRatingbar, false);
}

void MainMenuScript::OpenHorseSelection() {
    setActive(MainMenuPannel, false);
    setActive(HorseSelectionPannel, true);
    setActive(quit, false);
}

// Differs from OpenHorseSelection in leaving the quit dialog as it is.
void MainMenuScript::OpenGame() {
    setActive(MainMenuPannel, false);
    setActive(HorseSelectionPannel, true);
}

void MainMenuScript::instructionsPanel() {
    // Remembers that the instructions were opened from the main menu; instructionsPanelBack reads
    // this to choose where to return.
    prefsOf(*this).setInt(PrefKeys::main, 1);
    setActive(mainMenu, false);
}

void MainMenuScript::instructionsPanelBack() {
    hr::PrefStore& prefs = prefsOf(*this);
    // Read before the flag is cleared below. The value 1 leads back to the main menu; anything
    // else, such as an unset flag, leads to the horse screen.
    const int openedFrom = prefs.getInt(PrefKeys::main);
    prefs.setInt(PrefKeys::ins, 1);
    // Back to normal speed, in case the game was paused or slowed when the instructions were
    // opened.
    engine().setTimeScale(1.0f);
    if (openedFrom == 1) {
        setActive(mainMenu, true);
        prefs.setInt(PrefKeys::main, 0);
    } else {
        setActive(HorseSelectionPannel, true);
        setActive(quit, false);
    }
}

void MainMenuScript::Login() {
    if (LeaderBoard* board = LeaderBoard::instance.get())
        board->ShowLeaderBoard();
}

// The dialog stands alone: everything else this method touches is hidden, and the top bar comes
// back through Back, Canel or NoQuit.
void MainMenuScript::rateus() {
    setActive(top, false);
    setActive(MainMenuPannel, false);
    setActive(GameRatingbar, true);
    setActive(quit, false);
    setActive(HorseSelectionPannel, false);
}

void MainMenuScript::RateUS_Yes() {
    openSetting(hr::frontend::SettingKeys::storeLink);
}

void MainMenuScript::sharegame() {
    startCoroutine(ShareAndroidText());
}

// Not a coroutine body itself: it hands on the routine made by the shared helper, and sharegame
// starts it.
hr::Routine MainMenuScript::ShareAndroidText() {
    return hr::frontend::shareAndroidText(*this, hr::frontend::kPlainTextType);
}

void MainMenuScript::MoreGames() {
    // The toggle goes by what is really on screen: a panel that is switched on under a hidden
    // parent counts as hidden and is switched on again, not off.
    if (hr::GameObject* panel = panel_more_games.get())
        panel->setActive(!panel->activeInHierarchy());
}

void MainMenuScript::moregames_yes() {
    openSetting(hr::frontend::SettingKeys::moreGamesLink);
}

void MainMenuScript::ShowHorseRallay() {
    openSetting(hr::frontend::SettingKeys::secondGameLink);
}

void MainMenuScript::ShowHorseRallay1() {
    openSetting(hr::frontend::SettingKeys::thirdGameLink);
}

void MainMenuScript::OpenPP() {
    openSetting(hr::frontend::SettingKeys::privacyLink);
}

// The one page whose address comes with the button press and not from the settings file.
void MainMenuScript::Openme(std::string address) {
    linksOf(*this).open(address);
}

// Takes a settings key, not an address; a changed link therefore needs a new settings value and no
// change here.
void MainMenuScript::openSetting(const char* key) {
    linksOf(*this).open(settingsOf(*this).getString(key));
}

void MainMenuScript::Back() {
    setActive(top, true);
    hr::GameObject* panel = privacyPanel.get();
    // The panel's own switch is tested, whatever its parents show. The main menu panel is brought
    // back only if the privacy page was open; otherwise just the top bar returns.
    if (panel && panel->activeSelf()) {
        panel->setActive(false);
        setActive(MainMenuPannel, true);
    }
}

void MainMenuScript::Canel() {
    setActive(top, true);
}

void MainMenuScript::QuitGame() {
    setActive(top, false);
    setActive(quit, true);
    // Hides the content, not the whole MainMenuPannel; NoQuit brings the same object back.
    setActive(mainMenu, false);
    setActive(HorseSelectionPannel, false);
}

void MainMenuScript::YesQuit() {
    engine().quit();
}

// Puts the menu in its resting state whichever screen the dialog was opened from: content and top
// bar shown, quit, horse and privacy screens hidden, time at normal speed.
void MainMenuScript::NoQuit() {
    hr::PrefStore& prefs = prefsOf(*this);
    setActive(top, true);
    prefs.setInt(PrefKeys::ex, 0);
    engine().setTimeScale(1.0f);
    setActive(quit, false);
    setActive(mainMenu, true);
    setActive(HorseSelectionPannel, false);
    setActive(privacyPanel, false);
    prefs.setInt(PrefKeys::DestroyNativeExit, 1);
}

void MainMenuScript::soundoff() {
    setActive(SoundOf, false);
    setActive(SoundON, true);
    // The listener's pause is global: it outlasts this scene, the level
    // included, until soundon or the end of the application.
    audioOf(*this).setPaused(true);
    if (hr::AudioSource* sfx = sfxAudioSource.get())
        sfx->volume = 0.0f;
    // The menu's source is switched off as an object, besides the paused listener, so soundon has
    // to undo each of these steps.
    setActive(AudioSoundSource, false);
    prefsOf(*this).setInt(PrefKeys::MusicOn, 0);
}

void MainMenuScript::soundon() {
    // Mirrors soundoff step for step. A new effect added to one of the two needs its opposite in
    // the other, or the sound stays half switched.
    audioOf(*this).setPaused(false);
    setActive(SoundOf, true);
    setActive(SoundON, false);
    if (hr::AudioSource* sfx = sfxAudioSource.get())
        sfx->volume = 1.0f;
    prefsOf(*this).setInt(PrefKeys::MusicOn, 1);
    setActive(AudioSoundSource, true);
}
