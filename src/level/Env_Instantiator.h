// Keeps the course going: when the player horse reaches this trigger, the
// course segment that holds it (its parent) jumps far ahead along the course,
// everything on it included, and the horse meets it again. Segments named
// exactly "Level01" step 1007 units and rise 2; any other segment steps 1065
// on the level. Objects destroyed on an earlier pass stay gone.
#pragma once

#include "game/GameKeys.h"
#include "platform/engine/Component.h"

namespace hr {
class Collider;
}

class Env_Instantiator : public hr::Component {
    HR_COMPONENT(Env_Instantiator)
public:
    static void describe(hr::TypeBuilder<Env_Instantiator>& t);

    static constexpr std::string_view kRisingSegment = GameTags::Level01;
    static constexpr float kRisingStep = 1007.0f;
    static constexpr float kRise = 2.0f;
    static constexpr float kStep = 1065.0f;

    void onTriggerEnter(hr::Collider& other) override;

private:
    // The segment's local position when the horse last reached the trigger.
    float X_Pos = 0.0f;
    float Y_Pos = 0.0f;
    float Z_Pos = 0.0f;
};
