/*
 * Handles a second set of menu buttons, mostly by flipping panels. The state of the music and
 * sound switches is held by the panels themselves: each handler looks whether the "on" panel is
 * visible, then sets both panels and the audio to the opposite. Sound also stores its state, while
 * music does not. Links and sharing use the same settings and the same helper as MainMenuScript.
 */
#include "frontend/Main_Menu_Manager.h"

#include "frontend/FrontendContext.h"
#include "frontend/ShareText.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

using hr::setActive;

namespace {

// Shows a panel that is hidden and hides one that is shown.
void togglePanel(const hr::Ref<hr::GameObject>& panel) {
    // Visibility counts with the parents, so a panel under a hidden parent is switched on by this,
    // not off.
    if (hr::GameObject* o = panel.get())
        o->setActive(!o->activeInHierarchy());
}

// An empty reference counts as not shown, so the switches below then take the state as off.
bool shown(const hr::Ref<hr::GameObject>& object) {
    const hr::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

}  // namespace

void Main_Menu_Manager::describe(hr::TypeBuilder<Main_Menu_Manager>& t) {
    t.field("panel_music_on", &Main_Menu_Manager::panel_music_on)
        .field("panel_music_off", &Main_Menu_Manager::panel_music_off)
        .field("music_component", &Main_Menu_Manager::music_component)
        .field("panel_sound_on", &Main_Menu_Manager::panel_sound_on)
        .field("panel_sound_off", &Main_Menu_Manager::panel_sound_off)
        .field("panel_rating_bar", &Main_Menu_Manager::panel_rating_bar)
        .field("panel_privacy_policy", &Main_Menu_Manager::panel_privacy_policy)
        .field("inapppanel", &Main_Menu_Manager::inapppanel)
        .field("panel_settings", &Main_Menu_Manager::panel_settings)
        .field("panel_quit", &Main_Menu_Manager::panel_quit);
    t.handler("Music_on_off", &Main_Menu_Manager::Music_on_off)
        .handler("Sound_on_off", &Main_Menu_Manager::Sound_on_off)
        .handler("settings", &Main_Menu_Manager::settings)
        .handler("privacy_policy", &Main_Menu_Manager::privacy_policy)
        .handler("quit", &Main_Menu_Manager::quit)
        .handler("inapppanel_clicked", &Main_Menu_Manager::inapppanel_clicked)
        .handler("rating_bar", &Main_Menu_Manager::rating_bar)
        .handler("quit_yes", &Main_Menu_Manager::quit_yes)
        .handler("more_games", &Main_Menu_Manager::more_games)
        .handler("ShareGame", &Main_Menu_Manager::ShareGame);
}

// Nothing is stored: the music is back on the next time the scene loads.
void Main_Menu_Manager::Music_on_off() {
    // Read once before anything is switched; asking again after the first setActive would give the
    // new state and leave both panels alike.
    const bool wasOn = shown(panel_music_on);
    setActive(panel_music_on, !wasOn);
    setActive(panel_music_off, wasOn);
    setActive(music_component, !wasOn);
}

void Main_Menu_Manager::Sound_on_off() {
    const bool wasOn = shown(panel_sound_on);
    setActive(panel_sound_on, !wasOn);
    setActive(panel_sound_off, wasOn);
    // Sets the global volume, which is separate from the listener pause used by MainMenuScript;
    // undoing one does not undo the other.
    audioOf(*this).setVolume(wasOn ? 0.0f : 1.0f);
    // The stored value is inverted: 1 means muted and 0 means sound on. A press while sound is on
    // sets volume 0 and stores 1.
    prefsOf(*this).setInt(PrefKeys::audiolistener, wasOn ? 1 : 0);
}

void Main_Menu_Manager::settings() {
    togglePanel(panel_settings);
}

void Main_Menu_Manager::privacy_policy() {
    togglePanel(panel_privacy_policy);
}

void Main_Menu_Manager::quit() {
    togglePanel(panel_quit);
}

void Main_Menu_Manager::inapppanel_clicked() {
    togglePanel(inapppanel);
}

// Opens only; a second press leaves the bar open, unlike the toggles above.
void Main_Menu_Manager::rating_bar() {
    setActive(panel_rating_bar, true);
}

void Main_Menu_Manager::quit_yes() {
    engine().quit();
}

void Main_Menu_Manager::more_games() {
    linksOf(*this).open(settingsOf(*this).getString(hr::frontend::SettingKeys::moreGamesLink));
}

void Main_Menu_Manager::ShareGame() {
    startCoroutine(ShareAndroidText());
}

// Passes on the shared helper's routine for ShareGame to start; there is no wait of its own here.
hr::Routine Main_Menu_Manager::ShareAndroidText() {
    return hr::frontend::shareAndroidText(*this, hr::frontend::kPlainTextType);
}
