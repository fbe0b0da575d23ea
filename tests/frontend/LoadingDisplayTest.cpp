// The two small display components of the loading screens.
#include <gtest/gtest.h>

#include <vector>

#include "FrontendFixture.h"
#include "frontend/BlinkingImage.h"
#include "frontend/LoadingSpinNew.h"
#include "platform/engine/GameObject.h"

namespace hr::test {
namespace {

class BlinkingImageTest : public FrontendFixture {
protected:
    // An image with the given alpha; the blinker goes on when the object shows.
    Image& blinking(float alpha) {
        GameObject& o = object("Blink", false);
        Image* image = o.addComponent<Image>();
        image->color = {0.2f, 0.4f, 0.6f, alpha};
        o.addComponent<BlinkingImage>();
        o.setActive(true);
        return *image;
    }
    // The alpha at 0.3 s, 0.8 s, 1.3 s, …: midway between the steps.
    std::vector<float> alphas(const Image& image, int samples) {
        std::vector<float> out;
        run(0.3);
        for (int i = 0; i < samples; ++i) {
            out.push_back(image.color.a);
            run(0.5);
        }
        return out;
    }
};

TEST_F(BlinkingImageTest, AlternatesEveryHalfSecondFromEitherStartingAlpha) {
    const Image& fromVisible = blinking(1.0f);
    EXPECT_EQ(fromVisible.color.a, 0.0f) << "the first step happens as it is enabled";
    EXPECT_EQ(alphas(fromVisible, 5), (std::vector<float>{0, 1, 0, 1, 0}));
    EXPECT_FLOAT_EQ(fromVisible.color.r, 0.2f) << "only the alpha changes";
}

TEST_F(BlinkingImageTest, StartsVisibleFromInvisible) {
    const Image& image = blinking(0.0f);
    EXPECT_EQ(image.color.a, 1.0f);
}

// Any other alpha is taken as visible, so the image falls into the rhythm.
TEST_F(BlinkingImageTest, AHalfTransparentImageStillBlinks) {
    const Image& image = blinking(0.4f);
    EXPECT_EQ(image.color.a, 0.0f);
    EXPECT_EQ(alphas(image, 2), (std::vector<float>{0, 1}));
}

TEST_F(BlinkingImageTest, ReenablingRestartsTheRhythm) {
    Image& image = blinking(1.0f);
    auto* blinker = image.gameObject().getComponent<BlinkingImage>();
    run(0.3);  // a step is due at 0.5 s
    blinker->setEnabled(false);
    blinker->setEnabled(true);  // steps at once, then every 0.5 s from here
    EXPECT_EQ(image.color.a, 1.0f);
    run(0.3);
    EXPECT_EQ(image.color.a, 1.0f) << "the old routine's step at 0.5 s is gone";
    run(0.3);
    EXPECT_EQ(image.color.a, 0.0f);
}

TEST_F(BlinkingImageTest, StopBlinkingHoldsTheCurrentAlpha) {
    Image& image = blinking(1.0f);
    image.gameObject().getComponent<BlinkingImage>()->StopBlinking();
    run(2.0);
    EXPECT_EQ(image.color.a, 0.0f);
}

TEST_F(FrontendFixture, SpinnerTurnsByItsRateInScaledTime) {
    GameObject& o = object("Spinner");
    o.addComponent<LoadingSpinNew>()->rotationDirection = {0.0f, 0.0f, -90.0f};
    frames(1);  // starts
    const float before = o.localEulerAngles().z;
    run(0.5);
    EXPECT_NEAR(deltaAngle(before, o.localEulerAngles().z), -45.0f, 0.1f);
    EXPECT_NEAR(o.localEulerAngles().x, 0.0f, 0.1f);
    const float paused = o.localEulerAngles().z;
    engine.setTimeScale(0.0f);
    run(1.0);
    EXPECT_NEAR(deltaAngle(paused, o.localEulerAngles().z), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace hr::test
