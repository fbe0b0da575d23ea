/*
 * Assembles the first scene: two service objects, the scenery, and a canvas with the splash and
 * the consent panel. The firstloading component is the controller: the panel's buttons call its
 * handlers by name, and it holds refs back to the toggle and the panel. Because of that two-way
 * link the component is created first, passed to the panel builder, and given the panel last. The
 * consent panel is built hidden and stays so until something activates it.
 */
#include "scenes/frontend/BootScene.h"

#include "frontend/BlinkingImage.h"
#include "frontend/LoadingSpinNew.h"
#include "frontend/firstloading.h"
#include "scenes/frontend/Backdrop.h"
#include "scenes/frontend/MenuUi.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"

namespace hr::frontend {

namespace {

constexpr const char* kConsentText =
    "We use your data to show ads and keep the leaderboard.\n"
    "Please read and accept our privacy policy to continue.";

// The title, a spinner and a blinking "Loading", shown while the boot timers run.
void buildSplash(Engine& e, GameObject& canvas) {
    using namespace ui;
    GameObject& splash = node(e, "Splash", &canvas, kFull);
    label(e, "Title", splash, centered({0, 140}, {900, 90}), gameTitle(e), 64.0f);
    GameObject& spinner = node(e, "Spinner", &splash, centered({0, -40}, {70, 70}));
    image(spinner, colors::kButton, "star");
    spinner.addComponent<LoadingSpinNew>()->rotationDirection = {0.0f, 0.0f, -180.0f};
    GameObject& loading = node(e, "LoadingText", &splash, centered({0, -130}, {260, 50}));
    image(loading, colors::kBar, "rounded");
    label(e, "Label", loading, kFull, "Loading...", 26.0f);
    loading.addComponent<BlinkingImage>();
}

GameObject& buildConsentPanel(Engine& e, GameObject& canvas, firstloading& boot) {
    using namespace ui;
    GameObject& card = dialog(e, "PrivacyPanel", canvas, {760, 420});
    // dialog returns the inner card. Its parent is the shade behind it, and switching that object
    // hides the shade and the card together.
    GameObject& panel = *card.parent();
    label(e, "Heading", card, {{0, 1}, {1, 1}, {20, -80}, {-20, -20}}, "Privacy", 40.0f);
    label(e, "Text", card, {{0, 0.5f}, {1, 0.5f}, {30, -20}, {-30, 90}}, kConsentText, 24.0f);
    Toggle& accept = toggle(e, "PrivacyToggle", card, centered({-60, -60}, {420, 50}),
                            "I accept the privacy policy", false);
    // The toggle shows its own state here: nothing else drives the mark.
    accept.graphic = accept.gameObject().findChild("Box/CheckMark")->ref();
    // Matches the mark to the starting value: isOn is false, so it begins hidden.
    accept.graphic->setActive(accept.isOn);
    button(e, "PrivacyPolicyButton", card, centered({-170, -150}, {300, 56}), "Privacy policy",
           {call(boot, "PrivacyBtn")}, colors::kQuiet);
    button(e, "ContinueButton", card, centered({170, -150}, {300, 56}), "Continue",
           {call(boot, "ContinueBtn")});
    boot.privacyToggle = accept.ref<Toggle>();
    panel.setActive(false);
    return panel;
}

}  // namespace

void buildBootScene(Engine& e) {
    // Root objects, so they can be kept across scene loads.
    e.createObject("AdsManager").addComponent<AdsManager>();
    e.createObject("LeaderBoard").addComponent<LeaderBoard>();

    // The values are positional, so reordering the members of BackdropSpec would change the set.
    // The ground height is 15 and the camera's y is 19, which puts the view 4 units above the
    // meadow.
    buildBackdrop(e, {"Boot",
                      {60.0f, 19.0f, 20.0f},
                      {8.0f, 60.0f, 0.0f},
                      {110.0f, 80.0f},
                      {260.0f, 260.0f},
                      15.0f,
                      14});

    GameObject& canvas = ui::node(e, "BootCanvas", nullptr, ui::kFull);
    canvas.addComponent<Canvas>();
    buildSplash(e, canvas);

    auto* boot = e.createObject("firstloading").addComponent<firstloading>();
    boot->privacyPanel = buildConsentPanel(e, canvas, *boot).ref();
}

}  // namespace hr::frontend
