// The notification badge of the one rider that has just become claimable:
// the rider whose distance band the total distance lies in, while that rider
// has not been claimed through its claim button. Decided once, when the
// component starts.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class CharacterNotif : public hr::Component {
    HR_COMPONENT(CharacterNotif)
public:
    static void describe(hr::TypeBuilder<CharacterNotif>& t);

    // One badge per rider index 1 … 6.
    hr::Ref<hr::GameObject> Character02Notif, Character03Notif, Character04Notif, Character05Notif,
        Character06Notif, Character07Notif;

    void DisableAll();

    void start() override;

    // The badge of rider index 1 … 6, or null.
    hr::Ref<hr::GameObject>* badge(int riderIndex);
    // Whether `distance` lies in the band that makes rider index 1 … 6 the
    // newest claimable one: from its threshold up to the next rider's.
    static bool inBand(int riderIndex, float distance);
};
