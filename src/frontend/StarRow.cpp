/*
 * Holds the star logic the rating dialogs share: the count in curRating, the lit images, the
 * stored preference and the announcement to listeners. Opening shows and announces a count without
 * storing it; a tap also stores it.
 */
#include "frontend/StarRow.h"

#include <algorithm>

#include "frontend/FrontendContext.h"
#include "game/GameServices.h"
#include "platform/ui/Ui.h"

namespace {

int starCount(const StarRow& row) {
    return static_cast<int>(row.stars.size());
}

}  // namespace

int StarRow::getRating() const {
    return prefsOf(*this).getInt(KEY_RATING_STARS, 0);
}

void StarRow::setRating(int rating) {
    prefsOf(*this).setInt(KEY_RATING_STARS, rating);
}

// Only lights stars; those past the rating keep their present state.
void StarRow::showStars(int rating) {
    for (int i = 0; i < starCount(*this) && i < rating; ++i)
        if (hr::Image* star = stars[static_cast<std::size_t>(i)].get())
            star->setEnabled(true);
}

void StarRow::open(int rating) {
    curRating = rating;
    showStars(rating);
    announce();
}

bool StarRow::tapStar(int index) {
    if (index < 0 || index >= starCount(*this))
        return false;
    // Index 2 lights stars 0 to 2, clears the rest and stores 3.
    for (int i = 0; i < starCount(*this); ++i)
        if (hr::Image* star = stars[static_cast<std::size_t>(i)].get())
            star->setEnabled(i <= index);
    curRating = index + 1;
    setRating(curRating);
    announce();
    return true;
}

int StarRow::clampRating(int rating) const {
    return std::clamp(rating, 0, starCount(*this));
}

void StarRow::announce() const {
    if (onRatingSet.hasListeners())
        onRatingSet.invoke(curRating);
}
