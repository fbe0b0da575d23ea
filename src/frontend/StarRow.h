// What both rating dialogs share: the row of star images, the rating shown,
// its announcement to the scene's listeners and the stored rating. Star
// entries left empty in the scene are skipped.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/RatingEvent.h"
#include "game/GameKeys.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"

namespace hr {
class Image;
}

class StarRow : public hr::Component {
public:
    static constexpr std::string_view KEY_RATING_STARS = PrefKeys::rating_stars;

    std::vector<hr::Ref<hr::Image>> stars;  // star i lit by enabling its image
    int curRating = 0;
    RatingEvent onRatingSet;

    int getRating() const;
    void setRating(int rating);
    // Lights stars 0 … rating - 1 and leaves the others as the scene set them.
    void showStars(int rating);

protected:
    // Registers the shared fields on a dialog's type under the same names.
    template <class C>
    static void describeRow(hr::TypeBuilder<C>& t) {
        t.field("stars", static_cast<std::vector<hr::Ref<hr::Image>> C::*>(&StarRow::stars))
            .field("curRating", static_cast<int C::*>(&StarRow::curRating));
    }

    // The dialog opens showing `rating` and announces it.
    void open(int rating);
    // A tap on star `index`: lights it and those before it, darkens the rest,
    // stores and announces the new rating. An index that names no star (a
    // mis-bound button) changes nothing, rather than storing a rating the
    // dialog cannot show; the result says whether the tap counted.
    bool tapStar(int index);
    // A stored rating brought into 0 … number of stars.
    int clampRating(int rating) const;

private:
    void announce() const;
};
