// The row of star images both rating dialogs light. Entries left empty in
// the scene are skipped.
#pragma once

#include <vector>

#include "platform/engine/Ref.h"

namespace hr {
class Image;
}

namespace hr::frontend {

using StarImages = std::vector<Ref<Image>>;

// Lights stars 0 … index and darkens the rest: a tap on a star.
void lightStarsUpTo(const StarImages& stars, int index);
// Lights stars 0 … rating - 1 and leaves the others as the scene set them.
void lightFirstStars(const StarImages& stars, int rating);
// A star button's index names one of the row's stars.
bool isStarIndex(const StarImages& stars, int index);
// A stored rating brought into 0 … number of stars.
int clampRating(const StarImages& stars, int rating);

}  // namespace hr::frontend
