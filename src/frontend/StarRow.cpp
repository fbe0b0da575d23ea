#include "frontend/StarRow.h"

#include <algorithm>

#include "platform/ui/Ui.h"

namespace hr::frontend {

namespace {

int starCount(const StarImages& stars) {
    return static_cast<int>(stars.size());
}

}  // namespace

void lightStarsUpTo(const StarImages& stars, int index) {
    for (int i = 0; i < starCount(stars); ++i)
        if (Image* star = stars[static_cast<std::size_t>(i)].get())
            star->setEnabled(i <= index);
}

void lightFirstStars(const StarImages& stars, int rating) {
    for (int i = 0; i < starCount(stars) && i < rating; ++i)
        if (Image* star = stars[static_cast<std::size_t>(i)].get())
            star->setEnabled(true);
}

bool isStarIndex(const StarImages& stars, int index) {
    return index >= 0 && index < starCount(stars);
}

int clampRating(const StarImages& stars, int rating) {
    return std::clamp(rating, 0, starCount(stars));
}

}  // namespace hr::frontend
