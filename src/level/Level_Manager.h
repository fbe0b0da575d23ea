// Runs the level scene as a whole: dresses the player horse in the chosen
// coat and shows the chosen rider, resets the run's chances, switches the fog
// off for level 3 and shows the instructions on the very first level start;
// applies the sound and music settings every frame; and carries the ride
// screen's buttons: pause, restart, home, sound and music, the instructions'
// close button and the game-over panel's continue with its rewarded video.
//
// The rewarded video answers a frame or more after it was asked for, and the
// player may have left the scene by then: the answer holds a Ref to this
// component and is dropped once the scene is gone, so a video watched to the
// end in a run that was restarted meanwhile gives the new run nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

namespace hr {
class AudioSource;
class RenderSettings;
namespace ads {
enum class ShowResult;
}
}  // namespace hr

class Level_Manager : public hr::Component {
    HR_COMPONENT(Level_Manager)
public:
    static void describe(hr::TypeBuilder<Level_Manager>& t);

    static constexpr float kCoinsSoundLookup = 2.0f;  // scaled seconds after start
    static constexpr float kPausedTimeScale = 0.001f;
    static constexpr int kWingedHorse = 7;
    static constexpr int kLevelWithoutFog = 3;
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    std::vector<hr::Ref<hr::GameObject>> Characters;  // rider models, index 0 … 6
    hr::Ref<hr::GameObject> pause;
    hr::Ref<hr::GameObject> horse;
    hr::Ref<hr::GameObject> infoPanel;
    std::vector<hr::MaterialPtr> horse_texture;   // coats, by horse index 0 … 7
    std::vector<hr::MaterialPtr> horse_SeatTex;   // saddles 0 … 2
    std::vector<hr::MaterialPtr> Horse_HairsTex;  // mane and tail 0 … 1
    hr::Ref<hr::GameObject> HorseBody;
    hr::Ref<hr::GameObject> Wings;
    hr::Ref<hr::GameObject> HorseHairs01;
    hr::Ref<hr::GameObject> HorseHairs02;
    hr::Ref<hr::GameObject> HorseTail;
    hr::Ref<hr::GameObject> HorseSeat;
    hr::Ref<hr::GameObject> adNotAvalilbalTxtObj;
    hr::Ref<hr::GameObject> SoundOnButton;
    hr::Ref<hr::GameObject> SoundOffButton;
    hr::Ref<hr::GameObject> MusicOnButton;
    hr::Ref<hr::GameObject> MusicOffButton;
    hr::Ref<hr::GameObject> Button_Sound;
    hr::Ref<hr::GameObject> Music_Sound;
    hr::Ref<hr::GameObject> Coins_Music;

    void FindCoinsSound();
    void EdInfoPanel(bool state);
    void onclick_pause();
    void Reload_level();
    void Home();
    void continue_button();
    void AdCallbackhanler(hr::ads::ShowResult result);
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();

    // The meshes a horse's appearance dresses: this scene's horse, or another
    // built like it (the ghost of the level's best run).
    struct HorseParts {
        hr::Ref<hr::GameObject> body, seat, hairs01, hairs02, tail;
    };
    // Dresses `parts` in horse `horseIndex`'s coat, saddle and hair.
    void dressHorse(const HorseParts& parts, int horseIndex) const;

    void start() override;
    void update() override;

private:
    // The video result by name ("Finished", "Skipped", "Failed"), for the tools.
    void adCallbackByName(std::string result);

    void applyAppearance(int horseIndex);
    void applyRider(int riderIndex);
    void switchFogOff();
    void applyMusic(bool off);
    void applySound(bool off);
};

// Chooses which of the two course environments is active: level01 for level
// 1, level02 for the others. Both wait inactive in the scene.
class LevelManager : public hr::Component {
    HR_COMPONENT(LevelManager)
public:
    static void describe(hr::TypeBuilder<LevelManager>& t);

    hr::Ref<hr::GameObject> level01;
    hr::Ref<hr::GameObject> level02;

    void start() override;
};

// A near-freeze of time for a scene event.
class StopTimer : public hr::Component {
    HR_COMPONENT(StopTimer)
public:
    static void describe(hr::TypeBuilder<StopTimer>& t);

    static constexpr float kFrozenTimeScale = 0.00001f;

    void PauseTime();
};

// Holds the level's music and button sound sources.
class GamePlayMusicController : public hr::Component {
    HR_COMPONENT(GamePlayMusicController)
public:
    static void describe(hr::TypeBuilder<GamePlayMusicController>& t);

    hr::Ref<hr::AudioSource> bgMusic;
    hr::Ref<hr::AudioSource> buttonSfx;
};
