// The controller of the horse and rider screens. It rides on the object the
// menu camera hangs from, glides it from horse to horse, shows the horse and
// rider in view with their buy or play buttons, and writes the choice the
// level reads ("selected_horse", "Selected_Char") on every frame while an
// available horse or rider is in view.
//
// The carousel positions live twice, in the fields the arrows step and in
// "cam_pos" / "Char_Pos", which the per-frame display reads. A stored
// position outside the carousel matches no horse or rider and shows nothing.
#pragma once

#include <array>

#include "game/GameKeys.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace hr {
class Text;
}

class MoveAround : public hr::Component {
    HR_COMPONENT(MoveAround)
public:
    static void describe(hr::TypeBuilder<MoveAround>& t);

    // Coins per horse index; index 0 is free and always owned.
    static constexpr std::array<int, kHorseCount> kHorsePrice = {0,     5000,  7500,  10000,
                                                                 12500, 15000, 25000, 50000};
    // Where each horse stands in the menu scene; the view glides there.
    static constexpr std::array<hr::Vec3, kHorseCount> kHorseView = {{
        {50.7f, 17.5f, 54.1f},
        {50.0f, 17.5f, 131.9f},
        {49.4f, 17.5f, 208.0f},
        {48.1f, 17.5f, 279.3f},
        {47.5f, 17.5f, 356.6f},
        {46.9f, 17.5f, 432.0f},
        {46.3f, 17.5f, 509.4f},
        {45.7f, 17.5f, 585.6f},
    }};
    // Every rider is shown at the same spot.
    static constexpr hr::Vec3 kRiderView{158.4f, 8.7f, 335.6f};
    // Share of the remaining way covered per frame at time scale 1.
    static constexpr float kGlide = 0.1f;
    // "DistanceCovered" each rider index needs; see riderDistanceMet.
    static constexpr std::array<float, kRiderCount> kRiderDistance = {
        0.0f, 500.0f, 1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f};

    // Riders 1 … 5 need at least their distance; the last one needs more
    // than its 3000, so exactly 3000 does not unlock it.
    static bool riderDistanceMet(int riderIndex, float distance);

    // Per horse: model, picture, price label (none for the free horse).
    hr::Ref<hr::GameObject> horse_a, horse_b, horse_c, horse_d, horse_e, horse_f, horse_g, horse_h;
    hr::Ref<hr::GameObject> horse_1_img, horse_2_img, horse_3_img, horse_4_img, horse_5_img,
        horse_6_img, horse_7_img, horse_8_img;
    hr::Ref<hr::GameObject> price, price1, price2, price3, price4, price5, price6;

    // Per rider: model, detail panel, locked description and claim button
    // (the last two for the riders that must be unlocked).
    hr::Ref<hr::GameObject> Char01, Char02, Char03, Char04, Char05, Char06, Char07;
    hr::Ref<hr::GameObject> Char01Detail, Char02Detail, Char03Detail, Char04Detail, Char05Detail,
        Char06Detail, Char07Detail;
    hr::Ref<hr::GameObject> Char02DetailDes, Char03DetailDes, Char04DetailDes, Char05DetailDes,
        Char06DetailDes, Char07DetailDes;
    hr::Ref<hr::GameObject> Char02ClaimButton, Char03ClaimButton, Char04ClaimButton,
        Char05ClaimButton, Char06ClaimButton, Char07ClaimButton;

    hr::Ref<hr::GameObject> total_coins_obj;  // carries the horse screen's balance label
    hr::Ref<hr::Text> total_coins_txt_Char;   // the rider screen's balance label
    hr::Ref<hr::GameObject> PlayButton, BuyButton;
    hr::Ref<hr::GameObject> PlayButtonCharSelection, BuyButtonCharSelection;
    hr::Ref<hr::GameObject> InfoHandler;    // "not enough coins", in place of the horse screen
    hr::Ref<hr::GameObject> InfoHandler02;  // "not enough distance", in place of the rider screen
    hr::Ref<hr::GameObject> MainMenuPannel, HorseSelectionPannel, CharSelectionPanel,
        levelselectionpanel;

    void CounterLeft();
    void CounterRight();
    void CounterLeftChar();
    void CounterRightChar();
    void Purchase();
    void PurchaseChar();
    void ClaimButton01();
    void ClaimButton02();
    void ClaimButton03();
    void ClaimButton04();
    void ClaimButton05();
    void ClaimButton06();
    void SelectHorse();
    void PlayGame();
    void OpenMainMenu();
    void Back();
    void BackToHorseSelection();

    void start() override;
    void update() override;

    // The reference of one horse or rider index, for the scene set-up and the
    // per-frame step; null where the index has none (the free horse's price
    // label, the first rider's locked description and claim button) or is
    // outside the carousel.
    hr::Ref<hr::GameObject>* horseModel(int index);
    hr::Ref<hr::GameObject>* horsePicture(int index);
    hr::Ref<hr::GameObject>* priceLabel(int index);
    hr::Ref<hr::GameObject>* riderModel(int index);
    hr::Ref<hr::GameObject>* riderDetail(int index);
    hr::Ref<hr::GameObject>* lockedDescription(int index);
    hr::Ref<hr::GameObject>* claimButton(int index);

private:
    void showBalance();
    void showHorse();
    void showRider();
    void glideTo(const hr::Vec3& target);
    // Unlocks a rider by distance, through its buy button or its claim button.
    void unlockRider(int riderIndex, bool claimed);

    hr::Ref<hr::Text> total_coins_txt;
    bool HorseSelected = false;  // false: the horse screen is current; true: the rider screen
    int counter = 0;             // horse carousel position
    int CharCounter = 0;         // rider carousel position
};
