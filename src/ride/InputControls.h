// The control record on a horse's object: what a driver (the player's
// UserInputs or a computer rider's AIInputs) wants the horse to do this frame.
// The horse controller finds whichever driver is present by asking for this
// base class, and reads the four fields once a frame.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/TypeInfo.h"

class InputControls : public hr::Component {
    HR_COMPONENT(InputControls)
public:
    static void describe(hr::TypeBuilder<InputControls>& t) { describeControls(t); }

    // Registers the four inherited fields on a driver's type, so the tools
    // see them under the same names whichever driver fills the record.
    template <class C>
    static void describeControls(hr::TypeBuilder<C>& t) {
        t.field("Vertical", static_cast<float C::*>(&InputControls::Vertical))
            .field("Horizontal", static_cast<float C::*>(&InputControls::Horizontal))
            .field("Jump", static_cast<bool C::*>(&InputControls::Jump))
            .field("brake", static_cast<bool C::*>(&InputControls::brake));
    }

    float Vertical = 0.0f;    // throttle; the horse accelerates only while > 0
    float Horizontal = 0.0f;  // steering; negative turns left
    bool Jump = false;        // a pending jump request, cleared by the horse when obeyed
    bool brake = false;       // the brake is held
};
