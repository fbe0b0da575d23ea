// The rating dialog the main menu opens. Four or five stars lead to the
// store page, three or fewer to the share chooser with a mail content type;
// either way the scene is then reloaded, which closes the dialog.
#pragma once

#include <vector>

#include "frontend/RatingEvent.h"
#include "game/GameKeys.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace hr {
class Image;
}

class RatingBar : public hr::Component {
    HR_COMPONENT(RatingBar)
public:
    static void describe(hr::TypeBuilder<RatingBar>& t);

    static constexpr std::string_view KEY_RATING_STARS = PrefKeys::rating_stars;
    static constexpr int kStoreRating = 4;  // from here on the player goes to the store

    std::vector<hr::Ref<hr::Image>> stars;  // star i lit by enabling its image
    int curRating = 0;
    RatingEvent onRatingSet;

    void onStarCheck(int index);
    void OkGame();

    int getRating() const;
    void setRating(int rating);
    void showStars(int rating);

    void start() override;
    hr::Routine ShareAndroidText();
};
