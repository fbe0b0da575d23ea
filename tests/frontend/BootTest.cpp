// The boot screen's consent panel and timers, and the loading panel's loader.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "FrontendFixture.h"
#include "frontend/LoadingHandler.h"
#include "frontend/firstloading.h"
#include "game/GameKeys.h"
#include "platform/ads/AdStandIn.h"
#include "platform/engine/GameObject.h"
#include "services/AdsManager.h"

namespace hr::test {
namespace {

constexpr const char* kBootUnit = "boot-unit";

// Scene 0 holds the facade (on the local ad networks, whose answers can be
// held back) and a consent screen: panel, toggle, continue button.
class BootTest : public FrontendFixture {
protected:
    BootTest() {
        ads::AdStandInConfig config;
        config.loadLatencySeconds = 1e6;  // the splash neither loads nor fails
        standIn = std::make_unique<ads::AdStandIn>(engine.mainThread(), config);
        engine.services().ads = &standIn->adSdk();
        engine.services().videoAds = &standIn->videoNetwork();
        engine.addPump([this](double now) { standIn->tick(now); });
        content[0] = [this](Engine& e) {
            auto* facade = e.createObject("AdsManager").addComponent<AdsManager>();
            facade->AdmobInterLoading = kBootUnit;
            facade->AdmobInter = "inter-unit";
            GameObject& panel = e.createObject("PrivacyPanel");
            panel.setActive(false);
            GameObject& toggleObject = e.createObject("PrivacyToggle", &panel);
            auto* toggle = toggleObject.addComponent<Toggle>();
            boot = e.createObject("Boot").addComponent<firstloading>();
            boot->privacyPanel = panel.ref();
            boot->privacyToggle = toggle->ref<Toggle>();
            GameObject& continueObject = e.createObject("Continue", &panel);
            continueButton = continueObject.addComponent<Button>();
            continueButton->onClick = {{boot->ref<Component>(), "ContinueBtn", {}, false}};
        };
    }
    ~BootTest() override {
        engine.quitNow();  // the scene goes while the networks still exist
    }

    // How often the boot interstitial has been asked for.
    int splashRequests() const {
        int n = 0;
        const nlohmann::json state = standIn->snapshot();
        for (const auto& ad : state["adSdk"]["ads"]) n += ad["adUnitId"] == kBootUnit;
        return n;
    }
    GameObject& panel() { return *boot->privacyPanel; }
    void setToggle(bool on) { boot->privacyToggle->isOn = on; }

    std::unique_ptr<ads::AdStandIn> standIn;
    firstloading* boot = nullptr;
    Button* continueButton = nullptr;
};

struct LaunchCase {
    const char* name;
    std::optional<int> accepted;  // "isPrivacyAccepted"; empty: absent
    bool oldUser;
    bool editor;
    bool panel;       // the consent panel shows
    bool menuAtOnce;  // the menu follows in the first frame
    bool splash;      // the splash ad is asked for one second in
};
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchTest : public BootTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, BootPathFollowsConsentAndFirstPass) {
    const LaunchCase& c = GetParam();
    if (c.accepted)
        prefs.setInt(PrefKeys::isPrivacyAccepted, *c.accepted);
    if (c.oldUser)
        prefs.setInt(PrefKeys::OldUser, 1);
    engine.app().isEditor = c.editor;
    engine.setTimeScale(0.5f);
    enter(0);
    frames(1);
    EXPECT_EQ(scene(), c.menuAtOnce ? 1 : 0);
    if (c.menuAtOnce) {  // the boot scene, panel and all, has gone
        EXPECT_FALSE(c.panel);
        EXPECT_EQ(prefInt(PrefKeys::OldUser), 1);
        EXPECT_EQ(splashRequests(), 0);
        return;
    }
    EXPECT_EQ(panel().activeSelf(), c.panel);
    if (c.panel) {
        // The timers that follow consent must run at normal speed.
        EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
        run(10.0);
        EXPECT_EQ(scene(), 0) << "nothing moves on until the player acts";
        EXPECT_EQ(splashRequests(), 0);
        EXPECT_EQ(prefs.hasKey(PrefKeys::OldUser), c.oldUser);
        return;
    }
    engine.setTimeScale(1.0f);
    run(0.8);
    EXPECT_EQ(splashRequests(), 0);
    run(0.3);
    EXPECT_EQ(splashRequests(), c.splash ? 1 : 0);
    run(3.7);  // 4.9 s in
    EXPECT_EQ(scene(), 0);
    run(0.3);
    EXPECT_EQ(scene(), 1) << "the five-second timer moves on when the ad never answers";
    EXPECT_EQ(builds[1], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchTest,
    ::testing::Values(LaunchCase{"FirstLaunch", std::nullopt, false, false, true, false, false},
                      LaunchCase{"RefusedBefore", 0, true, false, true, false, false},
                      LaunchCase{"AcceptedFirstPass", 1, false, false, false, true, false},
                      LaunchCase{"Returning", 1, true, false, false, false, true},
                      LaunchCase{"AnyNonZeroIsAccepted", -7, true, false, false, false, true},
                      LaunchCase{"ReturningInTheEditor", 1, true, true, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BootTest, ContinueWithTheToggleOffChangesNothing) {
    enter(0);
    frames(1);
    const PrefMap before = prefs.snapshot();
    setToggle(false);
    EXPECT_TRUE(continueButton->click());
    run(6.0);
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_EQ(prefs.snapshot(), before);
    EXPECT_EQ(scene(), 0);
}

TEST_F(BootTest, AcceptingOnTheFirstPassGoesStraightToTheMenu) {
    enter(0);
    frames(1);
    setToggle(true);
    continueButton->click();
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(prefInt(PrefKeys::isPrivacyAccepted), 1);
    EXPECT_EQ(prefInt(PrefKeys::OldUser), 1);
    frames(1);
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(splashRequests(), 0);
}

// "OldUser" left by an earlier version of the game, consent never given.
TEST_F(BootTest, AcceptingAsAnEarlierPlayerAsksForTheSplashThenTheMenuFollows) {
    prefs.setInt(PrefKeys::OldUser, 1);
    enter(0);
    frames(1);
    setToggle(true);
    continueButton->click();
    run(1.1);
    EXPECT_EQ(splashRequests(), 1);
    EXPECT_EQ(scene(), 0);
    run(4.0);
    EXPECT_EQ(scene(), 1);
}

// Once accepted the panel is gone, and with it the button: a second press
// in the same frame reaches nothing, and neither the ad nor the menu doubles.
TEST_F(BootTest, SeveralPressesInOneFrameActOnce) {
    prefs.setInt(PrefKeys::OldUser, 1);
    enter(0);
    frames(1);
    setToggle(true);
    EXPECT_TRUE(continueButton->click());
    EXPECT_FALSE(continueButton->click());
    EXPECT_FALSE(continueButton->click());
    run(1.2);
    EXPECT_EQ(splashRequests(), 1);
    run(4.0);
    EXPECT_EQ(builds[1], 1);
}

TEST_F(BootTest, TheSplashFailingMovesOnBeforeTheTimer) {
    standIn->config().loadLatencySeconds = 0.2;
    standIn->config().interstitialFill = false;
    prefs.setInt(PrefKeys::isPrivacyAccepted, 1);
    prefs.setInt(PrefKeys::OldUser, 1);
    enter(0);
    run(1.5);
    EXPECT_EQ(scene(), 1);
    run(5.0);
    EXPECT_EQ(builds[1], 1) << "the boot timer ended with its scene";
}

TEST_F(BootTest, PrivacyButtonOpensThePolicyPage) {
    enter(0);
    frames(1);
    boot->PrivacyBtn();
    EXPECT_EQ(opened(), std::vector<std::string>{kPrivacy});
}

// --- Loading panel -----------------------------------------------------------

struct LoaderCase {
    int scene;
    std::optional<int> next;
};

class LoadingHandlerTest : public FrontendFixture,
                           public ::testing::WithParamInterface<LoaderCase> {
protected:
    // A loading panel, hidden until the test shows it.
    GameObject& loadingPanel() {
        GameObject* panel = engine.findAny("Loading");
        return *panel;
    }
    void enterWithPanel(int index) {
        enter(index, [](Engine& e) {
            GameObject& panel = e.createObject("Loading");
            panel.setActive(false);
            panel.addComponent<LoadingHandler>();
        });
    }
};

TEST_P(LoadingHandlerTest, MovesOnFiveSecondsAfterThePanelIsFirstShown) {
    const LoaderCase& c = GetParam();
    enterWithPanel(c.scene);
    run(2.0);  // hidden: the loader has not started
    loadingPanel().setActive(true);
    run(4.9);
    EXPECT_EQ(scene(), c.scene);
    run(0.3);
    EXPECT_EQ(scene(), c.next.value_or(c.scene));
    if (!c.next) {
        EXPECT_EQ(builds[static_cast<std::size_t>(c.scene)], 1);
    }
}

TEST_P(LoadingHandlerTest, LoadLevelMovesOnAtOnce) {
    const LoaderCase& c = GetParam();
    enterWithPanel(c.scene);
    loadingPanel().setActive(true);
    loadingPanel().getComponent<LoadingHandler>()->LoadLevel();
    frames(1);
    EXPECT_EQ(scene(), c.next.value_or(c.scene));
}

INSTANTIATE_TEST_SUITE_P(Scenes, LoadingHandlerTest,
                         ::testing::Values(LoaderCase{0, 1}, LoaderCase{1, 2},
                                           LoaderCase{2, std::nullopt}),
                         [](const auto& p) { return "Scene" + std::to_string(p.param.scene); });

}  // namespace
}  // namespace hr::test
