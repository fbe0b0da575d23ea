// The finish. The player horse's body (tag "PlayerHorse") reaching it shows
// the level-complete panel with the run's coins and score and reports the
// score; the ads facade is asked once per level scene. Nothing else stops:
// the horse rides on, the score keeps growing and a crash is still handled.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Collider;
class Text;
}  // namespace hr

class LevelComplete : public hr::Component {
    HR_COMPONENT(LevelComplete)
public:
    static void describe(hr::TypeBuilder<LevelComplete>& t);

    hr::Ref<hr::GameObject> levelComplete;  // the panel, inactive during the ride
    hr::Ref<hr::Text> coins;
    hr::Ref<hr::Text> score;

    bool adAsked() const { return !adkey; }

    void onTriggerEnter(hr::Collider& other) override;

private:
    bool adkey = true;
};
