// The main menu controller: its start-up (the run's chances, the one flush
// of the store, the rating dialog closed), the panels it switches, the pages
// it opens, the quit dialog and the menu's own sound buttons.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace hr {
class AudioSource;
}

class MainMenuScript : public hr::Component {
    HR_COMPONENT(MainMenuScript)
public:
    static void describe(hr::TypeBuilder<MainMenuScript>& t);

    static constexpr int kChancesAtMenu = 3;

    hr::Ref<hr::GameObject> top;                   // hidden while the quit or rating dialog is open
    hr::Ref<hr::GameObject> MainMenuPannel;        // the main menu panel
    hr::Ref<hr::GameObject> mainMenu;              // its content, replaced by quit and instructions
    hr::Ref<hr::GameObject> HorseSelectionPannel;  // the horse screen
    hr::Ref<hr::GameObject> quit;                  // the quit dialog
    hr::Ref<hr::GameObject> GameRatingbar;         // the rating dialog
    hr::Ref<hr::GameObject> privacyPanel;
    hr::Ref<hr::GameObject> panel_more_games;
    hr::Ref<hr::GameObject> SoundOf;  // shown while sound is on; switches it off
    hr::Ref<hr::GameObject> SoundON;  // shown while sound is off; switches it on
    hr::Ref<hr::AudioSource> sfxAudioSource;
    hr::Ref<hr::GameObject> AudioSoundSource;  // carries the menu's sound source

    void OpenHorseSelection();
    void OpenGame();
    void instructionsPanel();
    void instructionsPanelBack();
    void Login();
    void rateus();
    void RateUS_Yes();
    void sharegame();
    void MoreGames();
    void moregames_yes();
    void ShowHorseRallay();
    void ShowHorseRallay1();
    void OpenPP();
    void Openme(std::string address);
    void Back();
    void Canel();
    void QuitGame();
    void YesQuit();
    void NoQuit();
    void soundon();
    void soundoff();

    void start() override;
    hr::Routine ShareAndroidText();

private:
    void openSetting(const char* key);
};
