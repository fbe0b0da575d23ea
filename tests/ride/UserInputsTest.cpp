// The player's controls: scheme choice, swipes, tilt, keyboard, the control
// handlers and the jump hint.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "HorseRig.h"
#include "platform/render/Camera.h"
#include "ride/UserInputs.h"

namespace ride::test {
namespace {

using hr::Vec2;

// The pointers refer to objects made in the world's engine, so a rig can be used only while its
// RideWorld is alive.
struct DriverRig {
    HorseRig horse;
    UserInputs* driver = nullptr;
    hr::GameObject* tilt = nullptr;
    hr::GameObject* buttons = nullptr;
    hr::GameObject* hint = nullptr;
};

// All wiring happens inside the callback, because RideWorld::build wakes the scene after its
// builder has run and the driver must find its fields filled by then. The callback writes into d
// by reference while HorseRig::build is still running, and the assignment to d.horse leaves those
// other members alone.
DriverRig buildDriver(RideWorld& world, bool mobile) {
    DriverRig d;
    d.horse = HorseRig::build(world, [&](HorseRig& r) {
        hr::Engine& e = r.horse->engine();
        hr::GameObject& o = e.createObject("Driver");
        d.driver = o.addComponent<UserInputs>();
        d.driver->isMobile = mobile;
        d.tilt = &e.createObject("TiltButtons");
        d.buttons = &e.createObject("Buttons_Btn");
        d.hint = &e.createObject("Hint");
        // Starts hidden, so a test that later sees the hint active knows something turned it on.
        d.hint->setActive(false);
        d.driver->TiltButtons = d.tilt->ref();
        d.driver->Buttons_Btn = d.buttons->ref();
        d.driver->Tutorial_Jump_Img = d.hint->ref();
        hr::GameObject& camera = e.createObject("Camera");
        camera.setTag("MainCamera");
        camera.addComponent<hr::Camera>();
        e.createObject(std::string(UserInputs::kSwipeArea), &camera);
    });
    // A fully wired driver must log no error. This is an EXPECT, so the calling test still runs on
    // after a failure here.
    EXPECT_EQ(world.errorLines(), 0);
    return d;
}

// Only Buttons_Btn is wired, so the two empty fields and the two absent scene objects must all be
// named in one error line.
TEST(UserInputs, OnAPhoneItNamesAMissingSwipeAreaAndCamera) {
    RideWorld world;
    world.build([](hr::Engine& e) {
        auto* u = e.createObject("Driver").addComponent<UserInputs>();
        u->isMobile = true;
        u->Buttons_Btn = e.createObject("Buttons_Btn").ref();
    });
    EXPECT_TRUE(world.logged(
        "Set-up fault: UserInputs on 'Driver' lacks TiltButtons, Tutorial_Jump_Img, object 'Quad', "
        "a main camera"));
    EXPECT_EQ(world.errorLines(), 1);
    // A touch followed by 25 frames sends the driver through its phone input without a swipe area
    // or camera. Nothing is asserted afterwards: getting to the end is the check.
    world.input.touchEvent(1, hr::TouchPhase::Began, {10, 10});
    world.run(0.5f);
}

TEST(UserInputs, TheSchemeFollowsTheAccelerometerSetting) {
    // The empty entry stands for a player who never stored the setting. It picks the buttons, as 0
    // and -1 do, while 1 and 2 pick tilt. The 99 below only labels the empty case in a failure
    // message.
    const std::optional<int> settings[] = {std::nullopt, 0, 1, 2, -1};
    for (const auto& setting : settings) {
        RideWorld world;
        if (setting)
            world.prefs.setInt("Accelerometer", *setting);
        DriverRig d = buildDriver(world, true);
        world.frame();
        const bool tilt = setting && *setting >= 1;
        EXPECT_EQ(d.driver->useAccelerometer, tilt) << setting.value_or(99);
        EXPECT_EQ(d.tilt->activeSelf(), tilt);
        EXPECT_EQ(d.buttons->activeSelf(), !tilt);
    }
}

TEST(UserInputs, ASwipeIsJudgedAlongItsDominantAxisAndTiesAreNoSwipe) {
    struct Case {
        float up, right;  // pixels from the swipe's start
        bool jumps, consumed;
    };
    // A swipe needs more than 100 pixels on its longer axis: 100 up does nothing and 101 up jumps.
    // With 150 up and 160 right the sideways axis wins, so the swipe is used up without a jump,
    // whereas 150 by 150 is a tie and stays pending.
    const Case cases[] = {
        {100, 0, false, false},   {101, 0, true, true},   {150, 160, false, true},
        {150, 150, false, false}, {-150, 0, false, true}, {-101, 30, false, true},
        {0, 100, false, false},   {0, -101, false, true}, {300, -20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << " up, " << c.right << " right");
        RideWorld world;
        DriverRig d = buildDriver(world, true);
        world.frame();
        // Shown by hand so that hiding it can be observed. A jump must hide the hint and store
        // Tutorial as 1, and other swipes must change neither.
        d.hint->setActive(true);
        UserInputs& u = *d.driver;
        // fingerUp holds where the swipe began and fingerDown where the finger is now. A consumed
        // swipe moves fingerUp to fingerDown, so the same travel is not judged twice.
        u.fingerUp = {400, 200};
        u.fingerDown = u.fingerUp + Vec2{c.right, c.up};
        u.checkSwipe();
        EXPECT_EQ(u.Jump, c.jumps);
        EXPECT_EQ(u.fingerUp, c.consumed ? u.fingerDown : Vec2(400, 200));
        EXPECT_EQ(world.prefs.getInt("Tutorial"), c.jumps ? 1 : 0);
        EXPECT_EQ(d.hint->activeSelf(), !c.jumps);
    }
}

TEST(UserInputs, TiltOfPointFourGSteersLikeTheKeyboardHeldToOneSide) {
    // Preferences and input belong to a world, so each control scheme gets its own. After 50
    // frames, 0.4 g of tilt and a full key axis of 1.0 must both give a Horizontal of 2.0.
    RideWorld tiltWorld, keyWorld;
    tiltWorld.prefs.setInt("Accelerometer", 1);
    DriverRig tilt = buildDriver(tiltWorld, true);
    DriverRig keys = buildDriver(keyWorld, false);
    tiltWorld.input.setAcceleration({0.4f, 0.0f, -0.9f});
    keyWorld.input.setAxis("Horizontal", 1.0f);
    tiltWorld.run(1.0f);
    keyWorld.run(1.0f);
    EXPECT_NEAR(tilt.driver->Horizontal, 2.0f, 1e-3f);
    EXPECT_NEAR(keys.driver->Horizontal, 2.0f, 1e-3f);
}

TEST(UserInputs, AnyTiltReadingLeavesTheSteeringFiniteAndWithinTiltRange) {
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and the infinities test the finite check, while 1e30 and 3.0 are ordinary numbers that
    // must still end within 5.0 either way.
    const float readings[] = {std::nanf(""), inf, -inf, 1e30f, -1e30f, 3.0f};
    for (float a : readings) {
        RideWorld world;
        world.prefs.setInt("Accelerometer", 1);
        DriverRig d = buildDriver(world, true);
        // With the race started, the horse's heading is tested too. A NaN that got into the angle
        // would stay there, since adding to NaN gives NaN.
        d.horse.startRace(world);
        world.input.setAcceleration({a, a, a});
        world.run(2.0f);
        EXPECT_TRUE(std::isfinite(d.driver->Horizontal)) << a;
        EXPECT_LE(std::fabs(d.driver->Horizontal), 5.0f) << a;
        EXPECT_TRUE(std::isfinite(d.horse.horse->eulerAngle.y)) << a;
    }
}

TEST(UserInputs, OnADesktopTheKeysDrive) {
    RideWorld world;
    DriverRig d = buildDriver(world, false);
    UserInputs& u = *d.driver;
    world.input.setAxis("Vertical", 1.0f);
    world.frame();
    EXPECT_EQ(u.Vertical, 1.0f);
    EXPECT_FALSE(u.Jump);

    world.input.keyEvent(hr::Key::Space, true);
    world.frame();
    EXPECT_TRUE(u.Jump);
    // No key-up event is sent, so Space is still down in the next frame. Clearing Jump by hand
    // shows whether the held key would ask again.
    u.Jump = false;  // as the horse does when it obeys
    world.frame();
    EXPECT_FALSE(u.Jump) << "a held key asks once";
    world.input.setAxis("Vertical", -1.0f);
    world.frame();
    EXPECT_EQ(u.Vertical, -1.0f);
    u.button_hold_brake();
    world.frame();
    EXPECT_TRUE(u.brake) << "the brake is left to its handlers";
}

TEST(UserInputs, TheControlHandlers) {
    RideWorld world;
    DriverRig d = buildDriver(world, true);
    UserInputs& u = *d.driver;
    world.frame();
    // The arguments 0 and 5 give 1 and 0, so the handlers do not take the value of Vertical from
    // them.
    u.button_hold(0.0f);
    EXPECT_EQ(u.Vertical, 1.0f);
    u.button_release(5.0f);
    EXPECT_EQ(u.Vertical, 0.0f);
    u.button_hold_brake();
    EXPECT_TRUE(u.brake);
    u.button_release_brake();
    EXPECT_FALSE(u.brake);
    u.Turn_Button(-2.0f);  // a fraction 6 dt of the way
    // With kDt at 0.02 the fraction is 0.12, so the first call moves Horizontal from 0 to -0.24.
    EXPECT_NEAR(u.Horizontal, -2.0f * 6.0f * kDt, 1e-6f);
    // Each call leaves 0.88 of the remaining gap, so 100 more bring it far inside the tolerance.
    // Release then drops to zero in one step.
    for (int i = 0; i < 100; ++i) u.Turn_Button(-2.0f);
    EXPECT_NEAR(u.Horizontal, -2.0f, 1e-3f);
    u.Turn_Button_Release(-2.0f);
    EXPECT_EQ(u.Horizontal, 0.0f);
    u.OnSwipeUp();
    EXPECT_TRUE(u.Jump);
    world.frame();
    EXPECT_FALSE(u.Jump) << "a phone's input step clears the request every frame";
}

TEST(UserInputs, TheJumpHintShowsTwoSecondsAfterTheStartOnceAndStaysAfterACrash) {
    RideWorld world;
    DriverRig d = buildDriver(world, true);
    d.horse.startRace(world);
    world.frame();
    EXPECT_TRUE(d.driver->Once);
    // This makes 96 frames since the start, or 1.92 seconds. The next ten reach 2.12, so the two
    // checks bracket the two-second mark.
    world.run(1.9f);
    EXPECT_FALSE(d.hint->activeSelf());
    world.run(0.2f);
    EXPECT_TRUE(d.hint->activeSelf());

    d.horse.horse->Die();
    world.run(3.0f);
    EXPECT_TRUE(d.hint->activeSelf()) << "a crash before the first swipe leaves it up";
}

TEST(UserInputs, TheJumpHintNeverShowsOnceTheTutorialIsDone) {
    RideWorld world;
    world.prefs.setInt("Tutorial", 1);
    DriverRig d = buildDriver(world, true);
    d.horse.startRace(world);
    // The 200 frames cover four seconds, well past the hint's two-second delay. Turning the hint
    // on every 50 frames checks that the driver hides it within the same frame, rather than merely
    // never showing it.
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0)
            d.hint->setActive(true);
        world.frame();
        ASSERT_FALSE(d.hint->activeSelf()) << "frame " << i;
    }
    EXPECT_FALSE(d.driver->Once);
}

}  // namespace
}  // namespace ride::test
