#include "scenes/level/LevelScreen.h"

#include <string>
#include <tuple>

#include "level/BestScoreCalculation.h"
#include "level/Gameover_display.h"
#include "level/Level_Manager.h"
#include "level/RunRecorder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/ui/Ui.h"
#include "ride/ControlHints.h"
#include "services/ServiceWidgets.h"
#include "services/brivex/NativeAd.h"

namespace hr::levelscene {

namespace {

struct Place {
    Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
};

constexpr Place kFull{{0, 0}, {1, 1}, {0, 0}, {0, 0}};
// The canvas keeps its 16:9 shape in a window of any shape, so a panel's dim
// reaches far past it: on a phone's wider screen the run beside the canvas
// is dimmed too. It keeps the canvas's centre, where the card sits.
constexpr float kBleed = 2000.0f;
constexpr Place kWindow{{0, 0}, {1, 1}, {-kBleed, -kBleed}, {kBleed, kBleed}};
constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kCard{0.12f, 0.1f, 0.08f, 0.92f};
constexpr Color kGold{1.0f, 0.85f, 0.3f, 1.0f};
constexpr Color kPlate{0.12f, 0.1f, 0.08f, 0.65f};

// A point of the reference canvas's centre, w × h pixels, lower-left at (x, y).
Place centred(float x, float y, float w, float h) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {x + w, y + h}};
}
// A box hung from the top-right corner.
Place topRight(float x, float y, float w, float h) {
    return {{1, 1}, {1, 1}, {x, y}, {x + w, y + h}};
}

GameObject& uiObject(Engine& e, const std::string& name, GameObject* parent, const Place& p) {
    GameObject& o = e.createObject(name, parent);
    o.setLayer(Layers::kUi);
    auto* rect = o.addComponent<UiRect>();
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->offsetMin = p.offsetMin;
    rect->offsetMax = p.offsetMax;
    return o;
}

Image& panel(GameObject& o, Color color, const char* sprite = "") {
    auto* image = o.addComponent<Image>();
    image->color = color;
    image->sprite = sprite;
    return *image;
}

// A picture drawn by code, centred in its box.
void icon(Engine& e, GameObject& parent, const char* sprite, const Place& p,
          Color color = {1, 1, 1, 1}) {
    panel(uiObject(e, std::string("Icon"), &parent, p), color, sprite);
}

Text& label(Engine& e, const std::string& name, GameObject& parent, const Place& p,
            const char* text, float size, Text::Align align = Text::Align::Center,
            Color color = {}) {
    auto* t = uiObject(e, name, &parent, p).addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->align = align;
    t->color = color;
    return *t;
}

GameObject& button(Engine& e, const std::string& name, GameObject& parent, const Place& p,
                   const char* caption, Level_Manager& manager, const char* handler,
                   HandlerArg arg = {}) {
    GameObject& o = uiObject(e, name, &parent, p);
    panel(o, {0.85f, 0.55f, 0.15f, 1.0f});
    auto* b = o.addComponent<Button>();
    b->onClick.push_back(Binding{manager.ref<Component>(), handler, std::move(arg), false});
    label(e, "Label", o, kFull, caption, 26.0f);
    return o;
}

// A caption and its value in one row of a card or the counters.
Ref<Text> row(Engine& e, GameObject& parent, const std::string& name, const char* caption,
              const Place& p, float size, Text::Align valueAlign = Text::Align::Left) {
    GameObject& r = uiObject(e, name + "Row", &parent, p);
    label(e, name + "Caption", r, {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}}, caption, size,
          Text::Align::Right, kGold);
    return label(e, name, r, {{0.5f, 0}, {1, 1}, {12, 0}, {0, 0}}, "0", size, valueAlign)
        .ref<Text>();
}

Ref<GameObject> card(Engine& e, const char* name, GameObject& canvas, const char* title,
                     float height, float width = 600) {
    GameObject& dim = uiObject(e, name, &canvas, kWindow);
    panel(dim, kDim);
    GameObject& box = uiObject(e, "Card", &dim, centred(-width / 2, -height / 2, width, height));
    panel(box, kCard);
    label(e, "Title", box, {{0, 1}, {1, 1}, {0, -80}, {0, -20}}, title, 44.0f, Text::Align::Center,
          kGold);
    dim.setActive(false);
    return dim.ref();
}

GameObject& cardBox(const Ref<GameObject>& card) {
    return *card->findChild("Card");
}

void buildCounters(Engine& e, GameObject& canvas, Level_Manager& m, LevelScreen& s) {
    GameObject& pause =
        button(e, "PauseButton", canvas, topRight(-100, -100, 80, 80), "", m, "onclick_pause");
    icon(e, pause, "pause", {{0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {0, 0}});
    // The counters stand against the sky, whose pale blue and clouds swallow
    // yellow and white text: a dark plate behind them keeps them readable.
    panel(uiObject(e, "CountersPlate", &canvas, topRight(-440, -190, 270, 180)), kPlate, "rounded")
        .raycastTarget = false;
    s.coins = row(e, canvas, "CoinsText", "Coins", topRight(-480, -60, 360, 40), 28.0f);
    icon(e, canvas, "coin", topRight(-426, -58, 36, 36), kGold);
    s.score = row(e, canvas, "ScoreText", "Score", topRight(-480, -100, 360, 40), 28.0f);
    s.distance = row(e, canvas, "DistanceText", "Distance", topRight(-480, -140, 360, 40), 28.0f);
    s.chances = row(e, canvas, "ChancesText", "Chances", topRight(-480, -180, 360, 40), 28.0f);
}

// The maker's own ad, in the card's lower part below its buttons; idle
// where no service is set. (Beside the card it ran off the screen's edge: the
// canvas has no room for the card and the ad side by side.)
void placeHouseAd(Engine& e, GameObject& box, Brivex::PlacementID placement) {
    Brivex::NativeAd& ad = buildNativeAdWidget(e, box, placement);
    if (auto* rect = ad.gameObject().getComponent<UiRect>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->offsetMin = {-210.0f, -250.0f};
        rect->offsetMax = {210.0f, -70.0f};
    }
}

// The dark plate a pair of on/off buttons shares, captioned above.
GameObject& settingSlot(Engine& e, GameObject& box, const char* name, const char* caption,
                        const Place& p) {
    GameObject& slot = uiObject(e, name, &box, p);
    panel(slot, {0.2f, 0.18f, 0.16f, 1.0f}, "rounded");
    label(e, "Caption", slot, {{0, 1}, {1, 1}, {0, 4}, {0, 34}}, caption, 22.0f,
          Text::Align::Center, kGold);
    return slot;
}

// The whole plate is the button; its image is the icon, which the level
// manager tints by the setting (red while switched off).
Ref<GameObject> iconButton(Engine& e, const char* name, GameObject& slot, const char* sprite,
                           Level_Manager& manager, const char* handler) {
    GameObject& o = uiObject(e, name, &slot, kFull);
    panel(o, {1, 1, 1, 1}, sprite);
    o.addComponent<Button>()->onClick.push_back(
        Binding{manager.ref<Component>(), handler, {}, false});
    return o.ref();
}

void buildPause(Engine& e, GameObject& canvas, Level_Manager& m, LevelScreen& s) {
    s.pausePanel = card(e, "PausePanel", canvas, "Paused", 440);
    GameObject& box = cardBox(s.pausePanel);
    button(e, "ResumeButton", box, centred(-100, 70, 200, 56), "Resume", m, "onclick_pause");
    button(e, "RestartButton", box, centred(-100, 0, 200, 56), "Restart", m, "Reload_level");
    button(e, "HomeButton", box, centred(-100, -70, 200, 56), "Home", m, "Home");
    // Each pair shows one button at a time: the one for the present setting.
    GameObject& sound = settingSlot(e, box, "SoundSlot", "Sound", centred(-230, -170, 200, 56));
    s.soundOn = iconButton(e, "SoundOnButton", sound, "sound_on", m, "SoundOn");
    s.soundOff = iconButton(e, "SoundOffButton", sound, "sound_off", m, "SoundOff");
    GameObject& music = settingSlot(e, box, "MusicSlot", "Music", centred(30, -170, 200, 56));
    s.musicOn = iconButton(e, "MusicOnButton", music, "music_on", m, "MusicOn");
    s.musicOff = iconButton(e, "MusicOffButton", music, "music_off", m, "MusicOff");
}

void buildInstructions(Engine& e, GameObject& canvas, Level_Manager& m, LevelScreen& s) {
    // Wide enough for each line to stay on one line.
    s.instructionsPanel = card(e, "InstructionsPanel", canvas, "How to ride", 460, 820);
    GameObject& box = cardBox(s.instructionsPanel);
    // The lines name the controls of the device in use.
    auto* words = box.addComponent<ride::ControlHints>();
    constexpr int kLines =
        static_cast<int>(std::tuple_size_v<decltype(ride::ControlWords::instructions)>);
    for (int i = 0; i < kLines; ++i)
        words->instructions.push_back(
            label(e, "Line" + std::to_string(i + 1), box,
                  {{0, 1}, {1, 1}, {30, -140.0f - 50.0f * i}, {-30, -100.0f - 50.0f * i}}, "",
                  24.0f)
                .ref<Text>());
    button(e, "CloseButton", box, centred(-100, -200, 200, 56), "Ride!", m, "EdInfoPanel", false);
}

// Shown by the run recorder when the run beats the level's best run.
Ref<GameObject> newBestLabel(Engine& e, GameObject& box, const Place& p) {
    Text& t = label(e, "NewBestRun", box, p, RunRecorder::kNewBestText, 28.0f, Text::Align::Center,
                    kGold);
    t.gameObject().setActive(false);
    return t.gameObject().ref();
}

void buildGameOver(Engine& e, GameObject& canvas, Level_Manager& m, LevelScreen& s) {
    GameObject& holder = uiObject(e, "GameOver", &canvas, kFull);
    auto* display = holder.addComponent<Gameover_display>();
    s.gameOver = holder.ref();
    // Tall enough that "New best run" sits clear between the title and the coins.
    const Ref<GameObject> panelRef = card(e, "GameOverPanel", holder, "Game Over", 560);
    GameObject& box = cardBox(panelRef);
    s.gameOverPanel = panelRef;
    s.newBestGameOver = newBestLabel(e, box, centred(-250, 172, 500, 26));
    display->coins = row(e, box, "GameOverCoins", "Coins", centred(-250, 130, 500, 38), 28.0f);
    display->score = row(e, box, "GameOverScore", "Score", centred(-250, 90, 500, 38), 28.0f);
    display->DistanceTravelled =
        row(e, box, "GameOverDistance", "Distance", centred(-250, 50, 500, 38), 28.0f);
    // Kept from the start of the run, so the best is raised the moment a game
    // over beats it, whether or not the panel stays up.
    auto* best = holder.addComponent<BestScoreCalculation>();
    best->Score_Text = row(e, box, "GameOverBest", "Best", centred(-250, 10, 500, 38), 28.0f);
    button(e, "ContinueButton", box, centred(-150, -60, 300, 56), "Continue (video)", m,
           "continue_button");
    button(e, "RestartButton", box, centred(-260, -140, 240, 56), "Restart", m, "Reload_level");
    button(e, "HomeButton", box, centred(20, -140, 240, 56), "Home", m, "Home");
    Text& notice = label(e, "NoVideoNotice", box, centred(-280, -230, 560, 40),
                         "No video available right now", 24.0f, Text::Align::Center, kGold);
    notice.gameObject().setActive(false);
    s.noVideoNotice = notice.gameObject().ref();
}

void buildLevelComplete(Engine& e, GameObject& canvas, Level_Manager& m, LevelScreen& s) {
    // Tall enough for "New best run" to sit clear under the title, and for
    // the house ad under the buttons.
    s.levelCompletePanel = card(e, "LevelCompletePanel", canvas, "Level Complete", 560);
    GameObject& box = cardBox(s.levelCompletePanel);
    s.newBestComplete = newBestLabel(e, box, centred(-250, 150, 500, 32));
    s.completeCoins =
        row(e, box, "LevelCompleteCoins", "Coins", centred(-250, 100, 500, 44), 30.0f);
    s.completeScore = row(e, box, "LevelCompleteScore", "Score", centred(-250, 50, 500, 44), 30.0f);
    button(e, "RestartButton", box, centred(-260, -40, 240, 56), "Restart", m, "Reload_level");
    button(e, "HomeButton", box, centred(20, -40, 240, 56), "Home", m, "Home");
    placeHouseAd(e, box, Brivex::PlacementID::LevelFinish);
}

}  // namespace

LevelScreen buildLevelScreen(Engine& e, Level_Manager& m) {
    LevelScreen s;
    GameObject& hud = uiObject(e, "LevelHud", nullptr, kFull);
    hud.addComponent<Canvas>()->sortingOrder = 2;
    buildCounters(e, hud, m, s);

    GameObject& panels = uiObject(e, "LevelPanels", nullptr, kFull);
    panels.addComponent<Canvas>()->sortingOrder = 5;
    buildGameOver(e, panels, m, s);
    buildLevelComplete(e, panels, m, s);
    buildPause(e, panels, m, s);
    buildInstructions(e, panels, m, s);
    return s;
}

}  // namespace hr::levelscene
