/*
 * Compares the saved total distance with each rider's threshold and sets that rider's claim button
 * to match. The flag is written both ways, so a button is also locked when the distance falls
 * short, whatever its earlier setting. Whether the rider was already claimed plays no part.
 */
#include "frontend/CharactersClaim.h"

#include <array>

#include "frontend/FrontendContext.h"
#include "frontend/MoveAround.h"
#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/ui/Ui.h"

namespace {

using Field = hr::Ref<hr::Button> CharactersClaim::*;

constexpr std::array<Field, 6> kButtons = {
    &CharactersClaim::Char02ClaimButton, &CharactersClaim::Char03ClaimButton,
    &CharactersClaim::Char04ClaimButton, &CharactersClaim::Char05ClaimButton,
    &CharactersClaim::Char06ClaimButton, &CharactersClaim::Char07ClaimButton};

}  // namespace

void CharactersClaim::describe(hr::TypeBuilder<CharactersClaim>& t) {
    t.field("Char02ClaimButton", &CharactersClaim::Char02ClaimButton)
        .field("Char03ClaimButton", &CharactersClaim::Char03ClaimButton)
        .field("Char04ClaimButton", &CharactersClaim::Char04ClaimButton)
        .field("Char05ClaimButton", &CharactersClaim::Char05ClaimButton)
        .field("Char06ClaimButton", &CharactersClaim::Char06ClaimButton)
        .field("Char07ClaimButton", &CharactersClaim::Char07ClaimButton);
}

// Null means an index outside 1 to 6; a valid index can still give a reference that resolves to no
// button, which start skips.
hr::Ref<hr::Button>* CharactersClaim::claimButton(int riderIndex) {
    if (riderIndex < 1 || riderIndex > static_cast<int>(kButtons.size()))
        return nullptr;
    return &(this->*kButtons[static_cast<std::size_t>(riderIndex - 1)]);
}

void CharactersClaim::start() {
    const float distance = prefsOf(*this).getFloat(PrefKeys::DistanceCovered);
    // Begins at 1 because rider 0 has no claim button. Each k must be a valid index, as
    // claimButton's result is dereferenced unchecked.
    for (int k = 1; k < kRiderCount; ++k)
        if (hr::Button* button = claimButton(k)->get())
            button->interactable =
                distance >= MoveAround::kRiderDistance[static_cast<std::size_t>(k)];
}
