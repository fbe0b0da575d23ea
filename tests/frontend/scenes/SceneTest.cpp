// The boot and main-menu scenes as built: their wiring, what survives the
// boot scene, and the flows that only the whole scene shows.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "FrontendFixture.h"
#include "frontend/RatingBar1.h"
#include "game/GameKeys.h"
#include "platform/ads/AdStandIn.h"
#include "platform/engine/GameObject.h"
#include "scenes/frontend/BootScene.h"
#include "scenes/frontend/MenuScene.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"
#include "support/OffCanvas.h"

namespace hr::test {
namespace {

// Builds the boot and menu scenes with their real builders and works them as a player would,
// pressing buttons by their path and checking what is shown and stored. Two tests instead walk
// everything a scene has built, to check its wiring and its layout. The others follow flows that
// cross panels or scenes, such as quitting, giving feedback or passing from boot to menu. A test
// loads its scene first and runs a frame before it presses anything, and a press counts as failed
// when the button is not on show.
class SceneTest : public FrontendFixture {
protected:
    // Registers both scenes without loading either, so a test can still write preferences or
    // register a further scene before the first load.
    SceneTest() {
        standIn = std::make_unique<ads::AdStandIn>(engine.mainThread());
        engine.services().ads = &standIn->adSdk();
        engine.services().videoAds = &standIn->videoNetwork();
        engine.addPump([this](double now) { standIn->tick(now); });
        engine.registerScene(0, "Boot", [](Engine& e) { frontend::buildBootScene(e); });
        engine.registerScene(1, "MainMenu", [](Engine& e) { frontend::buildMenuScene(e); });
    }
    // The engine belongs to the base fixture and outlives standIn, although its services and its
    // pump point there. Quitting in this body ends the engine's work while standIn still exists,
    // since members are destroyed only after the body has run.
    ~SceneTest() override { engine.quitNow(); }

    // The ASSERT checks return from this helper and not from the test, so after a failed press the
    // test goes on and later failures may just follow from it.
    void press(const std::string& path) {
        GameObject* o = engine.find(path);
        ASSERT_NE(o, nullptr) << path << " is not shown";
        auto* button = o->getComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->click()) << path;
    }
    void toggleConsentAndContinue() {
        engine.find("PrivacyToggle")->getComponent<Toggle>()->setIsOn(true);
        press("BootCanvas/PrivacyPanel/Card/ContinueButton");
    }
    // Hidden parents count too, so an active button in a closed panel is not shown. A path that
    // matches nothing also gives false, so a false result tells something only where the path is
    // known to exist.
    bool shown(const std::string& path) const {
        const GameObject* o = engine.findAny(path);
        return o && o->activeInHierarchy();
    }

    std::unique_ptr<ads::AdStandIn> standIn;
};

// Every control calls a handler its target has, and every reference the
// game's components hold was set up, in both scenes.
TEST_F(SceneTest, EveryBindingAndReferenceIsSetUp) {
    // Filled by the selection screens when they are built in.
    const std::set<std::string> optional = {"Main_Menu_Manager.inapppanel"};
    // References are checked for these types alone, while bindings are checked on every button and
    // toggle. A new component type has to be added here, and to the expected set of its scene, to
    // be covered.
    const std::set<std::string> gameTypes = {
        "firstloading", "MainMenuScript", "Main_Menu_Manager", "SoundManager", "RatingBar",
        "RatingBar1",   "LoadingHandler", "AdsManager",        "LeaderBoard"};
    for (int index : {0, 1}) {
        SCOPED_TRACE("scene " + std::to_string(index));
        engine.loadSceneNow(index);
        // An ASSERT in the lambda leaves only the lambda: a missing target ends the check of that
        // one control, and the walk over the other components continues.
        auto check = [&](const std::vector<Binding>& list, const GameObject& control) {
            for (const Binding& b : list) {
                Component* target = b.target.get();
                ASSERT_NE(target, nullptr) << objectPath(&control);
                EXPECT_NE(target->type().findHandler(b.handler), nullptr)
                    << objectPath(&control) << " -> " << target->type().name() << "." << b.handler;
            }
        };
        std::set<std::string> seen;
        for (Component* c : engine.components()) {
            if (auto* b = dynamic_cast<Button*>(c))
                check(b->onClick, c->gameObject());
            if (auto* t = dynamic_cast<Toggle*>(c))
                check(t->onValueChanged, c->gameObject());
            if (!gameTypes.count(c->type().name()))
                continue;
            seen.insert(c->type().name());
            for (const FieldInfo& f : c->type().fields()) {
                // Fields without a targets function are passed over. For the others each listed
                // object must be set, so a single empty slot in a list is enough to fail.
                if (!f.targets || optional.count(c->type().name() + "." + f.name))
                    continue;
                for (const GameObject* target : f.targets(*c))
                    EXPECT_NE(target, nullptr) << c->type().name() << "." << f.name;
            }
        }
        // Keeps the walk from passing on nothing, because a type that is absent from the scene
        // would have had no field checked. The two sets together cover the nine types above.
        const std::set<std::string> expected =
            index == 0
                ? std::set<std::string>{"firstloading", "AdsManager", "LeaderBoard"}
                : std::set<std::string>{"MainMenuScript", "Main_Menu_Manager", "SoundManager",
                                        "RatingBar",      "RatingBar1",        "LoadingHandler"};
        for (const std::string& type : expected) EXPECT_TRUE(seen.count(type)) << type;
    }
}

// Every label and picture of every panel, shown or not, lies on the canvas,
// so none is cut by the screen's edge.
TEST_F(SceneTest, EveryPanelsContentLiesOnTheCanvas) {
    for (int index : {0, 1}) {
        SCOPED_TRACE("scene " + std::to_string(index));
        engine.loadSceneNow(index);
        const OffCanvasReport report = offCanvas(engine);
        // A lower bound on the number of items looked at, so that a scene which built little or
        // nothing cannot pass with an empty list of outsiders.
        EXPECT_GT(report.checked, index == 0 ? 5 : 100);
        for (const std::string& o : report.outside) ADD_FAILURE() << o << " is off the canvas";
    }
}

TEST_F(SceneTest, TheFacadeAndLeaderboardOfTheBootSceneSurviveIntoTheMenu) {
    engine.loadSceneNow(0);
    frames(1);
    ASSERT_TRUE(AdsManager::Instance);
    ASSERT_TRUE(LeaderBoard::instance);
    // Kept only to compare addresses. The menu must see the very same object and not one built
    // anew, and the count at the end rules out a second one beside it.
    const AdsManager* facade = AdsManager::Instance.get();
    toggleConsentAndContinue();
    frames(2);
    // Without this stop the checks below would also hold in the boot scene and prove nothing about
    // surviving the change.
    ASSERT_EQ(scene(), 1);
    EXPECT_EQ(AdsManager::Instance.get(), facade);
    EXPECT_TRUE(LeaderBoard::instance);
    EXPECT_EQ(engine.findObjectsOfType<AdsManager>().size(), 1u);
}

TEST_F(SceneTest, TheQuitDialogsYesQuitsInOrder) {
    int quits = 0;
    engine.loadSceneNow(1);
    // Created after the load so that the probe is part of the running menu scene when the quit
    // comes. A count of exactly one also rules out a quit that is announced twice.
    engine.createObject("Probe").addComponent<QuitProbe>()->quits = &quits;
    frames(1);
    press("MenuCanvas/MainMenuPannel/MainMenu/Quit");
    EXPECT_TRUE(shown("DialogCanvas/QuitDialog"));
    EXPECT_FALSE(shown("MenuCanvas/Top"));
    press("DialogCanvas/QuitDialog/Card/Yes");
    frames(1);
    EXPECT_TRUE(engine.hasQuit());
    EXPECT_EQ(quits, 1);
}

// No has to undo both effects of the Quit button, the open dialog and the hidden top bar, and it
// leaves 1 under DestroyNativeExit.
TEST_F(SceneTest, TheQuitDialogsNoBringsTheMenuBack) {
    engine.loadSceneNow(1);
    frames(1);
    press("MenuCanvas/MainMenuPannel/MainMenu/Quit");
    press("DialogCanvas/QuitDialog/Card/No");
    EXPECT_FALSE(shown("DialogCanvas/QuitDialog"));
    EXPECT_TRUE(shown("MenuCanvas/MainMenuPannel/MainMenu/Play"));
    EXPECT_TRUE(shown("MenuCanvas/Top"));
    EXPECT_EQ(prefInt(PrefKeys::DestroyNativeExit), 1);
}

// The settings panel's controller is always active, so the stored settings
// reach the music before the panel is ever opened.
TEST_F(SceneTest, StoredSettingsApplyFromTheFirstFrame) {
    // Written before the load so that the first frame already finds music off. Sound has no stored
    // value and therefore counts as on.
    prefs.setInt(PrefKeys::Music, 1);
    engine.loadSceneNow(1);
    frames(1);
    EXPECT_FALSE(shown("MenuAudio/MenuMusic/Player"));
    EXPECT_TRUE(shown("MenuAudio/ButtonSound/Source"));
    EXPECT_EQ(prefInt(PrefKeys::Accelerometer), 0);
    EXPECT_TRUE(prefs.hasKey(PrefKeys::Accelerometer));
    press("MenuCanvas/Top/SettingsButton");
    // Toggle and store disagree here: the toggle is on while music is stored as off. Turning it
    // off merely brings the two into line, and turning it on again is what stores 0 and lets the
    // music return.
    engine.find("MusicToggle")->getComponent<Toggle>()->setIsOn(false);  // the scene starts it on
    engine.find("MusicToggle")->getComponent<Toggle>()->setIsOn(true);
    frames(1);
    EXPECT_TRUE(shown("MenuAudio/MenuMusic/Player"));
}

TEST_F(SceneTest, InstructionsFromTheMenuCloseBackToIt) {
    engine.loadSceneNow(1);
    frames(1);
    press("MenuCanvas/MainMenuPannel/MainMenu/Instructions");
    EXPECT_TRUE(shown("MenuCanvas/Instructions"));
    EXPECT_FALSE(shown("MenuCanvas/MainMenuPannel/MainMenu"));
    press("MenuCanvas/Instructions/Back");
    EXPECT_FALSE(shown("MenuCanvas/Instructions"));
    EXPECT_TRUE(shown("MenuCanvas/MainMenuPannel/MainMenu"));
    EXPECT_EQ(prefInt(PrefKeys::main), 0);
}

TEST_F(SceneTest, TheLoadingPanelTakesTheMenuToTheLevel) {
    bool levelBuilt = false;
    // The level's builder does nothing but raise a flag, which marks the moment of the load
    // without building a level.
    engine.registerScene(2, "Level", [&](Engine&) { levelBuilt = true; });
    engine.loadSceneNow(1);
    frames(1);
    // The panel is activated directly, with no button involved, because becoming active is all
    // that starts its wait.
    engine.findAny("DialogCanvas/LoadingPanel")->setActive(true);
    // The two runs bracket the wait: at 4.8 the level must not be there yet, and at 4.8 + 0.4 =
    // 5.2 it must be. A changed delay has to stay between these values or the numbers here must
    // move with it.
    run(4.8);
    EXPECT_FALSE(levelBuilt);
    run(0.4);
    EXPECT_TRUE(levelBuilt);
}

TEST_F(SceneTest, FeedbackMailAndCancel) {
    engine.loadSceneNow(1);
    frames(1);
    press("MenuCanvas/MainMenuPannel/MainMenu/Feedback");
    EXPECT_FALSE(shown("MenuCanvas/Top"));
    // Gives the dialog's component a frame after it was opened, before its rating is read.
    frames(1);
    EXPECT_EQ(engine.findObjectsOfType<RatingBar1>().front()->curRating, 4);
    press("DialogCanvas/FeedbackDialog/Feedback/RatingBarpannel/WriteToUs");
    press("DialogCanvas/FeedbackDialog/Feedback/MailPannel/SendMail");
    ASSERT_EQ(opened().size(), 1u);
    // A search from position 0 backwards can match only at the very start, so this is a prefix
    // check that leaves the wording of the subject open.
    EXPECT_EQ(opened()[0].rfind("mailto:feedback@example.com?subject=", 0), 0u) << opened()[0];
    // Back must lead to the rating panel before Cancel can be pressed, because press fails on a
    // hidden button. The order of the two lines therefore checks that step as well.
    press("DialogCanvas/FeedbackDialog/Feedback/MailPannel/Back");
    press("DialogCanvas/FeedbackDialog/Feedback/RatingBarpannel/Cancel");
    EXPECT_FALSE(shown("DialogCanvas/FeedbackDialog"));
    EXPECT_TRUE(shown("MenuCanvas/Top"));
}

}  // namespace
}  // namespace hr::test
