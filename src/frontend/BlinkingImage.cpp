#include "frontend/BlinkingImage.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

void BlinkingImage::describe(hr::TypeBuilder<BlinkingImage>& t) {
    t.handler("StartBlinking", &BlinkingImage::StartBlinking)
        .handler("StopBlinking", &BlinkingImage::StopBlinking);
}

void BlinkingImage::onEnable() {
    if (hr::Image* own = getComponent<hr::Image>())
        image_ = own->ref<hr::Image>();
    StartBlinking();
}

void BlinkingImage::StartBlinking() {
    StopBlinking();
    blink_ = startCoroutine(Blink());
}

void BlinkingImage::StopBlinking() {
    if (blink_ != 0)
        stopCoroutine(blink_);
    blink_ = 0;
}

hr::Routine BlinkingImage::Blink() {
    for (;;) {
        if (hr::Image* image = image_.get()) {
            // An image set up half transparent is taken as visible, so it
            // falls into the rhythm at its first step instead of never blinking.
            image->color.a = image->color.a == 0.0f ? 1.0f : 0.0f;
        }
        co_await hr::WaitForSeconds{kHalfPeriod};
    }
}
