// The player's driver of the control record: on-screen throttle, brake and
// turn controls, tilt steering, upward swipes over the swipe area for a jump,
// and the keyboard on a desktop build. It also shows the jump hint until the
// player has jumped once by swiping (or, on the desktop, with the space bar).
// On the desktop the on-screen controls step aside while the player drives
// with the keyboard or a pad, and come back at the first click or touch.
#pragma once

#include <string>

#include "game/GameKeys.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"
#include "ride/InputControls.h"

namespace hr {
class Input;
class PrefStore;
struct Touch;
}  // namespace hr

class UserInputs : public InputControls {
    HR_COMPONENT(UserInputs)
public:
    static void describe(hr::TypeBuilder<UserInputs>& t);

    // The name of the swipe area object a touch must hit first.
    static constexpr std::string_view kSwipeArea = GameTags::Quad;

    bool isMobile = false;
    bool useAccelerometer = false;
    hr::Vec2 fingerDown{0.0f};  // pixels: the latest touch sample used for swipes
    hr::Vec2 fingerUp{0.0f};    // pixels: where the current swipe started
    bool detectSwipeOnlyAfterRelease = true;
    float SWIPE_THRESHOLD = 100.0f;  // pixels along the dominant axis
    hr::Ref<hr::GameObject> TiltButtons;
    hr::Ref<hr::GameObject> Buttons_Btn;
    hr::Ref<hr::GameObject> Tutorial_Jump_Img;
    bool Once = false;

    // Handlers of the on-screen controls.
    void button_hold(float value);
    void button_release(float value);
    void Turn_Button(float value);
    void Turn_Button_Release(float value);
    void button_hold_brake();
    void button_release_brake();
    void OnSwipeUp();
    void ShowTutorialImage();

    // The swipe judged from fingerUp to fingerDown.
    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;

    void awake() override;
    void start() override;
    void update() override;

private:
    void updateTutorialHint();
    void mobileStep(const hr::Input& input, float dt);
    void desktopStep(const hr::Input& input, float dt);
    void handleTouch(const hr::Touch& touch);
    bool overSwipeArea(hr::Vec2 pixel);
    void showControls(bool tilt);
    void followDevice(const hr::Input& input);
    void jumpedOnce();
    hr::PrefStore& prefs() const;

    hr::Ref<hr::Camera> mainCamera_;  // looked up again whenever it is gone
    bool controlsShown_ = true;       // desktop: the scheme's group is showing
};
