// The rating dialog the main menu opens. Four or five stars lead to the
// store page, three or fewer to the share chooser with a mail content type;
// either way the scene is then reloaded, which closes the dialog.
#pragma once

#include "frontend/StarRow.h"
#include "platform/engine/Routine.h"

class RatingBar : public StarRow {
    HR_COMPONENT(RatingBar)
public:
    static void describe(hr::TypeBuilder<RatingBar>& t);

    static constexpr int kStoreRating = 4;  // from here on the player goes to the store

    void onStarCheck(int index);
    void OkGame();

    void start() override;
    hr::Routine ShareAndroidText();
};
