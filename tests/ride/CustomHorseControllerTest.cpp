// The horse controller: countdown, speed and stamina, steering, jumps,
// crashes and stops, sounds and the stamina display.
#include <gtest/gtest.h>

#include <cmath>

#include "HorseRig.h"

namespace ride::test {
namespace {

using hr::Vec3;

// The members are built in the order they are declared: the world first, then the rig inside it,
// then the references into the rig. Changing that order would leave them bound to something not
// yet built. GoogleTest makes a new fixture for each test, so no ride carries over.
class HorseController : public ::testing::Test {
protected:
    RideWorld world;
    HorseRig rig = HorseRig::build(world);
    CustomHorseController& horse = *rig.horse;
    InputControls& input = *rig.input;

    float yaw() const { return horse.gameObject().localEulerAngles().y; }
};

TEST_F(HorseController, CountsThreeTwoOneASecondApartThenRacesAtFortyPercent) {
    world.frame();
    EXPECT_EQ(CustomHorseController::HorseController.get(), &horse);
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_EQ(rig.label->text, "3");
    EXPECT_EQ(horse.minSpeed, 0.0f);

    // Scaled time advances in float steps, so a wait may end one frame late.
    float clock = kDt;
    // Runs frames until the label shows `text` and returns the time since the start. One frame has
    // already run, so the clock begins at kDt. If the text does not come, the loop gives up at 5
    // seconds and the comparison below fails instead of hanging.
    auto shownAt = [&](const char* text) {
        while (rig.label->text != text && clock < 5.0f) {
            world.frame();
            clock += kDt;
        }
        return clock;
    };
    const float two = shownAt("2");
    const float one = shownAt("1");
    // The "3" goes up in the first frame, so the "2" is due one second after that frame.
    EXPECT_NEAR(two, 1.0f + kDt, 2.5f * kDt);
    EXPECT_NEAR(one - two, 1.0f, 2.5f * kDt);
    EXPECT_FALSE(horse.raceStarted);
    EXPECT_TRUE(rig.panel->activeSelf());

    world.runUntil([&] { return horse.raceStarted; }, 1.2f);
    EXPECT_TRUE(horse.raceStarted);
    EXPECT_FALSE(rig.panel->activeSelf());
    // The race begins a little below its own minimum: 0.4 x 12 = 4.8 against a minSpeed of 5. The
    // ride tests below use that 4.8 as their starting speed.
    EXPECT_EQ(horse.minSpeed, 5.0f);
    // Set in the routine after this frame's step: exactly 40 % of full speed.
    EXPECT_FLOAT_EQ(horse.currentSpeed, 0.4f * horse.maxSpeed);
    EXPECT_EQ(rig.animator->getInteger(HorseRig::id("Idle")), 0);
    EXPECT_EQ(rig.rider->getInteger(HorseRig::id("Idle")), 0);
}

TEST_F(HorseController, ThrottleBrakeAndStaminaOverARide) {
    // Expected values from the Part's rules solved in closed form: stamina
    // changes linearly; speed follows v' = r (target - v) toward a constant
    // target, or toward minSpeed = 5 + t/15, which it trails by 1 / (15 r).
    struct Case {
        const char* name;
        float vertical;
        bool brake;
        float seconds;
        float stamina;
        float speed;
    };
    const float v0 = 4.8f;
    // Closed form for a fixed target. Full throttle for 10 seconds gives 12 - 7.2 x exp(-3) =
    // 11.64, half throttle 6 - 1.2 x exp(-3) = 5.94.
    auto toward = [&](float target, float rate, float t) {
        return target + (v0 - target) * std::exp(-rate * t);
    };
    // Closed form for the rising minimum. Coasting at rate 0.3 has a lag of 0.222 and ends near
    // 5.45; braking at rate 0.9 has a lag of 0.074 and ends near 5.59. Braking therefore follows
    // the minimum more closely and, after a start below it, ends faster than coasting.
    auto trailing = [&](float rate, float t) {
        const float lag = 1.0f / (15.0f * rate);
        return 5.0f + t / 15.0f - lag + (v0 - 5.0f + lag) * std::exp(-rate * t);
    };
    // Throttle costs 3 stamina a second whatever its strength, so 80 falls to 50 in ten seconds.
    // Without it the stamina stays at its full 80. The brake changes nothing while the throttle is
    // held, and the reverse key acts like no throttle.
    const Case cases[] = {
        {"full throttle", 1.0f, false, 10.0f, 50.0f, toward(12.0f, 0.3f, 10.0f)},
        {"half throttle", 0.5f, false, 10.0f, 50.0f, toward(6.0f, 0.3f, 10.0f)},
        {"throttle with brake", 1.0f, true, 10.0f, 50.0f, toward(12.0f, 0.3f, 10.0f)},
        {"coasting", 0.0f, false, 10.0f, 80.0f, trailing(0.3f, 10.0f)},
        {"braking", 0.0f, true, 10.0f, 80.0f, trailing(0.9f, 10.0f)},
        {"reverse key", -1.0f, false, 10.0f, 80.0f, trailing(0.3f, 10.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideWorld w;
        HorseRig r = HorseRig::build(w);
        r.startRace(w);
        r.input->Vertical = c.vertical;
        r.input->brake = c.brake;
        w.run(c.seconds);
        EXPECT_NEAR(r.horse->stamina, c.stamina, 0.01f);
        EXPECT_NEAR(r.horse->currentSpeed, c.speed, 0.03f);
        EXPECT_NEAR(r.horse->minSpeed, 5.0f + c.seconds / 15.0f, 0.001f);
    }
}

TEST_F(HorseController, ThrottleWithoutStaminaFallsTowardMinSpeedUntilStaminaIsBack) {
    rig.startRace(world);
    input.Vertical = 1.0f;
    world.run(26.0f);  // 80 - 3 x 26 = 2: the throttle just stops working
    ASSERT_NEAR(horse.stamina, 2.0f, 0.01f);
    const float fastest = horse.currentSpeed;
    // The held key goes on costing stamina although it no longer drives the horse, so the last 2
    // points run out and the value stops at 0.
    world.run(2.0f);
    EXPECT_EQ(horse.stamina, 0.0f);
    EXPECT_LT(horse.currentSpeed, fastest);
    EXPECT_GT(horse.currentSpeed, horse.minSpeed);

    input.Vertical = 0.0f;
    // One second without throttle regains 2 points, which only reaches the limit. The extra 0.1
    // second lifts the stamina to about 2.2, clearly above it.
    world.run(1.0f);
    EXPECT_NEAR(horse.stamina, 2.0f, 0.01f);
    world.run(0.1f);
    input.Vertical = 1.0f;
    const float before = horse.currentSpeed;
    world.frame();
    EXPECT_GT(horse.currentSpeed, before) << "the throttle works again above 2";
}

TEST_F(HorseController, SteeringScalesWithSpeedAndKeepsPitchAndRoll) {
    struct Case {
        float horizontal, sensitivity, speedShare, degrees;
    };
    // The turn is 20 degrees a second times input, sensitivity and share of full speed: 1 x 2 x 1
    // gives 40, half input to the left gives -10, and a standing horse does not turn.
    const Case cases[] = {{1.0f, 1.0f, 1.0f, 20.0f},
                          {-0.5f, 1.0f, 1.0f, -10.0f},
                          {1.0f, 2.0f, 1.0f, 40.0f},
                          {1.0f, 1.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        RideWorld w;
        // The angles are set before the horse starts, so its own heading begins at 90 and not at
        // 0.
        HorseRig r = HorseRig::build(w, [&](HorseRig& h) {
            h.horse->sensitivity = c.sensitivity;
            h.horse->gameObject().setLocalEulerAngles({5.0f, 90.0f, 0.0f});
        });
        r.startRace(w);
        // Full throttle at full speed holds the speed exactly; a standing horse
        // stays at 0 with minSpeed 0 and no throttle.
        r.horse->currentSpeed = c.speedShare * r.horse->maxSpeed;
        r.horse->minSpeed = r.horse->currentSpeed;
        r.input->Vertical = c.speedShare;
        r.input->Horizontal = c.horizontal;
        w.run(1.0f);
        const Vec3 e = r.horse->gameObject().localEulerAngles();
        // The controller keeps its own heading and writes it to the object; both are compared,
        // since a difference would turn the horse somewhere other than its record says.
        EXPECT_NEAR(r.horse->eulerAngle.y, 90.0f + c.degrees, 0.01f) << c.horizontal;
        EXPECT_NEAR(e.y, 90.0f + c.degrees, 0.01f);
        EXPECT_NEAR(e.x, 5.0f, 0.01f);
        EXPECT_NEAR(e.z, 0.0f, 0.01f);
    }
}

TEST_F(HorseController, VelocityIsTheHeadingTimesSpeedPressedDownUnlessJumping) {
    rig.startRace(world);
    input.Vertical = 1.0f;
    world.frame();
    const Vec3 v = rig.body->velocity;
    // Forward speed and the downward push of 2.8 form one vector in the horse's own space, which
    // is then turned into the world by its rotation.
    const Vec3 expected = horse.gameObject().rotation() * Vec3{0.0f, -2.8f, horse.currentSpeed};
    EXPECT_NEAR(glm::distance(v, expected), 0.0f, 1e-4f);
    EXPECT_EQ(horse._moveDirection, v);

    input.Jump = true;
    world.frame();  // the request is obeyed; the push changes from the next frame
    EXPECT_TRUE(horse.isJumping);
    EXPECT_FALSE(input.Jump);
    EXPECT_NEAR(rig.body->velocity.y, -2.8f, 1e-4f);
    world.frame();
    EXPECT_EQ(rig.body->velocity.y, 0.0f);
}

// The request flag is cleared even when no jump follows. If it stayed set, the horse would leap
// again by itself as soon as the first jump ended.
TEST_F(HorseController, ASecondJumpRequestDuringAJumpIsConsumedAndIgnored) {
    rig.startRace(world);
    input.Jump = true;
    world.frame();
    EXPECT_TRUE(rig.horseTrigger("Jump"));
    EXPECT_TRUE(rig.riderTrigger("Jump"));
    // Recorded triggers are wiped so that the check below can only see one fired by the second
    // request.
    rig.clearTriggers();

    input.Jump = true;
    world.frame();
    EXPECT_FALSE(input.Jump);
    EXPECT_FALSE(rig.horseTrigger("Jump"));

    // The leap's animation event ends the jump.
    horse.gameObject().sendMessage("JumpFinished");
    EXPECT_FALSE(horse.isJumping);
    input.Jump = true;
    world.frame();
    EXPECT_TRUE(rig.horseTrigger("Jump"));
}

// Jumping does not wait for the race. The start has to clear isJumping, or a leap begun in the
// countdown would block the first jump of the ride.
TEST_F(HorseController, AJumpRequestIsObeyedDuringTheCountdownAndTheStartClearsIt) {
    world.frame();
    input.Jump = true;
    world.frame();
    EXPECT_TRUE(horse.isJumping);
    EXPECT_FALSE(horse.raceStarted);
    rig.startRace(world);
    EXPECT_FALSE(horse.isJumping);
}

TEST_F(HorseController, CrashesStopTheRaceAndStartGameCountsDownAgain) {
    rig.startRace(world);
    input.Vertical = 1.0f;
    world.run(2.0f);
    // Wiped so that the triggers checked next can only come from the crash.
    rig.clearTriggers();

    horse.Die();
    EXPECT_FALSE(horse.raceStarted);
    EXPECT_EQ(horse.currentSpeed, 0.0f);
    EXPECT_EQ(horse.minSpeed, 0.0f);
    EXPECT_TRUE(rig.horseTrigger("Die"));
    EXPECT_TRUE(rig.riderTrigger("Die"));
    // The stamina text is kept to show that the display stands still after a crash.
    const std::string shown = rig.staminaText->text;
    world.run(1.0f);
    EXPECT_EQ(rig.body->velocity.z, 0.0f) << "a crashed horse does not move forward";
    EXPECT_EQ(rig.staminaText->text, shown);

    // A wrong minimum is planted here to prove that the new start sets 5 again instead of keeping
    // what it finds.
    horse.minSpeed = 9.0f;
    horse.StartGame();
    // StartGame shows the "3" and the panel within the call, before another frame runs.
    EXPECT_EQ(rig.label->text, "3");
    EXPECT_TRUE(rig.panel->activeSelf());
    world.runUntil([&] { return horse.raceStarted; }, 3.5f);
    EXPECT_FLOAT_EQ(horse.currentSpeed, 0.4f * horse.maxSpeed);
    EXPECT_EQ(horse.minSpeed, 5.0f);
}

// Unlike Die, this crash fires a trigger on the horse alone. Walk mode is switched on first so
// that its reset can be seen.
TEST_F(HorseController, DieLeftLeavesTheRiderUntouched) {
    rig.startRace(world);
    rig.clearTriggers();
    horse._walking = true;
    horse.DieLeft();
    EXPECT_FALSE(horse.raceStarted);
    EXPECT_FALSE(horse._walking);
    EXPECT_EQ(horse.currentSpeed, 0.0f);
    EXPECT_EQ(horse.minSpeed, 0.0f);
    EXPECT_TRUE(rig.horseTrigger("DieLeft"));
    EXPECT_FALSE(rig.horseTrigger("Die"));
    for (const char* t : {"Die", "DieLeft", "Stop", "Jump"}) EXPECT_FALSE(rig.riderTrigger(t)) << t;
}

// The crash comes halfway through the three seconds. It hides the panel at once, and the three
// seconds that follow are longer than what was left of the countdown, so a surviving one would
// have started the race.
TEST_F(HorseController, ACrashDuringTheCountdownKeepsTheRaceFromStarting) {
    world.run(1.5f);
    horse.Die();
    EXPECT_FALSE(rig.panel->activeSelf());
    world.run(3.0f);
    EXPECT_FALSE(horse.raceStarted);
    EXPECT_EQ(horse.currentSpeed, 0.0f);
}

TEST_F(HorseController, StartGameDuringACountdownStartsItAfresh) {
    world.run(2.5f);
    ASSERT_EQ(rig.label->text, "1");
    horse.StartGame();
    EXPECT_EQ(rig.label->text, "3");
    // The first countdown had half a second left when the second began. These 2.5 seconds run well
    // past its end but stop short of the new one's, so a started race here could only come from
    // the old countdown.
    world.run(2.5f);
    EXPECT_FALSE(horse.raceStarted) << "the first countdown must not start the race";
    EXPECT_EQ(rig.label->text, "1");
    world.runUntil([&] { return horse.raceStarted; }, 1.0f);
    EXPECT_TRUE(horse.raceStarted);
}

TEST_F(HorseController, StopStandsTheHorseAndIdleFinishedPicksAStandingClip) {
    rig.startRace(world);
    horse.IdleFinished();
    EXPECT_EQ(horse._idle, 0) << "ignored while racing";

    rig.clearTriggers();
    horse.Stop();
    EXPECT_FALSE(horse.raceStarted);
    EXPECT_EQ(horse._idle, 1);
    EXPECT_TRUE(rig.horseTrigger("Stop"));
    EXPECT_TRUE(rig.riderTrigger("Stop"));
    EXPECT_EQ(rig.animator->getInteger(HorseRig::id("Idle")), 1);
    EXPECT_EQ(rig.rider->getInteger(HorseRig::id("Idle")), 1);

    // Clips are numbered from 1 to 4, so slot 0 stays unused. With an even draw, the chance of
    // missing a given clip in 200 tries is about 0.75 to the power of 200, practically nil.
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        horse.gameObject().sendMessage("IdleFinished");
        // These two assertions leave the test before a bad number could index past the end of
        // `seen`.
        ASSERT_GE(horse._idle, 1);
        ASSERT_LE(horse._idle, 4);
        seen[horse._idle] = true;
        EXPECT_EQ(rig.animator->getInteger(HorseRig::id("Idle")), horse._idle);
        EXPECT_EQ(rig.rider->getInteger(HorseRig::id("Idle")), horse._idle);
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

// The call itself sets 4.8, and the next frame replaces it with the fixed walking speed of 2. The
// body still moves at one unit a second, since its velocity is the plain forward vector, without
// the downward push of a ride.
TEST_F(HorseController, WalkModeMovesSlowlyStraightAhead) {
    rig.startRace(world);
    horse.Stop();
    rig.clearTriggers();
    horse.WalkFunction();
    EXPECT_FLOAT_EQ(horse.currentSpeed, 0.4f * horse.maxSpeed);
    EXPECT_TRUE(rig.horseTrigger("walk"));
    EXPECT_FALSE(rig.riderTrigger("walk"));
    EXPECT_EQ(horse._idle, 0);
    world.frame();
    EXPECT_EQ(horse.currentSpeed, 2.0f);
    EXPECT_NEAR(glm::distance(rig.body->velocity, horse.gameObject().forward()), 0.0f, 1e-5f);
}

TEST_F(HorseController, SoundsFollowSpeedJumpsThePausePanelAndTheSetting) {
    rig.startRace(world);
    const float speed = horse.currentSpeed;  // the pitch is set from the speed before the step
    world.frame();
    // Right after the start this is 4.8 / 12 + 0.3 = 0.7.
    EXPECT_FLOAT_EQ(rig.hooves->pitch, speed / horse.maxSpeed + 0.3f);
    EXPECT_TRUE(rig.hooves->enabled());
    EXPECT_TRUE(rig.running->enabled());

    rig.pause->setActive(true);
    world.frame();
    EXPECT_FALSE(rig.hooves->enabled());
    rig.pause->setActive(false);

    horse.Jump();
    world.frame();
    EXPECT_FALSE(rig.running->enabled());
    horse.JumpFinished();
    world.frame();
    EXPECT_TRUE(rig.running->enabled()) << "back after the jump";
    // Two sounds read the same setting by different rules: the running sound is muted by exactly
    // 1, the hooves by any value above 0. The value 2 below tells them apart.
    world.prefs.setInt("Sound", 1);
    world.frame();
    EXPECT_FALSE(rig.running->enabled()) << "muted in the middle of the ride";
    EXPECT_FALSE(rig.hooves->enabled());
    world.prefs.setInt("Sound", 2);
    world.frame();
    EXPECT_TRUE(rig.running->enabled()) << "only exactly 1 mutes the running sound";
    EXPECT_FALSE(rig.hooves->enabled()) << "the horse's own sound takes any value above 0 as off";
    // The setting goes back to 0 so that the silence checked next comes from the crash and not
    // from the mute.
    world.prefs.setInt("Sound", 0);

    horse.Die();
    world.frame();
    EXPECT_FALSE(rig.hooves->enabled());
}

TEST_F(HorseController, WithTimeStoppedNothingMovesAndThePauseSilencesTheHorse) {
    rig.startRace(world);
    input.Vertical = 1.0f;
    input.Horizontal = 1.0f;
    world.run(0.5f);
    const float speed = horse.currentSpeed, stamina = horse.stamina, heading = horse.eulerAngle.y;
    // Frames go on with a scaled step of zero, so speed, stamina and heading have to stay exactly
    // equal, not just close.
    world.engine.setTimeScale(0.0f);
    rig.pause->setActive(true);
    world.run(2.0f);
    EXPECT_EQ(horse.currentSpeed, speed);
    EXPECT_EQ(horse.stamina, stamina);
    EXPECT_EQ(horse.eulerAngle.y, heading);
    EXPECT_FALSE(rig.hooves->enabled());

    world.engine.setTimeScale(1.0f);
    horse.Die();
    horse.StartGame();
    world.engine.setTimeScale(0.0f);
    // Five unscaled seconds would be enough for the whole countdown; the label still shows its
    // first number.
    world.run(5.0f);
    EXPECT_EQ(rig.label->text, "3") << "the countdown waits for scaled time";
}

// The percent is cut, not rounded, so 79.9 shows 79. Text and bar both measure against a fixed 100
// and not against maxStamina, which is why 1000 reads 1000% and a fill of 10.
TEST_F(HorseController, TheStaminaShowsAsATruncatedPercentOfAHundred) {
    struct Case {
        float stamina;
        const char* text;
        float fill;
    };
    const Case cases[] = {{80.0f, "Stamina: 80%", 0.8f},
                          {79.9f, "Stamina: 79%", 0.799f},
                          {2.5f, "Stamina: 2%", 0.025f},
                          {0.0f, "Stamina: 0%", 0.0f},
                          {1000.0f, "Stamina: 1000%", 10.0f}};
    world.frame();
    for (const Case& c : cases) {
        // Raising or lowering the maximum along with the value leaves nothing to regain, so the
        // frame before the check cannot change it.
        horse.stamina = horse.maxStamina = c.stamina;
        world.frame();
        EXPECT_EQ(rig.staminaText->text, c.text);
        EXPECT_NEAR(rig.staminaBar->fillAmount, c.fill, 1e-5f);
    }
}

TEST(HorseControllerSetup, AMissingReferenceIsOneErrorLineAndNoCrash) {
    RideWorld world;
    // The references are removed in the callback, before the set-up check, which gathers what is
    // missing into one line. A maxSpeed of 0 is a divisor for the hoof pitch, so the checks below
    // look for infinite or undefined results.
    HorseRig rig = HorseRig::build(world, [](HorseRig& r) {
        r.horse->staminaTxt.reset();
        r.horse->pausePanel.reset();
        r.horse->maxSpeed = 0.0f;
    });
    EXPECT_TRUE(world.logged(
        "Set-up fault: CustomHorseController on 'Horse' lacks pausePanel, staminaTxt, a positive "
        "maxSpeed"));
    EXPECT_EQ(world.errorLines(), 1);
    // Throttle and steering are held so that the speed and turning rules run with the bad maxSpeed
    // too.
    rig.input->Vertical = 1.0f;
    rig.input->Horizontal = 1.0f;
    world.run(5.0f);
    EXPECT_TRUE(rig.horse->raceStarted);
    EXPECT_TRUE(std::isfinite(rig.hooves->pitch));
    EXPECT_TRUE(std::isfinite(rig.horse->eulerAngle.y));
    EXPECT_TRUE(std::isfinite(rig.animator->speed));
}

TEST(HorseControllerSetup, AHorseWithoutItsOwnPartsRunsOnWithNothingToDrive) {
    RideWorld world;
    CustomHorseController* horse = nullptr;
    world.build([&](hr::Engine& e) {
        horse = e.createObject("Bare").addComponent<CustomHorseController>();
    });
    EXPECT_EQ(world.errorLines(), 1);
    // Three seconds go to the countdown and about one to the ride. By the coasting rule above the
    // speed is then near 4.86, under a minimum of about 5.07.
    world.run(4.0f);
    EXPECT_TRUE(horse->raceStarted);
    // No driver reads as no throttle: the horse drifts from 4.8 toward minSpeed.
    EXPECT_GT(horse->currentSpeed, 4.8f);
    EXPECT_LT(horse->currentSpeed, horse->minSpeed);
}

}  // namespace
}  // namespace ride::test
