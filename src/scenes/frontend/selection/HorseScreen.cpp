/*
 * Builds the horse carousel: the 3D figures in the world, and a panel with a picture card for each
 * horse, arrows and the action buttons. A MoveAround on the camera ties them together, since the
 * builder fills its slots so that model, picture and price label share one index, and the buttons
 * call its handlers. Horse 0 is the one left showing. The panel is returned hidden, along with the
 * MoveAround.
 */
#include <string>

#include "frontend/MoveAround.h"
#include "scenes/frontend/MenuUi.h"
#include "scenes/frontend/selection/CarouselModels.h"
#include "scenes/frontend/selection/SelectionPanels.h"
#include "scenes/frontend/selection/SelectionUi.h"

namespace hr::frontend::selection {

using namespace ui;

namespace {

// A horse's picture: a card with a swatch of its coat and its name.
GameObject& picture(Engine& e, GameObject& panel, int index) {
    GameObject& card = node(e, "horse_" + std::to_string(index + 1) + "_img", &panel,
                            centered({0, -170}, {340, 64}));
    image(card, colors::kPanel, "panel");
    const Vec3 coat = coatColour(index);
    // A 44 pixel circle at the card's left edge, 10 pixels clear of the top and bottom of the 64
    // pixel card; the name's box starts 2 pixels to its right.
    GameObject& swatch = node(e, "Coat", &card, {{0, 0.5f}, {0, 0.5f}, {14, -22}, {58, 22}});
    image(swatch, {coat.x, coat.y, coat.z, 1.0f}, "circle");
    label(e, "Name", card, {{0, 0}, {1, 1}, {60, 0}, {-10, 0}}, horseName(index), 30.0f);
    return card;
}

// The price of a horse that is for sale, under its picture, so it shows with
// its horse; the carousel hides it once the horse is owned.
GameObject& priceLabel(Engine& e, GameObject& picture, int index) {
    // Indexed by horse, so slot 0 is a filler: the caller asks for labels from index 1 up. The
    // table needs an entry for each index below kHorseCount.
    static const char* const kNames[] = {"",       "price",  "price1", "price2",
                                         "price3", "price4", "price5", "price6"};
    // A box of 180 by 40 that hangs 10 pixels below the card's lower edge.
    GameObject& tag =
        node(e, kNames[index], &picture, {{0.5f, 0}, {0.5f, 0}, {-80, -50}, {100, -10}});
    coinAmount(e, tag, std::to_string(MoveAround::kHorsePrice[static_cast<std::size_t>(index)]));
    return tag;
}

void buildHorses(const MenuAnchors& a, MoveAround& carousel) {
    GameObject& horses = a.engine.createObject("Horses", &a.world);
    for (int i = 0; i < kHorseCount; ++i) {
        // The view point gives x and z; the figure is moved kHorseDistance along +x, the way the
        // camera looks, and its height is replaced by the ground's. Each horse therefore has a
        // place of its own.
        Vec3 feet = MoveAround::kHorseView[static_cast<std::size_t>(i)];
        feet.x += kHorseDistance;
        feet.y = kMeadowY;
        static const char* const kNames[] = {"horse_a", "horse_b", "horse_c", "horse_d",
                                             "horse_e", "horse_f", "horse_g", "horse_h"};
        GameObject& horse = buildHorseFigure(a.engine, horses, kNames[i], i, feet);
        horse.setActive(i == 0);
        *carousel.horseModel(i) = horse.ref();
    }
}

}  // namespace

HorseScreen buildHorseSelection(const MenuAnchors& a) {
    Engine& e = a.engine;
    // On the camera and not on the panel, so hiding the panel does not switch it off. It has to
    // exist before buildHorses, which writes into its model slots.
    auto* carousel = a.camera.addComponent<MoveAround>();
    MoveAround& m = *carousel;
    buildHorses(a, m);

    GameObject& panel = node(e, "HorseSelectionPannel", &a.canvas, kFull);
    heading(e, panel, "Choose your horse");
    GameObject& balance = balanceLabel(e, panel, "TotalCoins");
    m.total_coins_obj = balance.ref();

    for (int i = 0; i < kHorseCount; ++i) {
        GameObject& card = picture(e, panel, i);
        // Same rule as for the models, so picture and figure agree before the first arrow is
        // pressed.
        card.setActive(i == 0);
        *m.horsePicture(i) = card.ref();
        // Horse 0 gets no price label, and its slot stays unset.
        if (i > 0)
            *m.priceLabel(i) = priceLabel(e, card, i).ref();
    }

    arrow(e, panel, "ArrowLeft", false, call(m, "CounterLeft"));
    arrow(e, panel, "ArrowRight", true, call(m, "CounterRight"));

    // Buy and Select share this rectangle, so one of them has to be hidden at a time; Select is
    // the one showing at the start.
    const Place action = centered({0, -280}, {260, 60});
    Button& buy = button(e, "BuyButton", panel, action, "Buy", {call(m, "Purchase")});
    Button& select = button(e, "PlayButton", panel, action, "Select", {call(m, "SelectHorse")});
    buy.gameObject().setActive(false);
    m.BuyButton = buy.gameObject().ref();
    m.PlayButton = select.gameObject().ref();

    button(e, "Back", panel, centered({-420, -280}, {200, 56}), "Back", {call(m, "Back")},
           colors::kQuiet);
    // The instructions return here on their own: "main" stays 0 when they are
    // opened from this screen.
    Button& howTo = button(e, "Instructions", panel, centered({420, -280}, {200, 56}),
                           "How to play", {}, colors::kQuiet);
    // The ref is resolved now, not at the click, so the instructions panel must already be built
    // when this runs.
    howTo.onClick.push_back(switchPanels(howTo.gameObject(), {a.instructions.get()}, {&panel}));

    m.MainMenuPannel = a.MainMenuPannel;
    m.HorseSelectionPannel = panel.ref();
    m.InfoHandler = a.InfoHandler;
    panel.setActive(false);
    return {&panel, carousel};
}

}  // namespace hr::frontend::selection
