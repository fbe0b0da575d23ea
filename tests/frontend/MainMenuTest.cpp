// The main menu controller: start-up, panels, pages, the quit dialog and
// the menu's own sound buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/MainMenuScript.h"
#include "game/GameKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/games/GamesService.h"
#include "services/LeaderBoard.h"

namespace hr::test {
namespace {

// Drives one menu component through its public handlers and checks what they leave behind: panel
// flags, stored numbers, time scale, audio state and opened links. The fixture builds the menu and
// its panels straight in its constructor, without entering a scene, and wires each panel to the
// menu by reference. The menu's start-up waits for the first frame, so a test can still change the
// store before it, and the tests that run no frame see a handler's work alone. Panels begin shown,
// so a test hides beforehand whatever it expects a handler to show.
class MainMenuTest : public FrontendFixture {
protected:
    MainMenuTest() {
        GameObject& root = object("Menu");
        menu = root.addComponent<MainMenuScript>();
        // Each name is both the object's name and its key in the map, and the panel cases further
        // down refer to panels by these same keys.
        for (const char* name :
             {"top", "MainMenuPannel", "HorseSelectionPannel", "quit", "GameRatingbar",
              "privacyPanel", "panel_more_games", "SoundOf", "SoundON", "AudioSoundSource"})
            panels[name] = &object(name);
        // Made after the loop because it needs its parent. Being a child, it drops out of view
        // when MainMenuPannel is hidden, yet its own flag stays as it was.
        panels["mainMenu"] = &object("mainMenu", true, panels["MainMenuPannel"]);
        menu->top = panels["top"]->ref();
        menu->MainMenuPannel = panels["MainMenuPannel"]->ref();
        menu->mainMenu = panels["mainMenu"]->ref();
        menu->HorseSelectionPannel = panels["HorseSelectionPannel"]->ref();
        menu->quit = panels["quit"]->ref();
        menu->GameRatingbar = panels["GameRatingbar"]->ref();
        menu->privacyPanel = panels["privacyPanel"]->ref();
        menu->panel_more_games = panels["panel_more_games"]->ref();
        menu->SoundOf = panels["SoundOf"]->ref();
        menu->SoundON = panels["SoundON"]->ref();
        menu->AudioSoundSource = panels["AudioSoundSource"]->ref();
        sfx = panels["AudioSoundSource"]->addComponent<AudioSource>();
        menu->sfxAudioSource = sfx->ref<AudioSource>();
    }

    // Reads the object's own flag and ignores its parents: with MainMenuPannel hidden, mainMenu
    // can still count as active. A name that isn't in the map throws.
    bool active(const char* name) { return panels.at(name)->activeSelf(); }
    void show(std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) panels.at(n)->setActive(on);
    }

    MainMenuScript* menu = nullptr;
    AudioSource* sfx = nullptr;
    std::map<std::string, GameObject*> panels;
};

// The menu exists already, but its start-up runs in the first of these frames, so it meets the
// values stored here. The two further frames show that the flush isn't repeated.
TEST_F(MainMenuTest, StartSetsTheRunUpAndFlushesOnce) {
    prefs.setInt(PrefKeys::chances, 0);
    prefs.setInt(PrefKeys::gameover, 1);
    frames(3);
    EXPECT_EQ(prefInt(PrefKeys::chances), 3);
    EXPECT_EQ(prefInt(PrefKeys::gameover), 0);
    // A fatal check, since the lines after it index the first flush.
    ASSERT_EQ(prefs.flushed.size(), 1u);
    // What the flush wrote already holds the menu's own values.
    EXPECT_EQ(prefs.flushed[0].findInt(PrefKeys::chances), 3);
    EXPECT_EQ(prefs.flushed[0].findInt(PrefKeys::gameover), 0);
}

// The dialog always starts closed; only a confirmed rating is cleared.
TEST_F(MainMenuTest, StartClosesTheRatingDialogAndClearsAConfirmedRating) {
    // Without this frame that menu would start inside the loop's first pass and could clear the
    // stored 1 itself, hiding whether the new one does.
    frames(1);  // the fixture's own menu has started
    // A stored 1 becomes 0, while 0 and 2 stay as they are; 2 shows that the test is for exactly
    // 1, not for any non-zero value.
    for (int stored : {1, 0, 2}) {
        prefs.setInt(PrefKeys::rating_game, stored);
        GameObject& dialog = object("dialog");
        // Only the dialog is wired, so start-up also has to cope with the other panel references
        // being unset.
        auto* other = object("other").addComponent<MainMenuScript>();
        other->GameRatingbar = dialog.ref();
        frames(1);
        EXPECT_FALSE(dialog.activeSelf()) << stored;
        EXPECT_EQ(prefInt(PrefKeys::rating_game), stored == 1 ? 0 : stored) << stored;
    }
}

// One handler and the panels it should switch. Panels in neither list must stay shown, so a
// handler that hides one more fails. A panel that a handler shows has to be listed to be checked,
// because unlisted ones are showing already.
struct PanelCase {
    const char* name;
    std::function<void(MainMenuScript&)> press;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
};
// GoogleTest finds this by argument lookup and prints the name for a failing case; otherwise it
// would dump the struct's bytes.
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuPanelTest : public MainMenuTest, public ::testing::WithParamInterface<PanelCase> {};

// Every panel starts shown except those the handler should show, so each
// case checks what its handler hides and shows, and that it leaves the rest.
TEST_P(MenuPanelTest, HandlerSwitchesItsPanels) {
    const PanelCase& c = GetParam();
    // Hidden first so that a handler which does nothing fails the case.
    for (const char* n : c.shown) panels.at(n)->setActive(false);
    // No frame runs before or after the press: start-up closes the rating dialog, which would
    // upset the cases that expect it left alone.
    c.press(*menu);
    for (const char* n : c.shown) EXPECT_TRUE(active(n)) << n;
    for (const char* n : c.hidden) EXPECT_FALSE(active(n)) << n;
    for (auto& [name, o] : panels) {
        // The key is a std::string, so the search compares text. Two plain character pointers
        // would be compared by address.
        const bool listed = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end() ||
                            std::find(c.hidden.begin(), c.hidden.end(), name) != c.hidden.end();
        if (!listed) {
            EXPECT_TRUE(o->activeSelf()) << name << " should be left alone";
        }
    }
}

// The case name ends the test's full name, as in
// Handlers/MenuPanelTest.HandlerSwitchesItsPanels/OpenGame, so names must be unique and limited to
// letters, digits and underscores. OpenGame differs from OpenHorseSelection in leaving the quit
// dialog alone.
INSTANTIATE_TEST_SUITE_P(
    Handlers, MenuPanelTest,
    ::testing::Values(PanelCase{"OpenHorseSelection",
                                [](MainMenuScript& m) { m.OpenHorseSelection(); },
                                {"HorseSelectionPannel"},
                                {"MainMenuPannel", "quit"}},
                      PanelCase{"OpenGame",
                                [](MainMenuScript& m) { m.OpenGame(); },
                                {"HorseSelectionPannel"},
                                {"MainMenuPannel"}},
                      PanelCase{"rateus",
                                [](MainMenuScript& m) { m.rateus(); },
                                {"GameRatingbar"},
                                {"top", "MainMenuPannel", "quit", "HorseSelectionPannel"}},
                      PanelCase{"QuitGame",
                                [](MainMenuScript& m) { m.QuitGame(); },
                                {"quit"},
                                {"top", "mainMenu", "HorseSelectionPannel"}},
                      PanelCase{"Canel", [](MainMenuScript& m) { m.Canel(); }, {"top"}, {}},
                      PanelCase{"BackFromPrivacy",
                                [](MainMenuScript& m) { m.Back(); },
                                {"top", "MainMenuPannel"},
                                {"privacyPanel"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The counterpart of the BackFromPrivacy case: the main panel returns only if the privacy panel
// was open when Back was pressed.
TEST_F(MainMenuTest, BackWithThePrivacyPanelClosedOnlyShowsTheTopBar) {
    show({"top", "privacyPanel", "MainMenuPannel"}, false);
    menu->Back();
    EXPECT_TRUE(active("top"));
    EXPECT_FALSE(active("MainMenuPannel"));
}

// The stored "main" value remembers the way in. Opening from the menu sets it to 1, and closing
// then shows mainMenu and resets it to 0; closing with 0 shows the horse screen instead.
TEST_F(MainMenuTest, InstructionsCloseBackToWhereTheyWereOpened) {
    // Nearly stopped time, so the later check for 1 proves that closing restores normal speed.
    engine.setTimeScale(0.001f);
    menu->instructionsPanel();
    EXPECT_EQ(prefInt(PrefKeys::main), 1);
    EXPECT_FALSE(active("mainMenu"));
    // Hidden by hand so that the check after closing can tell whether the horse screen was wrongly
    // reopened.
    show({"HorseSelectionPannel"}, false);
    menu->instructionsPanelBack();
    EXPECT_TRUE(active("mainMenu"));
    EXPECT_FALSE(active("HorseSelectionPannel"));
    EXPECT_EQ(prefInt(PrefKeys::main), 0);
    EXPECT_EQ(prefInt(PrefKeys::ins), 1);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);

    // Opened from the horse screen, which leaves "main" at 0.
    show({"HorseSelectionPannel", "mainMenu"}, false);
    menu->instructionsPanelBack();
    EXPECT_TRUE(active("HorseSelectionPannel"));
    EXPECT_FALSE(active("quit"));
    EXPECT_FALSE(active("mainMenu"));
}

TEST_F(MainMenuTest, DismissingTheQuitDialogRestoresTheMenu) {
    // Hides the top bar, mainMenu and the horse screen, which gives NoQuit something to restore.
    // The privacy panel is still showing at this point, so NoQuit has to close it.
    menu->QuitGame();
    engine.setTimeScale(0.001f);
    menu->NoQuit();
    EXPECT_TRUE(active("top"));
    EXPECT_TRUE(active("mainMenu"));
    EXPECT_FALSE(active("quit"));
    EXPECT_FALSE(active("HorseSelectionPannel"));
    EXPECT_FALSE(active("privacyPanel"));
    EXPECT_EQ(prefInt(PrefKeys::ex), 0);
    // Tells a written 0 from a key that was never stored, which the number alone may not.
    EXPECT_TRUE(prefs.hasKey(PrefKeys::ex));
    EXPECT_EQ(prefInt(PrefKeys::DestroyNativeExit), 1);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
}

// Quitting is asked for twice in one frame, yet the callbacks must run once. The request only
// takes effect when the frame ends, so hasQuit is still false straight after the calls.
TEST_F(MainMenuTest, YesQuitEndsTheApplicationInOrder) {
    int quits = 0;
    object("Probe").addComponent<QuitProbe>()->quits = &quits;
    frames(1);
    menu->YesQuit();
    menu->YesQuit();
    EXPECT_FALSE(engine.hasQuit()) << "the quit happens at the end of the frame";
    frames(1);
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(quits, 1) << "application-quit callbacks run once";
}

TEST_F(MainMenuTest, SoundButtonsPauseAndResumeEverything) {
    // The audio source sits on the AudioSoundSource object, which is switched off as well as
    // muted, so soundon has to undo both. The two buttons swap too: SoundOf shows while sound is
    // on and SoundON while it is off.
    menu->soundoff();
    EXPECT_TRUE(audio.paused());
    EXPECT_FLOAT_EQ(sfx->volume, 0.0f);
    EXPECT_FALSE(active("AudioSoundSource"));
    EXPECT_FALSE(active("SoundOf"));
    EXPECT_TRUE(active("SoundON"));
    EXPECT_EQ(prefInt(PrefKeys::MusicOn), 0);
    menu->soundon();
    EXPECT_FALSE(audio.paused());
    EXPECT_FLOAT_EQ(sfx->volume, 1.0f);
    EXPECT_TRUE(active("AudioSoundSource"));
    EXPECT_TRUE(active("SoundOf"));
    EXPECT_FALSE(active("SoundON"));
    EXPECT_EQ(prefInt(PrefKeys::MusicOn), 1);
}

// Tells visibility from the panel's own flag. Under the hidden parent that flag is still on, so a
// toggle that went by the flag would switch it off and fail the last check.
TEST_F(MainMenuTest, MoreGamesTogglesItsPanelByWhatShows) {
    menu->MoreGames();
    EXPECT_FALSE(active("panel_more_games"));
    menu->MoreGames();
    EXPECT_TRUE(active("panel_more_games"));
    // Under a hidden parent the panel does not show, so it is shown rather than hidden.
    GameObject& parent = object("hiddenParent", false);
    panels["panel_more_games"]->setParent(&parent);
    menu->MoreGames();
    EXPECT_TRUE(active("panel_more_games"));
}

// The fixture gives each link a different address, so two mixed-up handlers would fail. The
// expected list is in call order, and only Openme brings its own address.
TEST_F(MainMenuTest, PagesOpenTheirDeploymentLinks) {
    menu->RateUS_Yes();
    menu->moregames_yes();
    menu->ShowHorseRallay();
    menu->ShowHorseRallay1();
    menu->OpenPP();
    menu->Openme("https://example.com/given");
    EXPECT_EQ(opened(), (std::vector<std::string>{kStore, kMoreGames, kSecondGame, kThirdGame,
                                                  kPrivacy, "https://example.com/given"}));
}

// Openme takes its address from the button; what the opener refuses never opens.
TEST_F(MainMenuTest, AddressesTheOpenerRefusesAreNotOpened) {
    for (const char* bad :
         {"javascript:alert(1)", "file:///etc/passwd", "https://example.com/a b;rm -rf ~",
          "https://x.example/\n", "$(reboot)", ""})
        menu->Openme(bad);
    EXPECT_TRUE(opened().empty());
    // Six refusals for six presses: the menu passes each address on, even the empty one, and the
    // opener is what turns it down.
    EXPECT_EQ(links.refused().size(), 6u);
}

// Claims to be signed in, so the leaderboard can be shown without a sign-in. The result callbacks
// are dropped, so code that waits for one would get no answer.
class FakeGames : public games::GamesService {
public:
    void setDebugLogging(bool) override {}
    void initialize(const games::ClientConfig&) override {}
    void activate() override {}
    bool isAuthenticated() const override { return true; }
    void authenticate(ResultCallback) override {}
    void showLeaderboard(const std::string& boardId) override { shown.push_back(boardId); }
    void reportScore(std::int64_t, const std::string&, ResultCallback) override {}
    std::vector<std::string> shown;
};

TEST_F(MainMenuTest, LoginShowsTheLeaderboardWhenOneIsRegistered) {
    menu->Login();  // none registered yet: nothing happens
    FakeGames games;
    engine.services().games = &games;
    // Added after the games service is set, and given a frame to start before Login is tried
    // again.
    object("LeaderBoard").addComponent<LeaderBoard>();
    frames(1);
    menu->Login();
    EXPECT_EQ(games.shown.size(), 1u);
    // The fake is a local and dies before the fixture does, so the scene has to go first, while
    // its leaderboard can still reach the service.
    engine.quitNow();
    engine.services().games = nullptr;
}

}  // namespace
}  // namespace hr::test
