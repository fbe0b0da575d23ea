// The second menu controller: its own music and sound switches, panel
// toggles, developer page and share button.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

// Declares a menu controller whose state lives in its scene objects: there is no flag for music or
// sound, the visible panel of each pair is the state.
class Main_Menu_Manager : public hr::Component {
    HR_COMPONENT(Main_Menu_Manager)
public:
    static void describe(hr::TypeBuilder<Main_Menu_Manager>& t);

    // After a press exactly one of this pair is switched on, so both should be set in the scene.
    hr::Ref<hr::GameObject> panel_music_on;
    hr::Ref<hr::GameObject> panel_music_off;
    hr::Ref<hr::GameObject> music_component;
    hr::Ref<hr::GameObject> panel_sound_on;
    hr::Ref<hr::GameObject> panel_sound_off;
    // Shown by rating_bar; no method here hides it.
    hr::Ref<hr::GameObject> panel_rating_bar;
    hr::Ref<hr::GameObject> panel_privacy_policy;
    hr::Ref<hr::GameObject> inapppanel;  // the free-coins panel
    hr::Ref<hr::GameObject> panel_settings;
    hr::Ref<hr::GameObject> panel_quit;

    void Music_on_off();
    void Sound_on_off();
    void settings();
    void privacy_policy();
    void quit();
    void inapppanel_clicked();
    void rating_bar();
    void quit_yes();
    void more_games();
    void ShareGame();

    hr::Routine ShareAndroidText();
};
