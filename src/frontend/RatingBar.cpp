#include "frontend/RatingBar.h"

#include <string>

#include "frontend/FrontendContext.h"
#include "frontend/ShareText.h"
#include "frontend/StarRow.h"
#include "platform/engine/Engine.h"

void RatingBar::describe(hr::TypeBuilder<RatingBar>& t) {
    t.field("stars", &RatingBar::stars)
        .field("curRating", &RatingBar::curRating)
        .handler("onStarCheck", &RatingBar::onStarCheck)
        .handler("OkGame", &RatingBar::OkGame);
}

// A rating stored out of range (a hand-edited store) is shown as the
// nearest count the dialog has, so OK follows what the player sees.
void RatingBar::start() {
    curRating = hr::frontend::clampRating(stars, getRating());
    showStars(curRating);
    if (onRatingSet.hasListeners())
        onRatingSet.invoke(curRating);
}

int RatingBar::getRating() const {
    return hr::frontend::Prefs(*this).getInt(KEY_RATING_STARS, 0);
}

void RatingBar::setRating(int rating) {
    hr::frontend::Prefs(*this).setInt(KEY_RATING_STARS, rating);
}

void RatingBar::showStars(int rating) {
    hr::frontend::lightFirstStars(stars, rating);
}

// An index that names no star (a mis-bound button) changes nothing rather
// than storing a rating the dialog cannot show.
void RatingBar::onStarCheck(int index) {
    if (!hr::frontend::isStarIndex(stars, index))
        return;
    hr::frontend::lightStarsUpTo(stars, index);
    curRating = index + 1;
    setRating(curRating);
    if (onRatingSet.hasListeners())
        onRatingSet.invoke(curRating);
    engine().log().info("Now Rating is :" + std::to_string(curRating));
}

void RatingBar::OkGame() {
    hr::frontend::Prefs(*this).setInt(PrefKeys::rating_game, 1);
    if (curRating >= kStoreRating) {
        hr::frontend::openLink(*this,
                               hr::frontend::setting(*this, hr::frontend::SettingKeys::storeLink));
    } else {
        startCoroutine(ShareAndroidText());
    }
    // The reload waits for the end of the frame, after the share routine's own wait.
    engine().loadScene(engine().activeScene().buildIndex);
}

hr::Routine RatingBar::ShareAndroidText() {
    return hr::frontend::shareAndroidText(*this, hr::frontend::kEmailType);
}
