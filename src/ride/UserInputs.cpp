/*
 * Fills the control record from on-screen buttons, tilt, touches or the keyboard. Each update
 * first settles the jump hint, then takes either the mobile or the desktop step. On mobile the
 * button handlers write throttle, brake and turn, while touches pass the swipe area test on their
 * way to checkSwipe, which raises Jump. The desktop step overwrites throttle, steering and Jump
 * every frame but leaves brake to its handlers. start picks the tilt or button scheme, which the
 * later steps rely on.
 */
#include "ride/UserInputs.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "ride/CustomHorseController.h"
#include "ride/SetupCheck.h"

namespace {

constexpr float kTutorialDelay = 2.0f;  // scaled seconds after the race starts

bool finite(hr::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Sideways tilt in g. Steering is by the direction of gravity, so a reading
// beyond 1 g is a shake, not a tilt; a broken sensor's NaN reads as level.
float tiltReading(const hr::Input& input) {
    const float x = input.acceleration().x;
    if (!std::isfinite(x))
        return 0.0f;
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

}  // namespace

void UserInputs::describe(hr::TypeBuilder<UserInputs>& t) {
    // Before the horse controller, so a swipe's jump request reaches it this frame.
    t.order(-100);
    describeControls(t);
    t.field("isMobile", &UserInputs::isMobile)
        .field("fingerDown", &UserInputs::fingerDown)
        .field("fingerUp", &UserInputs::fingerUp)
        .field("useAccelerometer", &UserInputs::useAccelerometer)
        .field("detectSwipeOnlyAfterRelease", &UserInputs::detectSwipeOnlyAfterRelease)
        .field("SWIPE_THRESHOLD", &UserInputs::SWIPE_THRESHOLD)
        .field("TiltButtons", &UserInputs::TiltButtons)
        .field("Buttons_Btn", &UserInputs::Buttons_Btn)
        .field("Tutorial_Jump_Img", &UserInputs::Tutorial_Jump_Img)
        .field("Once", &UserInputs::Once)
        .handler("button_hold", &UserInputs::button_hold)
        .handler("button_release", &UserInputs::button_release)
        .handler("Turn_Button", &UserInputs::Turn_Button)
        .handler("Turn_Button_Release", &UserInputs::Turn_Button_Release)
        .handler("button_hold_brake", &UserInputs::button_hold_brake)
        .handler("button_release_brake", &UserInputs::button_release_brake)
        .handler("OnSwipeUp", &UserInputs::OnSwipeUp)
        .handler("ShowTutorialImage", &UserInputs::ShowTutorialImage)
        .handler("checkSwipe", &UserInputs::checkSwipe);
}

hr::PrefStore& UserInputs::prefs() const {
    return *engine().services().prefs;
}

// --- Control handlers ---------------------------------------------------------

void UserInputs::button_hold(float) {
    Vertical = 1.0f;
}
void UserInputs::button_release(float) {
    Vertical = 0.0f;
}

// Eases toward value instead of snapping: at 0.02 s per frame the factor is 0.12, so the first
// call from 0 toward 1 gives 0.12. Releasing the button drops the steering to 0 at once.
void UserInputs::Turn_Button(float value) {
    Horizontal = hr::lerp(Horizontal, value, 6.0f * time().deltaTime);
}

void UserInputs::Turn_Button_Release(float) {
    Horizontal = 0.0f;
}
void UserInputs::button_hold_brake() {
    brake = true;
}
void UserInputs::button_release_brake() {
    brake = false;
}
void UserInputs::OnSwipeUp() {
    Jump = true;
}
void UserInputs::ShowTutorialImage() {
    setActive(Tutorial_Jump_Img, true);
}

// --- Lifecycle ----------------------------------------------------------------

void UserInputs::awake() {
    // Swipes need both; a desktop run jumps with the space bar instead.
    std::string extra;
    if (isMobile && !engine().findAny(kSwipeArea))
        ride::appendMissing(extra, "object '" + std::string(kSwipeArea) + "'");
    if (isMobile && !hr::findMainCamera(engine()))
        ride::appendMissing(extra, "a main camera");
    ride::checkRequired(*this, {"TiltButtons", "Buttons_Btn", "Tutorial_Jump_Img"}, extra);
}

void UserInputs::start() {
    Once = false;
    // A stored setting of 1 or more selects tilt steering, anything lower the turn buttons.
    showControls(prefs().getInt(PrefKeys::Accelerometer) >= 1);
}

// Exactly one of the two groups is switched on. controlsShown_ is set along with them so that
// followDevice compares against what is really on the screen.
void UserInputs::showControls(bool tilt) {
    setActive(TiltButtons, tilt);
    setActive(Buttons_Btn, !tilt);
    useAccelerometer = tilt;
    controlsShown_ = true;
}

// Desktop only: thumbs' controls are clutter for a player on the keyboard.
void UserInputs::followDevice(const hr::Input& input) {
    const hr::InputDevice device = input.lastDevice();
    // None counts like the pointer, so the controls stay up until some other device is reported.
    const bool show = device == hr::InputDevice::None || device == hr::InputDevice::Pointer;
    // Acts on a change only, which spares switching the group on every frame.
    if (show == controlsShown_)
        return;
    controlsShown_ = show;
    // Only the group of the chosen scheme is toggled; the other one stays hidden as showControls
    // left it.
    setActive(useAccelerometer ? TiltButtons : Buttons_Btn, show);
}

// The hint has done its work: it goes, and never comes back.
void UserInputs::jumpedOnce() {
    setActive(Tutorial_Jump_Img, false);
    prefs().setInt(PrefKeys::Tutorial, 1);
}

void UserInputs::update() {
    updateTutorialHint();
    const float dt = time().deltaTime;
    hr::Input& input = *engine().services().input;
    if (isMobile) {
        mobileStep(input, dt);
    } else {
        desktopStep(input, dt);
    }
}

// Once latches when the hint is scheduled, so it is scheduled at most once per start. Until then
// the image is held hidden on every frame, and for a player whose stored mark is already 1 that
// goes on for the whole run.
void UserInputs::updateTutorialHint() {
    if (Once)
        return;
    const CustomHorseController* horse = CustomHorseController::HorseController.get();
    const bool jumpedBefore = prefs().getInt(PrefKeys::Tutorial) == 1;
    if (!jumpedBefore && horse && horse->raceStarted) {
        // The call goes by the handler name registered in describe, so both must be renamed
        // together.
        invoke("ShowTutorialImage", kTutorialDelay);
        Once = true;
    } else {
        setActive(Tutorial_Jump_Img, false);
    }
}

void UserInputs::mobileStep(const hr::Input& input, float dt) {
    // The clamped reading gives a steering target between -5 and 5; a tilt of 0.2 g aims at 1.
    if (useAccelerometer)
        Horizontal = hr::lerp(Horizontal, 5.0f * tiltReading(input), 15.0f * dt);
    // Must come before the touches are read: a swipe found below raises Jump again for this frame,
    // and clearing it afterwards would lose the request.
    Jump = false;
    for (const hr::Touch& touch : input.touches()) handleTouch(touch);
}

void UserInputs::desktopStep(const hr::Input& input, float dt) {
    Vertical = input.getAxis("Vertical");
    const float axis = input.getAxis("Horizontal");
    // A full axis of 1 aims at 2. At 0.02 s per frame 30% of the gap closes each time, so from 0
    // the steering goes 0.6, then 1.02.
    Horizontal = hr::lerp(Horizontal, 2.0f * axis, 15.0f * dt);
    Jump = input.getKeyDown(hr::Key::Space);
    if (Jump)
        jumpedOnce();
    followDevice(input);
}

// --- Swipes -------------------------------------------------------------------

void UserInputs::handleTouch(const hr::Touch& touch) {
    // A position the platform could not measure is no touch at all.
    if (!finite(touch.position))
        return;
    switch (touch.phase) {
        case hr::TouchPhase::Began:
            // Both ends start at the same point, so a new swipe begins with zero length.
            if (overSwipeArea(touch.position))
                fingerUp = fingerDown = touch.position;
            break;
        case hr::TouchPhase::Moved:
            // With detection on release switched off, the swipe is judged while the finger still
            // moves, so a jump can come before it lifts.
            if (!detectSwipeOnlyAfterRelease && overSwipeArea(touch.position)) {
                fingerDown = touch.position;
                checkSwipe();
            }
            break;
        case hr::TouchPhase::Ended:
            if (overSwipeArea(touch.position)) {
                fingerDown = touch.position;
                checkSwipe();
            }
            break;
        case hr::TouchPhase::Stationary:
        case hr::TouchPhase::Canceled:
            break;
    }
}

bool UserInputs::overSwipeArea(hr::Vec2 pixel) {
    // A camera that was merely disabled is looked up again too, so the test follows a switch to
    // another main camera.
    if (!mainCamera_ || !mainCamera_->enabled()) {
        hr::Camera* found = hr::findMainCamera(engine());
        mainCamera_ = found ? found->ref<hr::Camera>() : hr::Ref<hr::Camera>{};
    }
    hr::PhysicsWorld* world = engine().services().physics;
    const hr::Camera* camera = mainCamera_.get();
    if (!world || !camera)
        return false;
    const hr::AppInfo& app = engine().app();
    const hr::Vec2 screen{static_cast<float>(app.screenWidth),
                          static_cast<float>(app.screenHeight)};
    // The negated comparison below also rejects a NaN length, which a plain test for a short
    // direction would let through.
    const hr::ScreenRay ray = camera->screenPointToRay(pixel, screen);
    // A point far off the screen can overflow the ray; it misses the area anyway.
    if (!(glm::length(ray.direction) > 0.5f) || !std::isfinite(glm::length(ray.origin)))
        return false;
    hr::RaycastHit hit;
    // The swipe area is a trigger, so it stops no horse that rides through it.
    if (!world->raycast(ray.origin, ray.direction, hr::PhysicsWorld::kUnlimited, hit,
                        hr::kAllLayers, hr::TriggerQuery::Collide))
        return false;
    // Only the object the ray reports counts, so anything standing in front of the area blocks the
    // swipe.
    return hit.gameObject && hit.gameObject->name() == kSwipeArea;
}

float UserInputs::verticalMove() const {
    return std::fabs(fingerDown.y - fingerUp.y);
}
float UserInputs::horizontalValMove() const {
    return std::fabs(fingerDown.x - fingerUp.x);
}

// Needs more than the threshold along one axis and more than along the other. From (100, 200) to
// (130, 350) it finds 150 up against 30 sideways, a jump at the default threshold of 100. A
// shorter or exactly diagonal move changes nothing, so fingerUp stays and the distance can still
// grow.
void UserInputs::checkSwipe() {
    const float v = verticalMove();
    const float h = horizontalValMove();
    if (v > SWIPE_THRESHOLD && v > h) {
        // Pixel y grows upward here, so a positive difference is an upward swipe. A downward one
        // is used up without a jump.
        if (fingerDown.y - fingerUp.y > 0.0f) {
            jumpedOnce();
            Jump = true;
        }
        // Restarting from the current point uses the swipe up; otherwise the next sample of the
        // same finger would count the same distance again and jump twice.
        fingerUp = fingerDown;
    } else if (h > SWIPE_THRESHOLD && h > v) {
        // A sideways swipe is recognised and used up; it steers nothing.
        fingerUp = fingerDown;
    }
}
