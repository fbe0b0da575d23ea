/*
 * Runs the horse and rider carousels of the menu and their unlocking. An arrow handler changes a
 * counter and stores it as cam_pos or Char_Pos; update reads those stored positions on each frame,
 * shows the matching objects, switches Buy against Play and stores an unlocked entry as the
 * selection. Horses are paid for with coins, riders are earned by distance covered. HorseSelected
 * decides whether this component's object glides to the view of the current horse or to the rider
 * view. The tables below link an index to its scene objects.
 */
#include "frontend/MoveAround.h"

#include <string>

#include "frontend/Coins.h"
#include "frontend/FrontendContext.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

using hr::setActive;

namespace {

using Field = hr::Ref<hr::GameObject> MoveAround::*;

// Per index, in carousel order; null where an index has no such object.
constexpr std::array<Field, kHorseCount> kHorseModels = {
    &MoveAround::horse_a, &MoveAround::horse_b, &MoveAround::horse_c, &MoveAround::horse_d,
    &MoveAround::horse_e, &MoveAround::horse_f, &MoveAround::horse_g, &MoveAround::horse_h};
// Indices start at 0 and these names at 1, so horse_1_img belongs to index 0.
constexpr std::array<Field, kHorseCount> kHorsePictures = {
    &MoveAround::horse_1_img, &MoveAround::horse_2_img, &MoveAround::horse_3_img,
    &MoveAround::horse_4_img, &MoveAround::horse_5_img, &MoveAround::horse_6_img,
    &MoveAround::horse_7_img, &MoveAround::horse_8_img};
// The names run one behind the index: price belongs to index 1 and price1 to index 2. The first
// horse is owned from the start and has no label.
constexpr std::array<Field, kHorseCount> kPriceLabels = {nullptr,
                                                         &MoveAround::price,
                                                         &MoveAround::price1,
                                                         &MoveAround::price2,
                                                         &MoveAround::price3,
                                                         &MoveAround::price4,
                                                         &MoveAround::price5,
                                                         &MoveAround::price6};
// Char01 is index 0, so a rider's index is one less than the number in its field names. The three
// rider tables below follow the same order and must keep it.
constexpr std::array<Field, kRiderCount> kRiderModels = {
    &MoveAround::Char01, &MoveAround::Char02, &MoveAround::Char03, &MoveAround::Char04,
    &MoveAround::Char05, &MoveAround::Char06, &MoveAround::Char07};
constexpr std::array<Field, kRiderCount> kRiderDetails = {
    &MoveAround::Char01Detail, &MoveAround::Char02Detail, &MoveAround::Char03Detail,
    &MoveAround::Char04Detail, &MoveAround::Char05Detail, &MoveAround::Char06Detail,
    &MoveAround::Char07Detail};
// The first rider is unlocked from the start, so it has no locked description, and no claim button
// in the next table.
constexpr std::array<Field, kRiderCount> kLockedDescriptions = {nullptr,
                                                                &MoveAround::Char02DetailDes,
                                                                &MoveAround::Char03DetailDes,
                                                                &MoveAround::Char04DetailDes,
                                                                &MoveAround::Char05DetailDes,
                                                                &MoveAround::Char06DetailDes,
                                                                &MoveAround::Char07DetailDes};
constexpr std::array<Field, kRiderCount> kClaimButtons = {nullptr,
                                                          &MoveAround::Char02ClaimButton,
                                                          &MoveAround::Char03ClaimButton,
                                                          &MoveAround::Char04ClaimButton,
                                                          &MoveAround::Char05ClaimButton,
                                                          &MoveAround::Char06ClaimButton,
                                                          &MoveAround::Char07ClaimButton};

// The field names as the scene set-up and the tools address them.
struct NamedField {
    const char* name;
    Field field;
};
// A new scene object needs a row here as well as its place in a table above: the table drives the
// display, the row lets describe register the field by name.
constexpr NamedField kNamedFields[] = {
    {"horse_a", &MoveAround::horse_a},
    {"horse_b", &MoveAround::horse_b},
    {"horse_c", &MoveAround::horse_c},
    {"horse_d", &MoveAround::horse_d},
    {"horse_e", &MoveAround::horse_e},
    {"horse_f", &MoveAround::horse_f},
    {"horse_g", &MoveAround::horse_g},
    {"horse_h", &MoveAround::horse_h},
    {"horse_1_img", &MoveAround::horse_1_img},
    {"horse_2_img", &MoveAround::horse_2_img},
    {"horse_3_img", &MoveAround::horse_3_img},
    {"horse_4_img", &MoveAround::horse_4_img},
    {"horse_5_img", &MoveAround::horse_5_img},
    {"horse_6_img", &MoveAround::horse_6_img},
    {"horse_7_img", &MoveAround::horse_7_img},
    {"horse_8_img", &MoveAround::horse_8_img},
    {"price", &MoveAround::price},
    {"price1", &MoveAround::price1},
    {"price2", &MoveAround::price2},
    {"price3", &MoveAround::price3},
    {"price4", &MoveAround::price4},
    {"price5", &MoveAround::price5},
    {"price6", &MoveAround::price6},
    {"Char01", &MoveAround::Char01},
    {"Char02", &MoveAround::Char02},
    {"Char03", &MoveAround::Char03},
    {"Char04", &MoveAround::Char04},
    {"Char05", &MoveAround::Char05},
    {"Char06", &MoveAround::Char06},
    {"Char07", &MoveAround::Char07},
    {"Char01Detail", &MoveAround::Char01Detail},
    {"Char02Detail", &MoveAround::Char02Detail},
    {"Char03Detail", &MoveAround::Char03Detail},
    {"Char04Detail", &MoveAround::Char04Detail},
    {"Char05Detail", &MoveAround::Char05Detail},
    {"Char06Detail", &MoveAround::Char06Detail},
    {"Char07Detail", &MoveAround::Char07Detail},
    {"Char02DetailDes", &MoveAround::Char02DetailDes},
    {"Char03DetailDes", &MoveAround::Char03DetailDes},
    {"Char04DetailDes", &MoveAround::Char04DetailDes},
    {"Char05DetailDes", &MoveAround::Char05DetailDes},
    {"Char06DetailDes", &MoveAround::Char06DetailDes},
    {"Char07DetailDes", &MoveAround::Char07DetailDes},
    {"Char02ClaimButton", &MoveAround::Char02ClaimButton},
    {"Char03ClaimButton", &MoveAround::Char03ClaimButton},
    {"Char04ClaimButton", &MoveAround::Char04ClaimButton},
    {"Char05ClaimButton", &MoveAround::Char05ClaimButton},
    {"Char06ClaimButton", &MoveAround::Char06ClaimButton},
    {"Char07ClaimButton", &MoveAround::Char07ClaimButton},
    {"total_coins_obj", &MoveAround::total_coins_obj},
    {"PlayButton", &MoveAround::PlayButton},
    {"BuyButton", &MoveAround::BuyButton},
    {"PlayButtonCharSelection", &MoveAround::PlayButtonCharSelection},
    {"BuyButtonCharSelection", &MoveAround::BuyButtonCharSelection},
    {"InfoHandler", &MoveAround::InfoHandler},
    {"InfoHandler02", &MoveAround::InfoHandler02},
    {"MainMenuPannel", &MoveAround::MainMenuPannel},
    {"HorseSelectionPannel", &MoveAround::HorseSelectionPannel},
    {"CharSelectionPanel", &MoveAround::CharSelectionPanel},
    {"levelselectionpanel", &MoveAround::levelselectionpanel},
};

// Finds the field for an index and returns its address inside self. A null result means the index
// is out of range or has no such object; a pointer that is not null may still lead to an empty
// reference.
template <std::size_t N>
hr::Ref<hr::GameObject>* entry(MoveAround& self, const std::array<Field, N>& table, int index) {
    // The range is checked while the index is still signed, since a negative one would become a
    // huge value in the cast below.
    if (index < 0 || index >= static_cast<int>(N))
        return nullptr;
    Field f = table[static_cast<std::size_t>(index)];
    return f ? &(self.*f) : nullptr;
}

// Shows entry `shown` of a table and hides the others.
template <std::size_t N>
void showOnly(MoveAround& self, const std::array<Field, N>& table, int shown) {
    // An index that matches no entry, such as -1, hides the whole table. Null entries are skipped.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i])
            setActive(self.*table[i], static_cast<int>(i) == shown);
}

}  // namespace

void MoveAround::describe(hr::TypeBuilder<MoveAround>& t) {
    // The rows hold references to game objects only; the text labels, the flag and the counters
    // have other types and are registered one by one below.
    for (const NamedField& f : kNamedFields) t.field(f.name, f.field);
    t.field("total_coins_txt", &MoveAround::total_coins_txt)
        .field("total_coins_txt_Char", &MoveAround::total_coins_txt_Char)
        .field("HorseSelected", &MoveAround::HorseSelected)
        .field("counter", &MoveAround::counter)
        .field("CharCounter", &MoveAround::CharCounter);
    t.handler("CounterLeft", &MoveAround::CounterLeft)
        .handler("CounterRight", &MoveAround::CounterRight)
        .handler("CounterLeftChar", &MoveAround::CounterLeftChar)
        .handler("CounterRightChar", &MoveAround::CounterRightChar)
        .handler("Purchase", &MoveAround::Purchase)
        .handler("PurchaseChar", &MoveAround::PurchaseChar)
        .handler("ClaimButton01", &MoveAround::ClaimButton01)
        .handler("ClaimButton02", &MoveAround::ClaimButton02)
        .handler("ClaimButton03", &MoveAround::ClaimButton03)
        .handler("ClaimButton04", &MoveAround::ClaimButton04)
        .handler("ClaimButton05", &MoveAround::ClaimButton05)
        .handler("ClaimButton06", &MoveAround::ClaimButton06)
        .handler("SelectHorse", &MoveAround::SelectHorse)
        .handler("PlayGame", &MoveAround::PlayGame)
        .handler("OpenMainMenu", &MoveAround::OpenMainMenu)
        .handler("Back", &MoveAround::Back)
        .handler("BackToHorseSelection", &MoveAround::BackToHorseSelection);
}

// Tells whether a distance is enough for a rider. Index 0 gives false, as that rider needs no
// unlocking. The last rider must go past its mark while the others need only reach it: with a mark
// of 1000, a distance of exactly 1000 unlocks a middle rider but not the last.
bool MoveAround::riderDistanceMet(int riderIndex, float distance) {
    if (riderIndex < 1 || riderIndex >= kRiderCount)
        return false;
    const float need = kRiderDistance[static_cast<std::size_t>(riderIndex)];
    return riderIndex == kRiderCount - 1 ? distance > need : distance >= need;
}

// This and the six lookups after it return pointers into this component, so they must not be kept
// beyond its life.
hr::Ref<hr::GameObject>* MoveAround::horseModel(int index) {
    return entry(*this, kHorseModels, index);
}
hr::Ref<hr::GameObject>* MoveAround::horsePicture(int index) {
    return entry(*this, kHorsePictures, index);
}
hr::Ref<hr::GameObject>* MoveAround::priceLabel(int index) {
    return entry(*this, kPriceLabels, index);
}
hr::Ref<hr::GameObject>* MoveAround::riderModel(int index) {
    return entry(*this, kRiderModels, index);
}
hr::Ref<hr::GameObject>* MoveAround::riderDetail(int index) {
    return entry(*this, kRiderDetails, index);
}
hr::Ref<hr::GameObject>* MoveAround::lockedDescription(int index) {
    return entry(*this, kLockedDescriptions, index);
}
// Null for index 0 and for anything out of range, which matters to unlockRider because it uses the
// result unchecked.
hr::Ref<hr::GameObject>* MoveAround::claimButton(int index) {
    return entry(*this, kClaimButtons, index);
}

void MoveAround::start() {
    HorseSelected = false;
    // A label found on the object replaces the one set in the scene; if the object or its label is
    // missing, the scene's reference stays.
    if (hr::GameObject* o = total_coins_obj.get())
        if (auto* label = o->getComponent<hr::Text>())
            total_coins_txt = label->ref<hr::Text>();
    // Every visit starts both carousels at their first entry; the fields are
    // already 0 because the component is new with its scene.
    hr::PrefStore& prefs = prefsOf(*this);
    // Store and counters must agree. With a leftover position of 5 and a counter at 0, the sixth
    // horse would be on show and one press to the right would jump to the second.
    prefs.setInt(PrefKeys::cam_pos, 0);
    prefs.setInt(PrefKeys::Char_Pos, 0);
}

// Works from the store on each frame instead of waiting for events, so a purchase or an arrow
// press shows without any further call.
void MoveAround::update() {
    showBalance();
    // While riders are being chosen showHorse is skipped, so the horse objects and selected_horse
    // stay as they were when the horse was picked.
    if (!HorseSelected)
        showHorse();
    else
        glideTo(kRiderView);
    // Runs on the horse page too, so the rider objects and Selected_Char are already in step when
    // the rider page opens.
    showRider();
}

void MoveAround::showBalance() {
    const std::string text = std::to_string(prefsOf(*this).getInt(PrefKeys::coins)) + " ";
    if (hr::Text* label = total_coins_txt.get())
        label->text = text;
    if (hr::Text* label = total_coins_txt_Char.get())
        label->text = text;
}

void MoveAround::showHorse() {
    hr::PrefStore& prefs = prefsOf(*this);
    const int p = prefs.getInt(PrefKeys::cam_pos);
    // A stored position outside the table skips the whole step: objects, buttons and view stay as
    // they were.
    if (p < 0 || p >= kHorseCount)
        return;
    showOnly(*this, kHorseModels, p);
    showOnly(*this, kHorsePictures, p);
    // Horse 0 counts as owned without any stored mark.
    const bool owned = p == 0 || prefs.getInt(PrefKeys::horseOwned(p)) != 0;
    setActive(BuyButton, !owned);
    setActive(PlayButton, owned);
    if (owned) {
        // Index 0 has no price label, so the lookup can give null.
        if (hr::Ref<hr::GameObject>* label = priceLabel(p))
            setActive(*label, false);
        // Looking at an owned horse is what selects it. Moving from an owned horse 2 to an unowned
        // 3 leaves 2 selected, so a horse not yet bought does not become the selection.
        prefs.setInt(PrefKeys::selected_horse, p);
    }
    glideTo(kHorseView[static_cast<std::size_t>(p)]);
}

void MoveAround::showRider() {
    hr::PrefStore& prefs = prefsOf(*this);
    const int q = prefs.getInt(PrefKeys::Char_Pos);
    if (q < 0 || q >= kRiderCount)
        return;
    showOnly(*this, kRiderModels, q);
    showOnly(*this, kRiderDetails, q);
    // The first rider leaves the locked descriptions as they are.
    const bool unlocked = q == 0 || prefs.getInt(PrefKeys::riderUnlocked(q)) != 0;
    // For a locked rider 3 this shows Char04DetailDes alone; for an unlocked one the -1 hides
    // every description.
    if (q != 0)
        showOnly(*this, kLockedDescriptions, unlocked ? -1 : q);
    setActive(BuyButtonCharSelection, !unlocked);
    setActive(PlayButtonCharSelection, unlocked);
    // As with horses, viewing selects, and a locked rider leaves the earlier selection in place.
    if (unlocked)
        prefs.setInt(PrefKeys::Selected_Char, q);
}

// Covers a fraction of the remaining way on each call, so the movement slows as it nears the
// target: with a fraction of 0.1 and 10 units to go, the first step is 1 and the next 0.9. The
// fraction grows with the time scale, and at scale 0 the object stands still.
void MoveAround::glideTo(const hr::Vec3& target) {
    hr::GameObject& self = gameObject();
    self.setPosition(hr::lerp(self.position(), target, kGlide * engine().timeScale()));
}

// Stops at the first horse, while the other three arrows wrap round. The position is stored even
// when it did not change.
void MoveAround::CounterLeft() {
    if (counter >= 1) {
        engine().log().info("here");
        --counter;
    }
    prefsOf(*this).setInt(PrefKeys::cam_pos, counter);
}

void MoveAround::CounterRight() {
    // Past the last index it starts again at 0: with eight horses, 7 is followed by 0.
    counter = counter >= kHorseCount - 1 ? 0 : counter + 1;
    prefsOf(*this).setInt(PrefKeys::cam_pos, counter);
}

void MoveAround::CounterLeftChar() {
    // From 0 it goes to the last index: with seven riders, 0 is followed by 6.
    CharCounter = CharCounter <= 0 ? kRiderCount - 1 : CharCounter - 1;
    prefsOf(*this).setInt(PrefKeys::Char_Pos, CharCounter);
}

void MoveAround::CounterRightChar() {
    CharCounter = CharCounter >= kRiderCount - 1 ? 0 : CharCounter + 1;
    prefsOf(*this).setInt(PrefKeys::Char_Pos, CharCounter);
}

// Buys the horse at the stored position. It sets the buttons itself, and the stored mark makes
// showHorse keep them that way on the next frame.
void MoveAround::Purchase() {
    hr::PrefStore& prefs = prefsOf(*this);
    const int p = prefs.getInt(PrefKeys::cam_pos);
    // Horse 0 is owned from the start and cannot be bought; the upper bound keeps the price lookup
    // inside its table.
    if (p < 1 || p >= kHorseCount)
        return;
    const std::string owned = PrefKeys::horseOwned(p);
    // Buy hides itself at once, but a press that lands after an arrow in the
    // same frame still sees the last horse's button: an owned horse must not
    // be paid for twice.
    if (prefs.getInt(owned) != 0)
        return;
    const int cost = kHorsePrice[static_cast<std::size_t>(p)];
    // The horse is marked as owned only when spendCoins reports success; otherwise the information
    // object takes the place of the horse page.
    if (hr::frontend::spendCoins(prefs, cost)) {
        setActive(BuyButton, false);
        setActive(PlayButton, true);
        prefs.setInt(owned, 1);
    } else {
        setActive(InfoHandler, true);
        setActive(HorseSelectionPannel, false);
    }
}

// Costs no coins: a rider is unlocked by distance, just as with the claim buttons, but without the
// claimed mark. The range check keeps out rider 0, which has no claim button for unlockRider to
// work on.
void MoveAround::PurchaseChar() {
    const int q = prefsOf(*this).getInt(PrefKeys::Char_Pos);
    if (q >= 1 && q < kRiderCount)
        unlockRider(q, false);
}

// The number in the name is the rider's index, so ClaimButton01 serves the rider whose objects are
// named Char02. Each claim handler has its rider fixed and does not look at the carousel position.
void MoveAround::ClaimButton01() {
    unlockRider(1, true);
}
void MoveAround::ClaimButton02() {
    unlockRider(2, true);
}
void MoveAround::ClaimButton03() {
    unlockRider(3, true);
}
void MoveAround::ClaimButton04() {
    unlockRider(4, true);
}
void MoveAround::ClaimButton05() {
    unlockRider(5, true);
}
void MoveAround::ClaimButton06() {
    unlockRider(6, true);
}

// Unlocks a rider if the stored distance is enough, or else explains and offers the claim button.
// The index must be from 1 to kRiderCount - 1, because the claim button is used below without a
// null check; the callers here keep to that.
void MoveAround::unlockRider(int riderIndex, bool claimed) {
    hr::PrefStore& prefs = prefsOf(*this);
    hr::Ref<hr::GameObject>* claim = claimButton(riderIndex);
    if (riderDistanceMet(riderIndex, prefs.getFloat(PrefKeys::DistanceCovered))) {
        setActive(BuyButtonCharSelection, false);
        setActive(PlayButtonCharSelection, true);
        prefs.setInt(PrefKeys::riderUnlocked(riderIndex), 1);
        // Marks that the unlocking came from a claim button; a purchase press leaves this unset.
        if (claimed)
            prefs.setInt(PrefKeys::riderClaimed(riderIndex), 1);
        setActive(*claim, false);
    } else {
        // Too little distance: the information object replaces the rider page, and the claim
        // button is made available for a later try. The stored marks are not touched.
        setActive(InfoHandler02, true);
        setActive(CharSelectionPanel, false);
        setActive(*claim, true);
    }
}

void MoveAround::SelectHorse() {
    setActive(HorseSelectionPannel, false);
    setActive(CharSelectionPanel, true);
    // From the next update on, the view glides to the riders and the horse display rests.
    HorseSelected = true;
}

// HorseSelected stays true, so the view remains on the riders behind the level selection.
void MoveAround::PlayGame() {
    setActive(CharSelectionPanel, false);
    setActive(levelselectionpanel, true);
}

// Leaves HorseSelected alone, which is what sets it apart from Back.
void MoveAround::OpenMainMenu() {
    setActive(MainMenuPannel, true);
    setActive(HorseSelectionPannel, false);
}

void MoveAround::Back() {
    HorseSelected = false;
    setActive(MainMenuPannel, true);
    setActive(HorseSelectionPannel, false);
}

void MoveAround::BackToHorseSelection() {
    // Lets update show horses again. cam_pos was not changed meanwhile, so the player returns to
    // the horse left behind.
    HorseSelected = false;
    setActive(HorseSelectionPannel, true);
    setActive(CharSelectionPanel, false);
}
