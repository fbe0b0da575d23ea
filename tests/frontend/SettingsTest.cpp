// The settings panel and the second menu controller's switches.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "FrontendFixture.h"
#include "frontend/Main_Menu_Manager.h"
#include "frontend/SoundManager.h"
#include "game/GameKeys.h"
#include "platform/engine/GameObject.h"

namespace hr::test {
namespace {

// Checks that the settings panel and the second menu controller turn player actions into stored
// numbers, visible marks and active objects. In the settings tests a toggle runs a panel handler
// that writes the store, and a later frame reads the store back into audio objects, check marks
// and button colours. The stored switches are inverted: 0 stands for on and 1 for off. The
// controller tests mostly call a switch and look at its panels at once, with no frame between.
// Colours count as the same when the four channels are exactly equal.
bool sameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class SoundManagerTest : public FrontendFixture {
protected:
    // Builds the panel by hand, without the scene builder. The fixture keeps raw pointers to the
    // same objects the panel is given as references, so the tests look directly at what the panel
    // changes.
    SoundManagerTest() {
        GameObject& panel = object("Settings");
        settingsPanel = panel.addComponent<SoundManager>();
        music = &object("MusicSound");
        buttonSound = &object("ButtonSound");
        checkMark = imageObject("CheckMark").getComponent<Image>();
        checkMarkSound = imageObject("CheckMarkSound").getComponent<Image>();
        tilt = imageObject("Tilt").getComponent<Image>();
        buttons = imageObject("Buttons").getComponent<Image>();
        musicToggle = object("MusicToggle").addComponent<Toggle>();
        soundToggle = object("SoundToggle").addComponent<Toggle>();
        ghostToggle = object("GhostToggle").addComponent<Toggle>();
        checkMarkGhost = imageObject("CheckMarkGhost").getComponent<Image>();
        // Marks and steering buttons are handed over as game objects, while the fixture keeps the
        // Image on each. The tests therefore look at the image's enabled flag or colour, and not
        // at whether the object itself is active.
        settingsPanel->MusicSound = music->ref();
        settingsPanel->ButtonSound = buttonSound->ref();
        settingsPanel->CheckMark = checkMark->gameObject().ref();
        settingsPanel->CheckMarkSound = checkMarkSound->gameObject().ref();
        settingsPanel->Tilt_Btn = tilt->gameObject().ref();
        settingsPanel->Buttons_Btn = buttons->gameObject().ref();
        settingsPanel->MusicToggle = musicToggle->ref<Toggle>();
        settingsPanel->SoundToggle = soundToggle->ref<Toggle>();
        settingsPanel->GhostToggle = ghostToggle->ref<Toggle>();
        settingsPanel->CheckMarkGhost = checkMarkGhost->gameObject().ref();
        const Ref<Component> target = settingsPanel->ref<Component>();
        // A binding names its handler as a string, so renaming Music, Sound or Ghost on the panel
        // still compiles but leaves the toggle without its handler.
        musicToggle->onValueChanged = {{target, "Music", {}, false}};
        soundToggle->onValueChanged = {{target, "Sound", {}, false}};
        ghostToggle->onValueChanged = {{target, "Ghost", {}, false}};
    }

    SoundManager* settingsPanel = nullptr;
    GameObject* music = nullptr;
    GameObject* buttonSound = nullptr;
    Image* checkMark = nullptr;
    Image* checkMarkSound = nullptr;
    Image* tilt = nullptr;
    Image* buttons = nullptr;
    Toggle* musicToggle = nullptr;
    Toggle* soundToggle = nullptr;
    Toggle* ghostToggle = nullptr;
    Image* checkMarkGhost = nullptr;
};

// One row of stored numbers and the display expected after a frame. Music and sound are on at zero
// or below and off from one up, so -3 reads as on and 7 as off. Steering is tilt from one up, and
// buttons otherwise.
struct StoredCase {
    const char* name;
    int music, sound;
    // Empty means that the key is absent, which is not the same as a stored 0: the panel is then
    // expected to create it.
    std::optional<int> accelerometer;
    bool musicOn, soundOn, tilt;
    // The defaults describe a visible ghost, so a row that is not about the ghost can end after
    // the tilt flag.
    int ghost = 0;
    bool ghostOn = true;
};
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredSettingsTest : public SoundManagerTest,
                           public ::testing::WithParamInterface<StoredCase> {};

// For AboveOneIsOff the store holds music 2, sound 7 and accelerometer 5. After one frame both
// audio objects are inactive, both marks are disabled, the tilt button has the chosen colour, and
// the 5 is still stored.
TEST_P(StoredSettingsTest, MarksFollowTheStoreEveryFrame) {
    const StoredCase& c = GetParam();
    prefs.setInt(PrefKeys::Music, c.music);
    prefs.setInt(PrefKeys::Sound, c.sound);
    // The key is left out on purpose when the row has no value; writing a 0 here would hide
    // whether the panel creates it.
    if (c.accelerometer)
        prefs.setInt(PrefKeys::Accelerometer, *c.accelerometer);
    prefs.setInt(PrefKeys::Ghost, c.ghost);
    frames(1);
    EXPECT_EQ(checkMarkGhost->enabled(), c.ghostOn);
    EXPECT_EQ(music->activeSelf(), c.musicOn);
    EXPECT_EQ(checkMark->enabled(), c.musicOn);
    EXPECT_EQ(buttonSound->activeSelf(), c.soundOn);
    EXPECT_EQ(checkMarkSound->enabled(), c.soundOn);
    EXPECT_TRUE(sameColor(tilt->color, c.tilt ? SoundManager::kChosen : SoundManager::kNotChosen));
    EXPECT_TRUE(
        sameColor(buttons->color, c.tilt ? SoundManager::kNotChosen : SoundManager::kChosen));
    // An existing number is kept even when it is neither 0 nor 1, such as 5 or -2, and a missing
    // one becomes 0. The key is looked up as well because reading 0 does not by itself prove that
    // it was stored.
    EXPECT_EQ(prefInt(PrefKeys::Accelerometer), c.accelerometer.value_or(0));
    EXPECT_TRUE(prefs.hasKey(PrefKeys::Accelerometer));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, StoredSettingsTest,
    ::testing::Values(StoredCase{"FreshInstall", 0, 0, std::nullopt, true, true, false},
                      StoredCase{"AllOff", 1, 1, 1, false, false, true},
                      StoredCase{"AboveOneIsOff", 2, 7, 5, false, false, true},
                      StoredCase{"BelowZeroIsOn", -1, -3, -2, true, true, false},
                      StoredCase{"ButtonsChosen", 1, 0, 0, false, true, false},
                      StoredCase{"GhostHidden", 0, 0, 0, true, true, false, 1, false},
                      StoredCase{"GhostAboveOneHidden", 0, 0, 0, true, true, false, 3, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The first frame gets the panel past its start with nothing stored. The values written afterwards
// bypass its handlers, so the test passes only if the panel reads the store again in a later frame
// and does not rely on what it saw at the start.
TEST_F(SoundManagerTest, AChangeInTheStoreShowsInTheNextFrame) {
    frames(1);
    prefs.setInt(PrefKeys::Music, 1);
    prefs.setInt(PrefKeys::Accelerometer, 1);
    frames(1);
    EXPECT_FALSE(music->activeSelf());
    EXPECT_TRUE(sameColor(tilt->color, SoundManager::kChosen));
}

// The toggles are not loaded from the store: with music stored off and the
// toggle on, the first tap turns it off and leaves music off.
TEST_F(SoundManagerTest, TogglesStoreWhatThePlayerSets) {
    struct Case {
        Toggle* toggle;
        const char* key;
    };
    for (const Case& c :
         {Case{musicToggle, "Music"}, Case{soundToggle, "Sound"}, Case{ghostToggle, "Ghost"}}) {
        prefs.setInt(c.key, 1);
        // Plain assignment changes the field without running the bound handler, which setIsOn does
        // run. The store therefore still holds 1, for off, while the toggle reads on when the
        // first tap comes.
        c.toggle->isOn = true;
        c.toggle->setIsOn(false);
        EXPECT_EQ(prefInt(c.key), 1) << c.key;
        EXPECT_FALSE(c.toggle->isOn) << c.key;
        c.toggle->setIsOn(true);
        EXPECT_EQ(prefInt(c.key), 0) << c.key;
        EXPECT_TRUE(c.toggle->isOn) << c.key;
    }
    // The handlers have left 0 under the three keys; this frame gives the panel its chance to
    // carry the zeros over to the audio objects.
    frames(1);
    EXPECT_TRUE(music->activeSelf());
    EXPECT_TRUE(buttonSound->activeSelf());
}

// Both handlers write at once, 1 for tilt and 0 for buttons. The first is called before any frame
// has run, so the frame after it would expose a start that stores 0 regardless of an earlier
// choice.
TEST_F(SoundManagerTest, SteeringButtonsChooseTheScheme) {
    settingsPanel->TitltControl();
    EXPECT_EQ(prefInt(PrefKeys::Accelerometer), 1);
    frames(1);  // starting finds the key and leaves it
    EXPECT_EQ(prefInt(PrefKeys::Accelerometer), 1);
    settingsPanel->ButtonsControl();
    EXPECT_EQ(prefInt(PrefKeys::Accelerometer), 0);
}

// --- The second menu controller ---------------------------------------------

class MenuManagerTest : public FrontendFixture {
protected:
    // Music and sound start in their on state and the other panels start closed. The tests below
    // count on this: the first call of a switch must turn it off, and the first call of a panel
    // handler must open the panel.
    MenuManagerTest() {
        manager = object("Manager").addComponent<Main_Menu_Manager>();
        auto make = [this](const char* name, bool active) {
            return object(name, active).ref();
        };
        manager->panel_music_on = make("music_on", true);
        manager->panel_music_off = make("music_off", false);
        manager->music_component = make("music", true);
        manager->panel_sound_on = make("sound_on", true);
        manager->panel_sound_off = make("sound_off", false);
        manager->panel_rating_bar = make("rating", false);
        manager->panel_privacy_policy = make("privacy", false);
        manager->inapppanel = make("inapp", false);
        manager->panel_settings = make("settings", false);
        manager->panel_quit = make("quit", false);
    }
    // Uses findAny because the panel asked about may be inactive. The name must be one that the
    // constructor created, since the result is used directly.
    bool active(const char* name) const { return engine.findAny(name)->activeSelf(); }

    Main_Menu_Manager* manager = nullptr;
};

// Two calls make a full cycle, off and on again. Comparing whole snapshots covers keys this test
// does not name, so the switch may not write anything at all, unlike the sound switch below.
TEST_F(MenuManagerTest, MusicSwitchStoresNothing) {
    const PrefMap before = prefs.snapshot();
    manager->Music_on_off();
    EXPECT_FALSE(active("music_on"));
    EXPECT_TRUE(active("music_off"));
    EXPECT_FALSE(active("music"));
    manager->Music_on_off();
    EXPECT_TRUE(active("music_on"));
    EXPECT_FALSE(active("music_off"));
    EXPECT_TRUE(active("music"));
    EXPECT_EQ(prefs.snapshot(), before);
}

// Off means volume 0 and a stored 1, on means volume 1 and a stored 0. The last check makes sure
// that the 0 was really written and the key not just removed.
TEST_F(MenuManagerTest, SoundSwitchSetsTheListenerVolume) {
    manager->Sound_on_off();
    EXPECT_FALSE(active("sound_on"));
    EXPECT_TRUE(active("sound_off"));
    EXPECT_FLOAT_EQ(audio.volume(), 0.0f);
    EXPECT_EQ(prefInt(PrefKeys::audiolistener), 1);
    manager->Sound_on_off();
    EXPECT_TRUE(active("sound_on"));
    EXPECT_FLOAT_EQ(audio.volume(), 1.0f);
    EXPECT_EQ(prefInt(PrefKeys::audiolistener), 0);
    EXPECT_TRUE(prefs.hasKey(PrefKeys::audiolistener));
}

TEST_F(MenuManagerTest, PanelButtonsToggleTheirPanels) {
    // By the names the buttons call them.
    struct Case {
        const char* handler;
        const char* panel;
    };
    for (const Case& c : {Case{"settings", "settings"}, Case{"privacy_policy", "privacy"},
                          Case{"quit", "quit"}, Case{"inapppanel_clicked", "inapp"}}) {
        // An unknown handler name stops the test here, before the panel checks could fail for a
        // reason that has nothing to do with the panel.
        ASSERT_TRUE(manager->callHandler(c.handler)) << c.handler;
        EXPECT_TRUE(active(c.panel)) << c.panel;
        manager->callHandler(c.handler);
        EXPECT_FALSE(active(c.panel)) << c.panel;
    }
    // Calling twice tells an opener from a toggle: a toggle would have closed the panel again on
    // the second call.
    manager->rating_bar();
    manager->rating_bar();
    EXPECT_TRUE(active("rating")) << "the rating bar only opens";
}

TEST_F(MenuManagerTest, DeveloperPageAndQuit) {
    manager->more_games();
    EXPECT_EQ(opened(), std::vector<std::string>{kMoreGames});
    manager->quit_yes();
    // The page address is recorded within the call, whereas the quit is looked for after a frame
    // has run.
    frames(1);
    EXPECT_TRUE(engine.hasQuit());
}

}  // namespace
}  // namespace hr::test
