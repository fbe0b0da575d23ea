// Makes the image on its own object blink: half a second visible, half a
// second invisible, for as long as the object is active.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace hr {
class Image;
}

class BlinkingImage : public hr::Component {
    HR_COMPONENT(BlinkingImage)
public:
    static void describe(hr::TypeBuilder<BlinkingImage>& t);

    static constexpr float kHalfPeriod = 0.5f;  // scaled seconds

    // Restarts the rhythm from the image's current alpha.
    void StartBlinking();
    void StopBlinking();

    void onEnable() override;
    hr::Routine Blink();

private:
    hr::Ref<hr::Image> image_;
    hr::RoutineId blink_ = 0;
};
