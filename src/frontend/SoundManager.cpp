/*
 * Keeps the settings panel in step with the preference store. The tap handlers write a key, and
 * update() reads the keys back every frame to switch marks, sound objects and tints, so a handler
 * need not refresh them itself. Music, Sound and Ghost are stored inverted, with 1 meaning off,
 * while 1 under Accelerometer means tilt.
 */
#include "frontend/SoundManager.h"

#include "frontend/FrontendContext.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/engine/GameObject.h"

namespace {

// Switches the image component, not its object, so the object stays active. An unset reference or
// an object without an image is skipped.
void enableImageOn(const hr::Ref<hr::GameObject>& object, bool enabled) {
    hr::GameObject* o = object.get();
    if (hr::Image* image = o ? o->getComponent<hr::Image>() : nullptr)
        image->setEnabled(enabled);
}

void tint(const hr::Ref<hr::GameObject>& object, hr::Color color) {
    hr::GameObject* o = object.get();
    if (hr::Image* image = o ? o->getComponent<hr::Image>() : nullptr)
        image->color = color;
}

}  // namespace

void SoundManager::describe(hr::TypeBuilder<SoundManager>& t) {
    t.field("MusicToggle", &SoundManager::MusicToggle)
        .field("SoundToggle", &SoundManager::SoundToggle)
        .field("MusicSound", &SoundManager::MusicSound)
        .field("ButtonSound", &SoundManager::ButtonSound)
        .field("CheckMark", &SoundManager::CheckMark)
        .field("CheckMarkSound", &SoundManager::CheckMarkSound)
        .field("Tilt_Btn", &SoundManager::Tilt_Btn)
        .field("Buttons_Btn", &SoundManager::Buttons_Btn)
        .field("GhostToggle", &SoundManager::GhostToggle)
        .field("CheckMarkGhost", &SoundManager::CheckMarkGhost)
        .handler("Music", &SoundManager::Music)
        .handler("Sound", &SoundManager::Sound)
        .handler("TitltControl", &SoundManager::TitltControl)
        .handler("ButtonsControl", &SoundManager::ButtonsControl)
        .handler("Ghost", &SoundManager::Ghost);
}

// Seeds button steering only when no choice is stored yet; writing 0 unconditionally would discard
// the player's tilt choice at each start.
void SoundManager::start() {
    hr::PrefStore& prefs = prefsOf(*this);
    if (!prefs.hasKey(PrefKeys::Accelerometer))
        prefs.setInt(PrefKeys::Accelerometer, 0);
}

void SoundManager::update() {
    hr::PrefStore& prefs = prefsOf(*this);
    // Zero or less counts as on, so a stored 1 silences the music object and hides its mark
    // together.
    const bool musicOn = prefs.getInt(PrefKeys::Music) <= 0;
    hr::setActive(MusicSound, musicOn);
    enableImageOn(CheckMark, musicOn);

    const bool soundOn = prefs.getInt(PrefKeys::Sound) <= 0;
    enableImageOn(CheckMarkSound, soundOn);
    hr::setActive(ButtonSound, soundOn);

    // One flag decides both tints, so exactly one scheme is marked as chosen.
    const bool tilt = prefs.getInt(PrefKeys::Accelerometer) >= 1;
    tint(Tilt_Btn, tilt ? kChosen : kNotChosen);
    tint(Buttons_Btn, tilt ? kNotChosen : kChosen);

    enableImageOn(CheckMarkGhost, prefs.getInt(PrefKeys::Ghost) <= 0);
}

void SoundManager::Music() {
    storeToggle(MusicToggle, PrefKeys::Music);
}

void SoundManager::Sound() {
    storeToggle(SoundToggle, PrefKeys::Sound);
}

void SoundManager::Ghost() {
    storeToggle(GhostToggle, PrefKeys::Ghost);
}

// The toggle is then set to what the store now says; since the store was
// just written from the toggle, this leaves it as the player set it.
void SoundManager::storeToggle(const hr::Ref<hr::Toggle>& toggle, std::string_view key) {
    hr::Toggle* control = toggle.get();
    if (!control)
        return;
    hr::PrefStore& prefs = prefsOf(*this);
    // A toggle that is on stores 0 and one that is off stores 1, matching the tests in update().
    const int stored = control->isOn ? 0 : 1;
    prefs.setInt(key, stored);
    // The value just written doubles as the fallback: on stores 0, and 0 != 1 sets the toggle on
    // again.
    control->setIsOn(prefs.getInt(key, stored) != 1);
}

void SoundManager::TitltControl() {
    prefsOf(*this).setInt(PrefKeys::Accelerometer, 1);
}

void SoundManager::ButtonsControl() {
    prefsOf(*this).setInt(PrefKeys::Accelerometer, 0);
}
