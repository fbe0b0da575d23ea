// The level selection's logic: the balance, the lock state of levels 2 and 3,
// their purchases, and the level start. Starting a level stores its number,
// and a second later asks for an interstitial and shows the loading panel;
// the level scene then loads when that interstitial opens or closes, or when
// the loading panel's own timer runs out, whichever comes first.
#pragma once

#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Text;
}

class newlevelselection : public hr::Component {
    HR_COMPONENT(newlevelselection)
public:
    static void describe(hr::TypeBuilder<newlevelselection>& t);

    static constexpr int kLevel2Price = 15000;
    static constexpr int kLevel3Price = 8000;
    static constexpr float kLoadingDelay = 1.0f;  // scaled seconds

    hr::Ref<hr::Text> score;                          // the balance
    hr::Ref<hr::GameObject> PlayButton, BuyButton;    // level 2
    hr::Ref<hr::GameObject> PlayButton1, BuyButton1;  // level 3
    // The buy buttons of levels 2 and 3 on each of the three level panels.
    hr::Ref<hr::GameObject> panel1Level2BuyBtn, panel2Level2BuyBtn, panel3Level2BuyBtn;
    hr::Ref<hr::GameObject> panel1Level3BuyBtn, panel2Level3BuyBtn, panel3Level3BuyBtn;
    hr::Ref<hr::GameObject> InfoHandler;     // "not enough coins", in place of the panel
    hr::Ref<hr::GameObject> levelselection;  // the level selection panel
    hr::Ref<hr::GameObject> loading;         // the loading panel; showing it starts its timer

    void checkLevelLockUnlock();
    void level1();
    void level2();
    void level3();
    void Purchase();
    void Purchase1();
    void ShowLoading();

    void start() override;
    void update() override;

private:
    // What buying one level touches.
    struct Offer {
        std::string_view boughtKey;
        int price;
        hr::Ref<hr::GameObject> newlevelselection::*buyButton;
        hr::Ref<hr::GameObject> newlevelselection::*playButton;
    };

    void startLevel(int number);
    void buy(const Offer& offer);
};
