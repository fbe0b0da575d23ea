/*
 * Switches on the badge of a rider whose distance band holds the saved total, unless that rider is
 * already claimed. A table of member pointers turns rider indices into badge fields, so start can
 * loop over indices and DisableAll over the table.
 */
#include "frontend/CharacterNotif.h"

#include <array>

#include "frontend/FrontendContext.h"
#include "frontend/MoveAround.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"

namespace {

using Field = hr::Ref<hr::GameObject> CharacterNotif::*;

// Order matters: slot 0 is rider index 1, so badge(1) gives Character02Notif.
constexpr std::array<Field, 6> kBadges = {
    &CharacterNotif::Character02Notif, &CharacterNotif::Character03Notif,
    &CharacterNotif::Character04Notif, &CharacterNotif::Character05Notif,
    &CharacterNotif::Character06Notif, &CharacterNotif::Character07Notif};

}  // namespace

void CharacterNotif::describe(hr::TypeBuilder<CharacterNotif>& t) {
    t.field("Character02Notif", &CharacterNotif::Character02Notif)
        .field("Character03Notif", &CharacterNotif::Character03Notif)
        .field("Character04Notif", &CharacterNotif::Character04Notif)
        .field("Character05Notif", &CharacterNotif::Character05Notif)
        .field("Character06Notif", &CharacterNotif::Character06Notif)
        .field("Character07Notif", &CharacterNotif::Character07Notif);
    t.handler("DisableAll", &CharacterNotif::DisableAll);
}

hr::Ref<hr::GameObject>* CharacterNotif::badge(int riderIndex) {
    if (riderIndex < 1 || riderIndex > static_cast<int>(kBadges.size()))
        return nullptr;
    return &(this->*kBadges[static_cast<std::size_t>(riderIndex - 1)]);
}

// Bands include their lower end and exclude the upper. With thresholds of, say, 100 and 200, a
// distance of 100 is in the first band and 200 in the next. A NaN distance is in none.
bool CharacterNotif::inBand(int riderIndex, float distance) {
    constexpr int last = kRiderCount - 1;
    if (riderIndex < 1 || riderIndex > last)
        return false;
    const auto& need = MoveAround::kRiderDistance;
    if (!(distance >= need[static_cast<std::size_t>(riderIndex)]))
        return false;
    // The last band is open above; the others end where the next rider's starts.
    return riderIndex == last || distance < need[static_cast<std::size_t>(riderIndex + 1)];
}

void CharacterNotif::start() {
    hr::PrefStore& prefs = prefsOf(*this);
    const float distance = prefs.getFloat(PrefKeys::DistanceCovered);
    // badge(k) is dereferenced unchecked, so kRiderCount may be at most one more than the size of
    // kBadges.
    for (int k = 1; k < kRiderCount; ++k)
        if (prefs.getInt(PrefKeys::riderClaimed(k)) != 1 && inBand(k, distance))
            hr::setActive(*badge(k), true);
}

// Hides the badges without recording a claim, so a later start can show one again.
void CharacterNotif::DisableAll() {
    for (Field f : kBadges) hr::setActive(this->*f, false);
}
