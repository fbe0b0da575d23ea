// Repeats a call for as long as an on-screen control is held: the turn
// controls steer by calling Turn_Button every frame while pressed, because
// each call only moves the steering a fraction of the way.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"
#include "platform/ui/Ui.h"

namespace ride {

class HeldControl : public hr::Component {
    HR_COMPONENT(HeldControl)
public:
    static void describe(hr::TypeBuilder<HeldControl>& t) {
        // Ahead of the drivers and the horse, so a held turn steers this frame.
        t.order(-200).field("trigger", &HeldControl::trigger);
    }

    hr::Ref<hr::PointerTrigger> trigger;  // the held control, on this object
    std::vector<hr::Binding> whileHeld;   // called once a frame while it is pressed

    void update() override {
        const hr::PointerTrigger* held = trigger.get();
        if (!held || !held->pressed)
            return;
        for (const hr::Binding& b : whileHeld) b.invoke();
    }
};

}  // namespace ride
