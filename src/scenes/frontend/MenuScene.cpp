/*
 * Builds the whole menu scene in one pass, with a local Menu record carrying pointers from one
 * builder to the next. A typical builder creates a panel, binds its buttons to handler names on
 * the controllers, hides the panel, and stores it both in the record and in the controllers' refs.
 * At run time control goes through those bindings and through PanelSwitch components placed on
 * buttons. The build order matters, since a panel must exist before a button can switch to it; the
 * selection screens come last because they take refs to many of the other parts.
 */
#include "scenes/frontend/MenuScene.h"

#include <string>
#include <tuple>
#include <utility>

#include "frontend/BlinkingImage.h"
#include "frontend/LoadingHandler.h"
#include "frontend/LoadingSpinNew.h"
#include "frontend/MainMenuScript.h"
#include "frontend/Main_Menu_Manager.h"
#include "frontend/RatingBar.h"
#include "frontend/RatingBar1.h"
#include "frontend/SoundManager.h"
#include "platform/audio/Audio.h"
#include "ride/ControlHints.h"
#include "scenes/frontend/Backdrop.h"
#include "scenes/frontend/MenuUi.h"
#include "scenes/frontend/SelectionPanels.h"
#include "services/ServiceWidgets.h"

namespace hr::frontend {

namespace {

using namespace ui;

constexpr int kStars = 5;

// Everything the builders below hand to each other.
struct Menu {
    // Only this reference is set at the start; the pointers below are null until their builder has
    // run. switchPanels skips null entries silently, so a pointer passed to it too early gives a
    // button that does not switch that panel.
    Engine& e;
    MainMenuScript* script = nullptr;
    Main_Menu_Manager* manager = nullptr;
    SoundManager* sound = nullptr;
    GameObject* canvas = nullptr;   // the menu's screens
    GameObject* dialogs = nullptr;  // drawn above them
    GameObject* top = nullptr;
    GameObject* mainMenuPanel = nullptr;
    GameObject* mainMenu = nullptr;
    GameObject* instructions = nullptr;
    GameObject* settings = nullptr;
    GameObject* privacy = nullptr;
    GameObject* moreGames = nullptr;
    GameObject* quit = nullptr;
    GameObject* rating = nullptr;
    GameObject* feedback = nullptr;
    GameObject* infoCoins = nullptr;
    GameObject* infoDistance = nullptr;
    GameObject* loading = nullptr;
    Backdrop backdrop;
};

GameObject& canvasOf(Engine& e, const char* name, int order) {
    GameObject& c = node(e, name, nullptr, kFull);
    c.addComponent<Canvas>()->sortingOrder = order;
    return c;
}

// The menu music and the button-sound source each sit under the object the
// settings panel switches, so the settings and the other controllers' own
// switches both have to allow a sound for it to play.
void buildAudio(Menu& m) {
    GameObject& audio = m.e.createObject("MenuAudio");
    GameObject& music = m.e.createObject("MenuMusic", &audio);
    GameObject& player = m.e.createObject("Player", &music);
    auto* tune = player.addComponent<AudioSource>();
    tune->clip = "music";
    tune->loop = true;
    tune->playOnAwake = true;
    GameObject& buttonSound = m.e.createObject("ButtonSound", &audio);
    GameObject& source = m.e.createObject("Source", &buttonSound);
    source.addComponent<AudioSource>()->clip = "click";

    // The settings controller gets the outer objects, the manager and the script the inner ones.
    // Handing the same object to both sides would let one switch undo the other.
    m.sound->MusicSound = music.ref();
    m.sound->ButtonSound = buttonSound.ref();
    m.manager->music_component = player.ref();
    m.script->AudioSoundSource = source.ref();
    m.script->sfxAudioSource = source.getComponent<AudioSource>()->ref<AudioSource>();
}

// Music and sound switches of the second controller, the settings button
// and, once the coin panel exists, its button.
void buildTopBar(Menu& m) {
    // Anchored to the top edge with a lower offset of -80, so the bar is a full-width strip 80
    // units high.
    GameObject& bar = node(m.e, "Top", m.canvas, {{0, 1}, {1, 1}, {0, -80}, {0, 0}});
    // Across the whole window's width; the buttons keep to the canvas.
    backing(m.e, bar, colors::kBar, {{0, 0}, {1, 1}, {-kBleed, 0}, {kBleed, kBleed}});
    label(m.e, "Title", bar, {{0.3f, 0}, {0.7f, 1}, {0, 0}, {0, 0}}, gameTitle(m.e), 40.0f);
    // Builds both faces of a switch in the same place and returns their refs, the on face first.
    // Both call one handler, and the off face starts hidden. With x = 20 a pair covers 20 to 170,
    // so the next one at 190 leaves a gap of 20.
    auto pair = [&](const char* on, const char* off, const char* caption, float x,
                    const char* handler) {
        const Place place{{0, 0.5f}, {0, 0.5f}, {x, -25}, {x + 150, 25}};
        Button& a = button(m.e, on, bar, place, std::string(caption) + " on",
                           {call(*m.manager, handler)}, colors::kQuiet);
        Button& b = button(m.e, off, bar, place, std::string(caption) + " off",
                           {call(*m.manager, handler)}, colors::kQuiet);
        b.gameObject().setActive(false);
        return std::pair{a.gameObject().ref(), b.gameObject().ref()};
    };
    // tie assigns the returned pair straight into the two manager fields, so their order here must
    // match the lambda's: on, then off.
    std::tie(m.manager->panel_music_on, m.manager->panel_music_off) =
        pair("MusicOn", "MusicOff", "Music", 20, "Music_on_off");
    std::tie(m.manager->panel_sound_on, m.manager->panel_sound_off) =
        pair("SoundOn", "SoundOff", "Sound", 190, "Sound_on_off");
    // The settings panel's Close button is bound to the same handler, which therefore has to deal
    // with both opening and closing.
    button(m.e, "SettingsButton", bar, {{1, 0.5f}, {1, 0.5f}, {-170, -25}, {-20, 25}}, "Settings",
           {call(*m.manager, "settings")}, colors::kQuiet);
    // Kept in the record because the feedback and privacy buttons hide the bar, and the free coins
    // button is added to it at the very end.
    m.top = &bar;
    m.script->top = bar.ref();
}

void buildMainMenu(Menu& m) {
    // The panel wraps the button column and the ad slot. The script gets a ref to each level, so
    // the column can be hidden without the ad.
    GameObject& panel = node(m.e, "MainMenuPannel", m.canvas, kFull);
    GameObject& content = node(m.e, "MainMenu", &panel, kFull);
    MainMenuScript& s = *m.script;
    int row = 0;
    // Each call takes the next row, so the order of the calls below is the order on screen. Rows
    // start at 230 and drop by 62: Play sits at y = 230 and Quit, the ninth button, at -266.
    auto add = [&](const char* name, const char* caption, std::vector<Binding> calls) -> Button& {
        // On the left, leaving the middle to the horse in view.
        return button(m.e, name, content, columnSlot(row++, -440.0f, 230.0f), caption,
                      std::move(calls));
    };
    add("Play", "Play", {call(s, "OpenHorseSelection")});
    Button& howTo = add("Instructions", "How to play", {call(s, "instructionsPanel")});
    // Added once the button exists, because the PanelSwitch has to be attached to the button's own
    // object. This switch hides nothing itself.
    howTo.onClick.push_back(switchPanels(howTo.gameObject(), {m.instructions}, {}));
    add("Leaderboard", "Leaderboard", {call(s, "Login")});
    add("RateUs", "Rate us", {call(s, "rateus")});
    Button& feedback = add("Feedback", "Feedback", {});
    // The main menu can stay active, since the dialog has its own canvas above it. Only the top
    // bar is hidden, and the feedback component holds a ref to that same bar.
    feedback.onClick.push_back(switchPanels(feedback.gameObject(), {m.feedback}, {m.top}));
    add("Share", "Share", {call(s, "sharegame")});
    add("MoreGames", "More games", {call(s, "MoreGames")});
    Button& privacy = add("Privacy", "Privacy", {});
    // This panel shares the menu's canvas, so the whole main menu, ad slot included, is hidden
    // along with the top bar.
    privacy.onClick.push_back(switchPanels(privacy.gameObject(), {m.privacy}, {&panel, m.top}));
    add("Quit", "Quit", {call(s, "QuitGame")});

    // The menu's own mute: pauses every sound until pressed again.
    const Place corner{{1, 0}, {1, 0}, {-170, 20}, {-20, 70}};
    // Mute and unmute occupy the same corner, so just one of them should be active at a time; mute
    // is the one shown at first.
    Button& mute =
        button(m.e, "SoundOf", content, corner, "Mute", {call(s, "soundoff")}, colors::kQuiet);
    Button& unmute =
        button(m.e, "SoundON", content, corner, "Unmute", {call(s, "soundon")}, colors::kQuiet);
    unmute.gameObject().setActive(false);
    s.SoundOf = mute.gameObject().ref();
    s.SoundON = unmute.gameObject().ref();

    attachNativeAd(node(m.e, "NativeAd", &panel, {{1, 0.5f}, {1, 0.5f}, {-340, -90}, {-20, 90}}),
                   Brivex::PlacementID::MainMenu);
    m.mainMenuPanel = &panel;
    m.mainMenu = &content;
    s.MainMenuPannel = panel.ref();
    s.mainMenu = content.ref();
}

void buildInstructions(Menu& m) {
    GameObject& panel = node(m.e, "Instructions", m.canvas, kFull);
    backing(m.e, panel, colors::kPanel);
    label(m.e, "Heading", panel, {{0, 1}, {1, 1}, {0, -180}, {0, -100}}, "How to play", 44.0f);
    Text& text = label(m.e, "Text", panel, centered({0, 20}, {900, 260}), "", 28.0f);
    // The lines name the controls of the device in use.
    panel.addComponent<ride::ControlHints>()->instructions = {text.ref<Text>()};
    Button& back = button(m.e, "Back", panel, centered({0, -230}, {260, 56}), "Back",
                          {call(*m.script, "instructionsPanelBack")});
    // Hides only this panel: the switch that opened it hid nothing, so this one has nothing to
    // bring back.
    back.onClick.push_back(switchPanels(back.gameObject(), {}, {&panel}));
    panel.setActive(false);
    m.instructions = &panel;
}

// The toggles start on; only their check marks follow the stored settings.
void buildSettings(Menu& m) {
    GameObject& card = dialog(m.e, "SettingsPanel", *m.canvas, {620, 580});
    SoundManager& s = *m.sound;
    label(m.e, "Heading", card, {{0, 1}, {1, 1}, {0, -70}, {0, -15}}, "Settings", 40.0f);
    Toggle& music =
        toggle(m.e, "MusicToggle", card, centered({-60, 180}, {300, 50}), "Music", true);
    Toggle& sound =
        toggle(m.e, "SoundToggle", card, centered({-60, 125}, {300, 50}), "Sound effects", true);
    // Attached after ui::toggle has set isOn, so the starting value is in place before these
    // handlers can be called.
    music.onValueChanged = {call(s, "Music")};
    sound.onValueChanged = {call(s, "Sound")};
    s.MusicToggle = music.ref<Toggle>();
    s.SoundToggle = sound.ref<Toggle>();
    // The path follows the child names that ui::toggle gives; renaming Box or CheckMark there
    // breaks this lookup.
    s.CheckMark = music.gameObject().findChild("Box/CheckMark")->ref();
    s.CheckMarkSound = sound.gameObject().findChild("Box/CheckMark")->ref();
    Toggle& ghost =
        toggle(m.e, "GhostToggle", card, centered({-60, 70}, {300, 50}), "Best-run ghost", true);
    ghost.onValueChanged = {call(s, "Ghost")};
    s.GhostToggle = ghost.ref<Toggle>();
    s.CheckMarkGhost = ghost.gameObject().findChild("Box/CheckMark")->ref();

    label(m.e, "Steering", card, centered({0, 10}, {400, 40}), "Steering", 28.0f);
    // Tinted red or white every frame by the settings panel, so the caption is dark.
    Button& tilt = button(m.e, "TiltButton", card, centered({-130, -45}, {220, 56}), "Tilt",
                          {call(s, "TitltControl")}, SoundManager::kNotChosen);
    Button& buttons = button(m.e, "ButtonsButton", card, centered({130, -45}, {220, 56}), "Buttons",
                             {call(s, "ButtonsControl")}, SoundManager::kNotChosen);
    // ui::button makes the Label child only for a non-empty caption, so both buttons need a
    // caption for this lookup to succeed.
    for (Button* b : {&tilt, &buttons})
        b->gameObject().findChild("Label")->getComponent<Text>()->color = colors::kInk;
    s.Tilt_Btn = tilt.gameObject().ref();
    s.Buttons_Btn = buttons.gameObject().ref();

    // These two are bound to the manager, while the main menu's Share and More games buttons go to
    // the script, so the two routes are wired separately.
    button(m.e, "Share", card, centered({-130, -125}, {220, 50}), "Share",
           {call(*m.manager, "ShareGame")}, colors::kQuiet);
    button(m.e, "Developer", card, centered({130, -125}, {220, 50}), "Our games",
           {call(*m.manager, "more_games")}, colors::kQuiet);
    button(m.e, "Close", card, centered({0, -220}, {220, 56}), "Close",
           {call(*m.manager, "settings")});
    // The parent of the card is the shade. Switching it, not the card, removes the dimming
    // together with the dialog, so the stored ref points at the shade.
    m.settings = card.parent();
    m.settings->setActive(false);
    m.manager->panel_settings = m.settings->ref();
}

void buildPrivacy(Menu& m) {
    GameObject& card = dialog(m.e, "PrivacyPanel", *m.canvas, {700, 400});
    label(m.e, "Heading", card, {{0, 1}, {1, 1}, {0, -70}, {0, -15}}, "Privacy", 40.0f);
    label(m.e, "Text", card, centered({0, 40}, {620, 120}),
          "Our privacy policy tells what we collect and why.", 26.0f);
    button(m.e, "ReadPolicy", card, centered({0, -60}, {320, 56}), "Read the policy",
           {call(*m.script, "OpenPP")});
    // Opening this panel from the main menu hid that menu and the top bar. No PanelSwitch is
    // attached here, so bringing them back is left to the script's handler.
    button(m.e, "Back", card, centered({0, -140}, {220, 56}), "Back", {call(*m.script, "Back")},
           colors::kQuiet);
    m.privacy = card.parent();
    m.privacy->setActive(false);
    m.script->privacyPanel = m.privacy->ref();
    m.manager->panel_privacy_policy = m.privacy->ref();
}

void buildMoreGames(Menu& m) {
    GameObject& card = dialog(m.e, "MoreGamesPanel", *m.canvas, {620, 420});
    MainMenuScript& s = *m.script;
    label(m.e, "Heading", card, {{0, 1}, {1, 1}, {0, -70}, {0, -15}}, "More games", 40.0f);
    // With a top of 90 the three links are centred at y = 90, 28 and -34, which keeps them clear
    // of the Close button at -160.
    button(m.e, "DeveloperPage", card, columnSlot(0, 0, 90), "All our games",
           {call(s, "moregames_yes")});
    button(m.e, "SecondGame", card, columnSlot(1, 0, 90), "Horse Rally",
           {call(s, "ShowHorseRallay")});
    button(m.e, "ThirdGame", card, columnSlot(2, 0, 90), "Horse Rally 2",
           {call(s, "ShowHorseRallay1")});
    button(m.e, "Close", card, centered({0, -160}, {220, 56}), "Close", {call(s, "MoreGames")},
           colors::kQuiet);
    m.moreGames = card.parent();
    m.moreGames->setActive(false);
    s.panel_more_games = m.moreGames->ref();
}

void buildQuitDialog(Menu& m) {
    GameObject& card = dialog(m.e, "QuitDialog", *m.dialogs, {640, 460});
    label(m.e, "Question", card, {{0, 1}, {1, 1}, {0, -90}, {0, -20}},
          "Do you really want to quit?", 34.0f);
    attachNativeAd(node(m.e, "NativeAd", &card, centered({0, 30}, {420, 180})),
                   Brivex::PlacementID::Exit);
    button(m.e, "Yes", card, centered({-130, -170}, {220, 56}), "Yes", {call(*m.script, "YesQuit")},
           colors::kQuiet);
    button(m.e, "No", card, centered({130, -170}, {220, 56}), "No", {call(*m.script, "NoQuit")});
    m.quit = card.parent();
    m.quit->setActive(false);
    m.script->quit = m.quit->ref();
    m.manager->panel_quit = m.quit->ref();
}

// A row of star buttons; each lights its own image (shown while lit) and
// passes its index to the dialog.
template <class Dialog>
void addStars(Menu& m, GameObject& parent, Dialog& dialog, float y) {
    // Works for a dialog type that has a list of image refs called stars and a handler called
    // onStarCheck taking the index.
    GameObject& row = node(m.e, "Stars", &parent, centered({0, y}, {420, 80}));
    for (int i = 0; i < kStars; ++i) {
        // The centres fall at -168, -84, 0, 84 and 168. Stars 72 wide leave gaps of 12 and reach
        // 204 each way, inside the row's half width of 210.
        const float x = -168.0f + 84.0f * static_cast<float>(i);
        // The empty caption means no Label child is made. Binding i as the argument lets one
        // handler serve the whole row.
        Button& star = button(m.e, "Star" + std::to_string(i + 1), row, centered({x, 0}, {72, 72}),
                              "", {call(dialog, "onStarCheck", i)}, colors::kStarDim);
        star.gameObject().getComponent<Image>()->sprite = "star";
        GameObject& lit = node(m.e, "Lit", &star.gameObject(), kFull);
        Image& litImage = image(lit, colors::kStarLit, "star");
        // The lit image covers the whole star, so it must not take the pointer away from the
        // button underneath.
        litImage.raycastTarget = false;
        litImage.setEnabled(false);
        // Pushed in loop order, so stars[i] is the image of the button that passes i.
        dialog.stars.push_back(litImage.ref<Image>());
    }
}

void buildRatingDialog(Menu& m) {
    GameObject& card = dialog(m.e, "RatingDialog", *m.dialogs, {640, 420});
    GameObject& panel = *card.parent();
    auto* rating = panel.addComponent<RatingBar>();
    label(m.e, "Question", card, {{0, 1}, {1, 1}, {0, -90}, {0, -20}}, "Do you enjoy the ride?",
          34.0f);
    addStars(m, card, *rating, 40.0f);
    button(m.e, "Ok", card, centered({130, -140}, {220, 56}), "OK", {call(*rating, "OkGame")});
    Button& later = button(m.e, "Later", card, centered({-130, -140}, {220, 56}), "Later",
                           {call(*m.script, "Canel")}, colors::kQuiet);
    // Uses mainMenuPanel, so buildMainMenu has to run first; a null there would be skipped and
    // this switch would only hide the dialog.
    later.onClick.push_back(switchPanels(later.gameObject(), {m.mainMenuPanel}, {&panel}));
    panel.setActive(false);
    m.rating = &panel;
    m.script->GameRatingbar = panel.ref();
    m.manager->panel_rating_bar = panel.ref();
}

// FeedbackDialog holds the dialog, whose cancel hides its holder.
void buildFeedbackDialog(Menu& m) {
    GameObject& holder = node(m.e, "FeedbackDialog", m.dialogs, kWindow);
    image(holder, colors::kShade);
    // Built directly rather than through dialog, so the inner object has its own name and carries
    // RatingBar1 one level below the shade.
    GameObject& dialogObject = node(m.e, "Feedback", &holder, centered({0, 0}, {640, 440}));
    image(dialogObject, colors::kPanel, "panel");
    auto* feedback = dialogObject.addComponent<RatingBar1>();

    // The rating page and the mail page fill the same area, so one must be hidden while the other
    // shows. The rating page comes first.
    GameObject& ratePanel = node(m.e, "RatingBarpannel", &dialogObject, kFull);
    label(m.e, "Question", ratePanel, {{0, 1}, {1, 1}, {0, -90}, {0, -20}}, "Rate the ride", 34.0f);
    addStars(m, ratePanel, *feedback, 60.0f);
    button(m.e, "RateOnStore", ratePanel, centered({-140, -70}, {250, 56}), "Rate on the store",
           {call(*feedback, "OkFeedback")});
    GameObject& mailPanel = node(m.e, "MailPannel", &dialogObject, kFull);
    Button& write = button(m.e, "WriteToUs", ratePanel, centered({140, -70}, {250, 56}),
                           "Write to us", {}, colors::kQuiet);
    write.onClick.push_back(switchPanels(write.gameObject(), {&mailPanel}, {&ratePanel}));
    button(m.e, "Cancel", ratePanel, centered({0, -160}, {220, 56}), "Cancel",
           {call(*feedback, "Cancel")}, colors::kQuiet);

    label(m.e, "Text", mailPanel, centered({0, 60}, {560, 120}),
          "Tell us what would make the game better.", 28.0f);
    button(m.e, "SendMail", mailPanel, centered({140, -70}, {250, 56}), "Send a mail",
           {call(*feedback, "sendMail")});
    button(m.e, "Back", mailPanel, centered({-140, -70}, {250, 56}), "Back",
           {call(*feedback, "nomail")}, colors::kQuiet);
    mailPanel.setActive(false);

    feedback->RatingBarpannel = ratePanel.ref();
    feedback->MailPannel = mailPanel.ref();
    // m.top is dereferenced, so the top bar has to be built before this dialog.
    feedback->TOP = m.top->ref();
    holder.setActive(false);
    m.feedback = &holder;
}

GameObject& buildInfoPanel(Menu& m, const char* name, const char* text) {
    GameObject& card = dialog(m.e, name, *m.dialogs, {600, 320});
    label(m.e, "Text", card, centered({0, 40}, {540, 120}), text, 30.0f);
    // Left without a binding because the screen to return to does not exist yet; wireInfoClose
    // fills it in later.
    button(m.e, "Close", card, centered({0, -100}, {220, 56}), "OK", {});
    card.parent()->setActive(false);
    return *card.parent();
}

// Closing an info panel brings back the screen it replaced.
void wireInfoClose(GameObject& info, GameObject* screen) {
    // Card is named by ui::dialog and Close by buildInfoPanel; both names have to stay as they are
    // for this path to resolve.
    GameObject* close = info.findChild("Card/Close");
    // Replaces the whole list. If the screen is null, switchPanels drops it and the button just
    // hides the panel.
    close->getComponent<Button>()->onClick = {switchPanels(*close, {screen}, {&info})};
}

void buildLoadingPanel(Menu& m) {
    GameObject& panel = node(m.e, "LoadingPanel", m.dialogs, kWindow);
    image(panel, {0.05f, 0.07f, 0.1f, 1.0f});
    panel.addComponent<LoadingHandler>();
    GameObject& spinner = node(m.e, "Spinner", &panel, centered({0, 40}, {90, 90}));
    image(spinner, colors::kButton, "star");
    spinner.addComponent<LoadingSpinNew>()->rotationDirection = {0.0f, 0.0f, -180.0f};
    GameObject& text = node(m.e, "LoadingText", &panel, centered({0, -80}, {300, 56}));
    image(text, colors::kBar, "rounded");
    label(m.e, "Label", text, kFull, "Loading...", 28.0f);
    text.addComponent<BlinkingImage>();
    panel.setActive(false);
    m.loading = &panel;
}

// For the update notice: its component and bindings come with it.
void buildVersionUpdateSlot(Menu& m) {
    GameObject& card = dialog(m.e, "VersionUpdatePanel", *m.dialogs, {600, 320});
    label(m.e, "Text", card, centered({0, 50}, {540, 120}), "A new version is available.", 30.0f);
    button(m.e, "Yes", card, centered({130, -90}, {220, 56}), "Update", {});
    button(m.e, "Later", card, centered({-130, -90}, {220, 56}), "Later", {}, colors::kQuiet);
    card.parent()->setActive(false);
    attachUpdateNotice(m.e, *m.dialogs, *card.parent());
}

SelectionPanels buildSelection(Menu& m) {
    // The pointers are dereferenced here, so the backdrop, the script and these panels must all
    // exist by now. The values are positional and have to follow the member order of MenuAnchors.
    MenuAnchors anchors{m.e,
                        *m.canvas,
                        *m.backdrop.camera,
                        *m.backdrop.world,
                        m.mainMenuPanel->ref(),
                        m.infoCoins->ref(),
                        m.infoDistance->ref(),
                        m.loading->ref(),
                        m.instructions->ref(),
                        m.script->ref<MainMenuScript>()};
    return buildSelectionPanels(anchors);
}

void wireSelection(Menu& m, const SelectionPanels& panels) {
    m.script->HorseSelectionPannel = panels.HorseSelectionPannel;
    m.manager->inapppanel = panels.inapppanel;
    // The coin notice returns to the horse screen, the distance notice to the rider screen.
    wireInfoClose(*m.infoCoins, panels.HorseSelectionPannel.get());
    wireInfoClose(*m.infoDistance, panels.CharSelectionPanel.get());
    // The coin panel is optional, and without it no button is made. The button spans -340 to -190
    // from the right edge, 20 units short of Settings, which starts at -170.
    if (panels.inapppanel) {
        button(m.e, "FreeCoinsButton", *m.top, {{1, 0.5f}, {1, 0.5f}, {-340, -25}, {-190, 25}},
               "Free coins", {call(*m.manager, "inapppanel_clicked")});
    }
}

}  // namespace

void buildMenuScene(Engine& e) {
    // The record lives only as long as this function; the links needed afterwards are kept as refs
    // inside the components.
    Menu m{e};
    // The controllers share one root object outside both canvases, so hiding a screen does not
    // deactivate them.
    GameObject& controllers = e.createObject("MenuControllers");
    m.script = controllers.addComponent<MainMenuScript>();
    m.manager = controllers.addComponent<Main_Menu_Manager>();
    // Always active, so the music follows the stored setting from the first
    // frame, not only once the settings panel has been opened.
    m.sound = controllers.addComponent<SoundManager>();

    m.backdrop = buildBackdrop(e, {"Menu",
                                   {50.7f, 17.5f, 54.1f},
                                   {10.0f, 90.0f, 0.0f},
                                   {70.0f, 320.0f},
                                   {140.0f, 700.0f},
                                   15.0f,
                                   24});
    // The main ground is centred on x = 70 and 140 wide, so it ends at x = 140. This patch runs
    // from 142 to 202 and lies 8.5 units lower, at 6.5 against 15.
    addMeadow(e, *m.backdrop.world, "RiderStage", {172.0f, 6.5f, 335.6f}, {60.0f, 60.0f});
    buildAudio(m);

    m.canvas = &canvasOf(e, "MenuCanvas", 0);
    m.dialogs = &canvasOf(e, "DialogCanvas", 1);
    // The main menu's buttons open the instructions, privacy and feedback
    // panels, and the rating dialog returns to it: those come first and after.
    buildTopBar(m);
    buildInstructions(m);
    buildPrivacy(m);
    buildFeedbackDialog(m);
    buildMainMenu(m);
    buildRatingDialog(m);
    buildQuitDialog(m);
    buildSettings(m);
    buildMoreGames(m);
    m.infoCoins = &buildInfoPanel(m, "InfoHandler", "You need more coins for this horse.");
    m.infoDistance = &buildInfoPanel(m, "InfoHandler02", "Ride further to unlock this rider.");
    buildLoadingPanel(m);
    buildVersionUpdateSlot(m);
    // The argument is evaluated first, so the selection screens exist before their refs are wired
    // into the controllers.
    wireSelection(m, buildSelection(m));
}

}  // namespace hr::frontend
