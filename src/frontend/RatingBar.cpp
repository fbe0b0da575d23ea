#include "frontend/RatingBar.h"

#include <string>

#include "frontend/FrontendContext.h"
#include "frontend/ShareText.h"
#include "game/GameServices.h"
#include "platform/engine/Engine.h"

void RatingBar::describe(hr::TypeBuilder<RatingBar>& t) {
    describeRow(t);
    t.handler("onStarCheck", &RatingBar::onStarCheck).handler("OkGame", &RatingBar::OkGame);
}

// A rating stored out of range (a hand-edited store) is shown as the
// nearest count the dialog has, so OK follows what the player sees.
void RatingBar::start() {
    open(clampRating(getRating()));
}

void RatingBar::onStarCheck(int index) {
    if (tapStar(index))
        engine().log().info("Now Rating is :" + std::to_string(curRating));
}

void RatingBar::OkGame() {
    prefsOf(*this).setInt(PrefKeys::rating_game, 1);
    if (curRating >= kStoreRating) {
        linksOf(*this).open(settingsOf(*this).getString(hr::frontend::SettingKeys::storeLink));
    } else {
        startCoroutine(ShareAndroidText());
    }
    // The reload waits for the end of the frame, after the share routine's own wait.
    engine().loadScene(engine().activeScene().buildIndex);
}

hr::Routine RatingBar::ShareAndroidText() {
    return hr::frontend::shareAndroidText(*this, hr::frontend::kEmailType);
}
