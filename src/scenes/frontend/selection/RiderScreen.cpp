/*
 * Builds the rider carousel and its distance rewards. It adds no carousel of its own but fills the
 * rider slots of the MoveAround passed in, the one its buttons call. The panel carries a
 * CharacterNotif for the badges and a CharactersClaim for the claim buttons, and both are added
 * before the reward rows that fill them. Rider 0 is the starting choice, with no locked text and
 * no reward row. The panel is returned hidden.
 */
#include <cstdio>
#include <string>

#include "frontend/CharacterNotif.h"
#include "frontend/CharactersClaim.h"
#include "frontend/MoveAround.h"
#include "scenes/frontend/MenuUi.h"
#include "scenes/frontend/selection/CarouselModels.h"
#include "scenes/frontend/selection/SelectionPanels.h"
#include "scenes/frontend/selection/SelectionUi.h"

namespace hr::frontend::selection {

using namespace ui;

namespace {

constexpr Color kBadge{0.9f, 0.15f, 0.12f, 1.0f};
constexpr Color kLocked{0.45f, 0.12f, 0.1f, 0.9f};

// "Char01" … "Char07" and the like.
std::string riderField(int index, const char* suffix = "") {
    // The longest name made here, such as Char07ClaimButton, has 17 characters. Anything over 31
    // would be cut off, not written past the end.
    char name[32];
    std::snprintf(name, sizeof name, "Char%02d%s", index + 1, suffix);
    return name;
}

std::string distance(int index) {
    // The cast drops any fraction, so a distance of 1500.7 would read 1500.
    return std::to_string(
        static_cast<int>(MoveAround::kRiderDistance[static_cast<std::size_t>(index)]));
}

// In the order of the rider indexes, so each story must line up with riderName and the table needs
// an entry for each rider.
const char* const kStories[] = {
    "Sam has ridden since before he could walk.", "Ruby never lets a hurdle slow her down.",
    "Jade knows every path through the woods.",   "Sunny rides from sunrise to sunset.",
    "Violet keeps her horse calm in any race.",   "Skye jumps higher than anyone in the valley.",
    "Raven rides fast, and rides at night.",
};

void buildRiders(const MenuAnchors& a, MoveAround& m) {
    GameObject& riders = a.engine.createObject("Riders", &a.world);
    // One spot for all the riders, unlike the horses: the figures stand inside each other, so no
    // more than one may be active.
    Vec3 feet = MoveAround::kRiderView;
    feet.x += kRiderDistance;
    feet.y = kStageY;
    for (int i = 0; i < kRiderCount; ++i) {
        GameObject& rider = buildRiderFigure(a.engine, riders, riderField(i), i, feet);
        rider.setActive(i == 0);
        *m.riderModel(i) = rider.ref();
    }
}

// The rider's name and story at the left; for the riders that must be
// unlocked, the distance they need below it.
void buildDetails(Engine& e, GameObject& panel, MoveAround& m) {
    for (int i = 0; i < kRiderCount; ++i) {
        GameObject& card = node(e, riderField(i, "Detail"), &panel,
                                {{0, 0.5f}, {0, 0.5f}, {170, -40}, {500, 150}});
        image(card, colors::kPanel, "panel");
        label(e, "Name", card, {{0, 1}, {1, 1}, {0, -60}, {0, -10}}, riderName(i), 34.0f);
        label(e, "Story", card, {{0, 0}, {1, 1}, {16, 10}, {-16, -64}}, kStories[i], 22.0f);
        card.setActive(i == 0);
        *m.riderDetail(i) = card.ref();
        if (i == 0)
            continue;
        // A sibling of the card, not a child, so hiding the card does not hide it and the two are
        // switched separately. The card ends at y -40 and this box starts at -50, which leaves a
        // gap of 10.
        GameObject& locked = node(e, riderField(i, "DetailDes"), &panel,
                                  {{0, 0.5f}, {0, 0.5f}, {170, -130}, {500, -50}});
        image(locked, kLocked, "panel");
        // Worded differently for the last rider alone, whose text reads "Locked: ride more than"
        // and the distance.
        const char* more = i == kRiderCount - 1 ? "more than " : "";
        label(e, "Text", locked, kFull,
              std::string("Locked: ride ") + more + distance(i) + " in total", 24.0f);
        // Hidden for all, since rider 0, who has no such text, is showing first.
        locked.setActive(false);
        *m.lockedDescription(i) = locked.ref();
    }
}

// The distance rewards: one row per rider to unlock, with its claim button
// and the badge that marks the one just reached.
void buildRewards(Engine& e, GameObject& panel, MoveAround& m, CharactersClaim& claims,
                  CharacterNotif& badges) {
    GameObject& list =
        node(e, "DistanceRewards", &panel, {{1, 0.5f}, {1, 0.5f}, {-470, -230}, {-170, 200}});
    image(list, colors::kPanel, "panel");
    label(e, "Heading", list, {{0, 1}, {1, 1}, {0, -50}, {0, -8}}, "Distance rewards", 28.0f);
    // Each row calls a handler of its own, found by this name. Slot 0 is a filler because the rows
    // start at rider 1.
    static const char* const kClaims[] = {"",
                                          "ClaimButton01",
                                          "ClaimButton02",
                                          "ClaimButton03",
                                          "ClaimButton04",
                                          "ClaimButton05",
                                          "ClaimButton06"};
    for (int i = 1; i < kRiderCount; ++i) {
        // Rows are 52 high at steps of 60. The first starts 60 below the list's top, under the
        // heading; the sixth starts at 360 and ends at 412, inside the list's 430.
        const float top = -60.0f - 60.0f * static_cast<float>(i - 1);
        GameObject& row = node(e, "Reward" + std::to_string(i + 1), &list,
                               {{0, 1}, {1, 1}, {10, top - 52}, {-10, top}});
        Text& what = label(e, "Label", row, {{0, 0}, {0.55f, 1}, {8, 0}, {0, 0}},
                           std::string(riderName(i)) + "  " + distance(i), 22.0f);
        what.align = Text::Align::Left;
        // Takes the right 45 percent of the row. It is registered twice: the carousel gets the
        // object and CharactersClaim gets the Button component.
        Button& claim =
            button(e, riderField(i, "ClaimButton"), row, {{0.55f, 0}, {1, 1}, {0, 4}, {-4, -4}},
                   "Claim", {call(m, kClaims[i])});
        *m.claimButton(i) = claim.gameObject().ref();
        *claims.claimButton(i) = claim.ref<Button>();
        // A 24 pixel dot over the row's top right corner, sticking out 2 pixels to the right and 6
        // above. The typed-in 0 in the name suits single digits, here 2 to 7.
        GameObject& badge = node(e, "Character0" + std::to_string(i + 1) + "Notif", &row,
                                 {{1, 1}, {1, 1}, {-22, -18}, {2, 6}});
        // The dot covers a corner of the Claim button, so it must not catch clicks meant for the
        // button.
        image(badge, kBadge, "dot").raycastTarget = false;
        badge.setActive(false);
        *badges.badge(i) = badge.ref();
    }
}

}  // namespace

// The MoveAround must be the one buildHorseSelection put on the camera, so the horse screen is
// built first.
GameObject& buildRiderSelection(const MenuAnchors& a, MoveAround& m) {
    Engine& e = a.engine;
    buildRiders(a, m);

    GameObject& panel = node(e, "CharSelectionPanel", &a.canvas, kFull);
    // Both decide when the rider screen is first shown, with the distance of now.
    auto* badges = panel.addComponent<CharacterNotif>();
    auto* claims = panel.addComponent<CharactersClaim>();
    heading(e, panel, "Choose your rider");
    m.total_coins_txt_Char =
        balanceLabel(e, panel, "TotalCoinsChar").getComponent<Text>()->ref<Text>();

    buildDetails(e, panel, m);
    buildRewards(e, panel, m, *claims, *badges);
    arrow(e, panel, "ArrowLeft", false, call(m, "CounterLeftChar"));
    arrow(e, panel, "ArrowRight", true, call(m, "CounterRightChar"));

    // Unlock and Play share this place, with Play showing at the start to match rider 0.
    const Place action = centered({0, -280}, {260, 60});
    Button& unlock =
        button(e, "BuyButtonCharSelection", panel, action, "Unlock", {call(m, "PurchaseChar")});
    Button& play =
        button(e, "PlayButtonCharSelection", panel, action, "Play", {call(m, "PlayGame")});
    unlock.gameObject().setActive(false);
    m.BuyButtonCharSelection = unlock.gameObject().ref();
    m.PlayButtonCharSelection = play.gameObject().ref();
    // Leaving the screen counts as having seen the badge.
    button(e, "Back", panel, centered({-420, -280}, {200, 56}), "Back",
           {call(m, "BackToHorseSelection"), call(*badges, "DisableAll")}, colors::kQuiet);

    m.CharSelectionPanel = panel.ref();
    m.InfoHandler02 = a.InfoHandler02;
    // Switched off last, when the slots and refs above have been filled.
    panel.setActive(false);
    return panel;
}

}  // namespace hr::frontend::selection
