// Makes each rider's claim button pressable once the total distance has
// reached the rider's threshold; decided once, when the component starts.
// The last rider's button is pressable at exactly its threshold, where the
// claim itself still fails (it needs more than that).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Button;
}

class CharactersClaim : public hr::Component {
    HR_COMPONENT(CharactersClaim)
public:
    static void describe(hr::TypeBuilder<CharactersClaim>& t);

    // The claim buttons of rider index 1 … 6.
    hr::Ref<hr::Button> Char02ClaimButton, Char03ClaimButton, Char04ClaimButton, Char05ClaimButton,
        Char06ClaimButton, Char07ClaimButton;

    void start() override;

    // The claim button of rider index 1 … 6, or null.
    hr::Ref<hr::Button>* claimButton(int riderIndex);
};
