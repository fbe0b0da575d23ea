// The settings panel: music and sound-effect toggles, the choice between tilt
// and button steering, the toggle of the best run's ghost, and the check
// marks and highlights that show what is stored. Only the marks follow the
// store, every frame; the toggles keep whatever state the scene gave them
// until the player taps them.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ui.h"

class SoundManager : public hr::Component {
    HR_COMPONENT(SoundManager)
public:
    static void describe(hr::TypeBuilder<SoundManager>& t);

    // Red marks the chosen steering scheme.
    static constexpr hr::Color kChosen{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr hr::Color kNotChosen{1.0f, 1.0f, 1.0f, 1.0f};

    hr::Ref<hr::Toggle> MusicToggle;
    hr::Ref<hr::Toggle> SoundToggle;
    hr::Ref<hr::GameObject> MusicSound;      // active exactly while music is on
    hr::Ref<hr::GameObject> ButtonSound;     // active exactly while sound effects are on
    hr::Ref<hr::GameObject> CheckMark;       // carries the music toggle's check-mark image
    hr::Ref<hr::GameObject> CheckMarkSound;  // carries the sound toggle's check-mark image
    hr::Ref<hr::GameObject> Tilt_Btn;        // its image is tinted
    hr::Ref<hr::GameObject> Buttons_Btn;     // its image is tinted
    hr::Ref<hr::Toggle> GhostToggle;         // the level's best run rides beside the player
    hr::Ref<hr::GameObject> CheckMarkGhost;  // carries the ghost toggle's check-mark image

    void Music();
    void Sound();
    void TitltControl();
    void ButtonsControl();
    void Ghost();

    void start() override;
    void update() override;

private:
    void storeToggle(const hr::Ref<hr::Toggle>& toggle, std::string_view key);
};
