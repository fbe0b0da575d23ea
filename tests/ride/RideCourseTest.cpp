// The first course as the level builds it: its set-up, the held controls,
// swipes over the swipe area, leaping a hurdle's crash trigger, the ground
// under the horse, and the computer riders' laps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "RideWorld.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "ride/AIInputs.h"
#include "ride/CustomHorseController.h"
#include "ride/Ground.h"
#include "ride/UserInputs.h"
#include "ride/Waypoint.h"
#include "scenes/ride/RideCourse.h"

namespace ride::test {
namespace {

using hr::Vec2;
using hr::Vec3;

// Counts what enters the trigger it sits on, by tag.
class TriggerProbe : public hr::Component {
    HR_COMPONENT(TriggerProbe)
public:
    // The counters are for the tests alone, so no field is described to the engine.
    static void describe(hr::TypeBuilder<TriggerProbe>&) {}
    int playerColliderEntries = 0;
    int playerHorseEntries = 0;
    void onTriggerEnter(hr::Collider& other) override {
        // The tag is that of the collider that came in, not of the horse as a whole. This tells
        // the torso (PlayerCollider) from the parts tagged PlayerHorse, which a good leap may
        // still let through.
        if (other.compareTag("PlayerCollider"))
            ++playerColliderEntries;
        if (other.compareTag("PlayerHorse"))
            ++playerHorseEntries;
    }
};

// Screen points (1280 x 720, y up) well inside the view.
constexpr Vec2 kLow{640, 200};
// 220 pixels straight above kLow, well past the length a swipe needs: 100 pixels are still too
// few, 109 are enough.
constexpr Vec2 kHigh{640, 420};

// The whole course in its touch version, with a probe on the hurdles. The pointers are filled in
// by the constructor and belong to the engine's objects, so they are good only as long as this
// world is.
struct Course {
    RideWorld world;
    CustomHorseController* horse = nullptr;
    UserInputs* driver = nullptr;
    TriggerProbe* firstHurdle = nullptr;

    Course() {
        // This has to be set before the build: the horse's driver comes out of it with its own
        // isMobile already decided.
        world.engine.app().isMobile = true;
        RideCourseOptions options;
        options.assetsDir = HR_SOURCE_DIR "/assets";
        options.dressHurdle = [this](hr::GameObject& hurdle) {
            auto* probe = hurdle.addComponent<TriggerProbe>();
            // Each dressed hurdle gets a probe, but only the first one handed over is kept; the
            // leap tests count on that being the hurdle at z 40.
            if (!firstHurdle)
                firstHurdle = probe;
        };
        world.build([&](hr::Engine& e) { buildRideCourse(e, options); });
        hr::GameObject& player = object("PlayerHorse");
        horse = player.getComponent<CustomHorseController>();
        driver = player.getComponent<UserInputs>();
    }

    // Finds inactive objects too, such as the folded-away wings. A wrong path throws with its
    // name, which reads better in a failed run than a null pointer.
    hr::GameObject& object(const char* path) const {
        hr::GameObject* o = world.engine.findAny(path);
        if (!o)
            throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }
    // Presses or releases a control through its pointer handler, as a finger on it would. The
    // control must exist and carry a PointerTrigger, and it stays held until it is released here.
    void hold(const char* control, bool down) {
        auto* t = world.engine.find(control)->getComponent<hr::PointerTrigger>();
        down ? t->pointerDown() : t->pointerUp();
    }
    // The countdown takes three seconds; the half second more is slack. Running out of time is not
    // reported here, so a race that fails to start shows in the caller's own checks.
    void startRace() {
        world.runUntil([&] { return horse->raceStarted; }, 3.5f);
    }
    float z() const { return horse->gameObject().position().z; }
    // The torso's front, where it meets a crash trigger first.
    float front() const { return z() + 0.8f; }
    // False when the front has not got there within 30 s, for instance because the horse never
    // moved. Callers assert on it, since their counts would mean nothing short of the hurdle.
    bool rideUntilFront(float zFront) {
        return world.runUntil([&] { return front() >= zFront; }, 30.0f);
    }
    // Every event gets a frame of its own, so the driver sees a finger's phases one after the
    // other and never two of them in one frame.
    void touch(hr::TouchPhase phase, Vec2 at, int finger = 1) {
        world.input.touchEvent(finger, phase, at);
        world.frame();
    }
    // One finger down at `from`, up at `to` a frame later.
    void swipe(Vec2 from, Vec2 to) {
        touch(hr::TouchPhase::Began, from);
        touch(hr::TouchPhase::Ended, to);
    }
};

// The first hurdle's crash trigger spans z 39.8 … 40.2.
constexpr float kTriggerFace = 39.8f;

TEST(RideCourseSetUp, IsWiredCompletelyAndThePlayersHorseIsTheOneTheLevelFinds) {
    Course c;
    // Looked at twice, because parts can complain while the scene is being built and again when
    // they run for the first time.
    EXPECT_EQ(c.world.errorLines(), 0);
    c.world.frame();
    EXPECT_EQ(c.world.errorLines(), 0);
    EXPECT_EQ(CustomHorseController::HorseController.get(), c.horse);
    EXPECT_TRUE(c.driver->isMobile);
    EXPECT_TRUE(c.object("PlayerHorse").compareTag("PlayerHorse"));
    EXPECT_TRUE(c.object("PlayerHorse/Body/HorseBody").compareTag("PlayerCollider"));
    // The order of the children counts here: Body has to be the first, not just present.
    EXPECT_EQ(c.object("PlayerHorse").child(0)->name(), "Body");
    EXPECT_FALSE(c.object("PlayerHorse/Body/Wings").activeSelf());
    for (const char* part : {"HorseSeat", "HorseTail", "HorseNeck/HorseHairs01",
                             "HorseNeck/HorseHead/HorseHairs02", "LegFrontLeft", "LegBackRight"})
        EXPECT_NE(c.object("PlayerHorse/Body").findChild(part), nullptr) << part;
    EXPECT_EQ(c.object("Terrain").layer(), hr::Layers::nameToLayer("Terrain"));
    // The two hurdles are checked against tags that differ in their first letter. Spelling them
    // alike, here or in the level, changes what is checked.
    EXPECT_TRUE(c.object("Hurdle01").compareTag("hurdle"));
    EXPECT_TRUE(c.object("Hurdle03").compareTag("Hurdle"));
    EXPECT_TRUE(c.object("Hurdle01").getComponent<hr::BoxCollider>()->isTrigger);
    EXPECT_TRUE(c.object("Main Camera").compareTag("MainCamera"));
    EXPECT_NE(c.object("Main Camera").findChild("Quad"), nullptr);
    for (const char* ai : {"AIHorse1", "AIHorse2"}) {
        EXPECT_FALSE(c.object(ai).compareTag("PlayerHorse"));
        EXPECT_EQ(c.object(ai).getComponent<AIInputs>()->currentWaypoint->gameObject().name(),
                  "Waypoint01");
    }
    // One frame has run, so the label must show the full count and not yet have ticked down.
    EXPECT_EQ(c.object("RideHud/StartTimerPanel/StartTimerLabel").getComponent<hr::Text>()->text,
              "3");
}

TEST(RideCourseSetUp, BuildsOnlyWhatItIsAskedForAndHandsBackThePlayersParts) {
    RideWorld world;
    RideCourseOptions options;
    options.assetsDir = HR_SOURCE_DIR "/assets";
    options.computerRiders = false;
    options.standInPausePanel = false;
    RideCourse course;
    hr::Ref<hr::GameObject> ownPanel;
    world.build([&](hr::Engine& e) {
        course = buildRideCourse(e, options);
        ownPanel = e.createObject("OwnPausePanel").ref();
        // Set inside the build, so the controller has its panel before the first frame runs.
        course.controller->pausePanel = ownPanel;
    });
    // The search covers inactive objects as well, so null means the part was not built, not that
    // it is merely hidden.
    for (const char* absent : {"Waypoints", "AIHorse1", "AIHorse2", "RideHud/PausePanel"})
        EXPECT_EQ(world.engine.findAny(absent), nullptr) << absent;
    EXPECT_EQ(course.horse.get(), world.engine.findAny("PlayerHorse"));
    EXPECT_EQ(course.controller.get(), course.horse->getComponent<CustomHorseController>());
    EXPECT_EQ(course.camera.get(), world.engine.findAny("Main Camera"));
    EXPECT_FALSE(course.hud.pausePanel);
    // Four seconds outlast the three of the countdown, so the race must be on, with the test's own
    // panel standing in and no errors logged.
    world.run(4.0f);
    EXPECT_TRUE(course.controller->raceStarted);
    EXPECT_EQ(world.errorLines(), 0);
}

TEST(RideCourseSetUp, ADesktopRunDrivesByKeyboard) {
    RideWorld world;
    RideCourseOptions options;
    options.assetsDir = HR_SOURCE_DIR "/assets";
    world.build([&](hr::Engine& e) { buildRideCourse(e, options); });
    EXPECT_FALSE(world.engine.findAny("PlayerHorse")->getComponent<UserInputs>()->isMobile);
}

TEST(RideCourseSetUp, AMissingLayoutIsReportedAndStillGivesARideableHorse) {
    RideWorld world;
    RideCourseOptions options;
    options.assetsDir = "/nonexistent";
    world.build([&](hr::Engine& e) { buildRideCourse(e, options); });
    // The failure has to be told, naming the path, and the build has to go on: the race below
    // still starts without any layout.
    EXPECT_TRUE(
        world.logged("Course layout /nonexistent/courses/ride_course.txt: cannot read the "
                     "course layout '/nonexistent/courses/ride_course.txt'"));
    world.run(4.0f);
    EXPECT_TRUE(CustomHorseController::HorseController->raceStarted);
}

TEST(RideCourseRide, TheHeldControlsDriveThePlayersRecord) {
    Course c;
    c.world.frame();
    c.hold("Throttle", true);
    // No frame runs between the press and this check: the control writes the driver's record at
    // once. The brake leaves the throttle alone, as both can be held together.
    EXPECT_EQ(c.driver->Vertical, 1.0f);
    c.hold("Brake", true);
    EXPECT_TRUE(c.driver->brake);
    c.hold("TurnLeft", true);
    // Steering builds up while it is held, so it needs this second to come near -2, left being
    // negative. On release it falls back to 0 at once, without a frame in between.
    c.world.run(1.0f);
    EXPECT_LT(c.driver->Horizontal, -1.9f);
    c.hold("TurnLeft", false);
    c.hold("Brake", false);
    c.hold("Throttle", false);
    EXPECT_EQ(c.driver->Horizontal, 0.0f);
    EXPECT_FALSE(c.driver->brake);
    EXPECT_EQ(c.driver->Vertical, 0.0f);
}

TEST(RideCourseRide, TheHorseRidesOnTheTerrain) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    c.world.run(5.0f);
    // More than 30 units in five seconds, so the height below is judged on a horse that has really
    // travelled and not on one still at the start.
    EXPECT_GT(c.z(), 30.0f);
    EXPECT_NEAR(c.horse->gameObject().position().y, 0.0f, 0.1f);
    EXPECT_LE(c.horse->getComponent<Ground>()->difference, 0.1f);
}

TEST(RideCourseRide, AFloatingHorseIsPulledDownOntoTheTerrain) {
    Course c;
    // From 3 up the horse needs about 1.6 s at the pull's 1.8 units a second. The second after the
    // start covers only 1.8 units, so the pull must already work during the countdown.
    c.horse->gameObject().setPosition({0, 3, 0});
    c.startRace();
    c.world.run(1.0f);
    EXPECT_LT(c.horse->gameObject().position().y, 0.15f);
    EXPECT_GT(c.horse->gameObject().position().y, -0.05f) << "and not into it";
}

TEST(RideCourseLeap, WithoutALeapTheTorsoRunsIntoTheHurdlesCrashTrigger) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    // Riding on to z 41.8 takes the front past the trigger's far side at 40.2. One entry in all
    // means the torso counts as a single collider and is not counted again on its way through.
    ASSERT_TRUE(c.rideUntilFront(kTriggerFace + 2.0f));
    EXPECT_EQ(c.firstHurdle->playerColliderEntries, 1);
}

TEST(RideCourseLeap, AnUpwardSwipeLeapsOverTheHurdlesCrashTrigger) {
    // A swipe begun between about 1.3 and 8.2 units before the trigger clears
    // it (the same at any speed: the leap's playback follows the speed); near
    // both ends of that window and in its middle:
    for (float before : {1.5f, 4.5f, 8.0f}) {
        SCOPED_TRACE(before);
        // A new course for each distance, so the probe's counts, the Tutorial preference and the
        // swipe's origin start afresh.
        Course c;
        c.startRace();
        c.hold("Throttle", true);
        // With 4.5 the swipe begins once the front has reached z 35.3. It takes two frames, so the
        // leap itself starts a little further on.
        ASSERT_TRUE(c.rideUntilFront(kTriggerFace - before));
        c.swipe(kLow, kHigh);
        EXPECT_TRUE(c.horse->isJumping);
        // The first leap also records the tutorial as done; swipes that do not count must leave
        // this at 0.
        EXPECT_EQ(c.world.prefs.getInt("Tutorial"), 1);
        ASSERT_TRUE(c.rideUntilFront(kTriggerFace + 2.5f));
        EXPECT_EQ(c.firstHurdle->playerColliderEntries, 0);
        // This entry also proves that the horse did cross the trigger, so the 0 for the torso
        // cannot come from a horse that never reached it.
        EXPECT_EQ(c.firstHurdle->playerHorseEntries, 1) << "the legs pass below";
        c.world.runUntil([&] { return !c.horse->isJumping; }, 3.0f);
        EXPECT_FALSE(c.horse->isJumping) << "the leap's end calls JumpFinished";
    }
}

TEST(RideCourseLeap, AMistimedLeapStillMeetsTheTrigger) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    // Ten units are beyond the window's 8.2, so the horse is back down before the trigger and the
    // torso meets it as if there had been no leap.
    ASSERT_TRUE(c.rideUntilFront(kTriggerFace - 10.0f));
    c.swipe(kLow, kHigh);
    ASSERT_TRUE(c.rideUntilFront(kTriggerFace + 2.5f));
    EXPECT_EQ(c.firstHurdle->playerColliderEntries, 1);
}

TEST(RideCourseSwipes, ShortSidewaysAndDownwardSwipesDoNotJump) {
    const Vec2 ends[] = {kLow + Vec2{0, 100}, kLow + Vec2{160, 150}, kHigh - Vec2{0, 220}};
    // Each end gets its own course, so no swipe is measured from an origin left by the one before
    // it.
    for (Vec2 end : ends) {
        Course c;
        c.startRace();
        c.swipe(kLow, end);
        EXPECT_FALSE(c.horse->isJumping) << end.x << "," << end.y;
        EXPECT_EQ(c.world.prefs.getInt("Tutorial"), 0);
    }
}

TEST(RideCourseSwipes, WithDetectionWhileMovingADragJumpsBeforeItIsLifted) {
    Course c;
    // With this off, a drag is judged at every move and not just when the finger lifts.
    c.driver->detectSwipeOnlyAfterRelease = false;
    c.startRace();
    c.touch(hr::TouchPhase::Began, kLow);
    c.touch(hr::TouchPhase::Moved, kLow + Vec2{0, 150});
    EXPECT_TRUE(c.horse->isJumping);
    // fingerUp moves on only when a swipe is recognised, even though the horse is already in the
    // air. Smaller moves leave it where it is and so add up: 230 is 80 past 150, but 260 is 110
    // past it.
    EXPECT_EQ(c.driver->fingerUp, kLow + Vec2(0, 150)) << "the next swipe starts here";
    c.touch(hr::TouchPhase::Moved, kLow + Vec2{0, 230});
    EXPECT_EQ(c.driver->fingerUp, kLow + Vec2(0, 150)) << "80 more is not yet a swipe";
    c.touch(hr::TouchPhase::Moved, kLow + Vec2{0, 260});
    EXPECT_EQ(c.driver->fingerUp, kLow + Vec2(0, 260)) << "110 more is";
}

TEST(RideCourseSwipes, ByDefaultALongDragJumpsOnlyWhenLifted) {
    Course c;
    c.startRace();
    c.touch(hr::TouchPhase::Began, kLow);
    // Fifteen moves of 20 pixels, each in its own frame. The drag passes the needed length long
    // before its end, so only the wait for the lift can hold the leap back.
    for (float up = 20; up <= 300; up += 20) c.touch(hr::TouchPhase::Moved, kLow + Vec2{0, up});
    EXPECT_FALSE(c.horse->isJumping);
    c.touch(hr::TouchPhase::Ended, kLow + Vec2{0, 300});
    EXPECT_TRUE(c.horse->isJumping);
}

TEST(RideCourseSwipes, ATouchThatBeginsOutsideTheAreaIsMeasuredFromThePreviousOrigin) {
    Course c;
    // Shrink the swipe area to the upper half of the screen for this case.
    auto* area = c.object("Main Camera/Quad").getComponent<hr::BoxCollider>();
    // Halving the height and raising the centre by half of what is left keeps the top edge in
    // place: a box from -0.5 to 0.5 becomes one from 0 to 0.5.
    area->size.y *= 0.5f;
    area->center.y = area->size.y * 0.5f;
    c.startRace();
    // Only 20 pixels, too short for a swipe, so the origin stays where the finger came down.
    c.swipe({300, 500}, {300, 520});             // inside: sets the origin at (300, 500)
    c.touch(hr::TouchPhase::Began, {900, 100});  // outside: changes nothing
    // Measured from this finger's own start at (900, 100) it would be 510 straight up and a leap.
    // That it is not one shows the outside start was passed over. The sideways swipe still moves
    // the origin to its end.
    c.touch(hr::TouchPhase::Ended, {900, 610});  // 110 up from (300, 500), 600 across
    EXPECT_FALSE(c.horse->isJumping) << "judged from the old origin: sideways";
    EXPECT_EQ(c.driver->fingerUp, Vec2(900, 610));
    c.touch(hr::TouchPhase::Began, {900, 100});
    // Five across and 109 up from the last origin, so now upward wins.
    c.touch(hr::TouchPhase::Ended, {905, 720 - 1});
    EXPECT_TRUE(c.horse->isJumping) << "109 up from (900, 610)";
}

TEST(RideCourseSwipes, NoTouchSequenceUpsetsTheHorse) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // Not-a-number and infinite positions, points off the screen, and values such as 3e38, which
    // are finite but overflow when squared.
    const Vec2 spots[] = {{nan, 300}, {inf, -inf}, {-1e9f, 1e9f},  {0, 0},    {1280, 720},
                          {640, 360}, {640, nan},  {3e38f, 3e38f}, {-5, 900}, {640, 2000}};
    const hr::TouchPhase phases[] = {hr::TouchPhase::Began, hr::TouchPhase::Moved,
                                     hr::TouchPhase::Stationary, hr::TouchPhase::Ended,
                                     hr::TouchPhase::Canceled};
    c.driver->detectSwipeOnlyAfterRelease = false;
    for (int frame = 0; frame < 60; ++frame) {
        // Ten fingers step through phases and spots at different rates, so within ten frames every
        // spot has come with every phase. Sequences are broken on purpose: in the first frame
        // finger 1 moves without ever having begun.
        for (int finger = 0; finger < 10; ++finger)
            c.world.input.touchEvent(finger, phases[(frame + finger) % 5],
                                     spots[(frame * 3 + finger) % 10]);
        c.world.frame();
        // Checked after every frame, because a value that is not finite would spread from the
        // origin or the steering into the horse's speed and heading and stay there.
        ASSERT_TRUE(std::isfinite(c.driver->fingerUp.x) && std::isfinite(c.driver->fingerUp.y));
        ASSERT_TRUE(std::isfinite(c.horse->currentSpeed));
        ASSERT_TRUE(std::isfinite(c.horse->eulerAngle.y));
    }
    // Two quiet seconds follow, to see that the horse still races on the ground and that nothing
    // harmful was left behind.
    c.world.run(2.0f);
    EXPECT_TRUE(c.horse->raceStarted);
    EXPECT_NEAR(c.horse->gameObject().position().y, 0.0f, 0.1f);
}

// --- The templates' animation ------------------------------------------------

hr::Animator& animatorOf(const Course& c, const char* path) {
    // The object must have an animator; only the path is checked.
    return *c.object(path).getComponent<hr::Animator>();
}

TEST(RideCourseAnimation, EveryClipPosesAPartOfItsModel) {
    Course c;
    for (const char* root : {"PlayerHorse", "PlayerHorse/Body/HorseSeat/RiderRig"}) {
        const hr::GameObject& model = c.object(root);
        const auto& states = animatorOf(c, root).controller->states();
        // Without states or clips the loops below would have nothing to check and the test would
        // pass for the wrong reason.
        ASSERT_FALSE(states.empty());
        for (const hr::AnimatorState& state : states) {
            ASSERT_FALSE(state.clips().empty()) << state.name;
            for (const auto& clip : state.clips())
                for (const hr::AnimationTrack& track : clip->tracks())
                    EXPECT_NE(model.findChild(track.path), nullptr)
                        << state.name << "/" << clip->name() << ": " << track.path;
        }
    }
}

TEST(RideCourseAnimation, TheVisibleRiderSitsWhereItsRigIs) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    c.world.run(1.0f);
    // The shown rider and the rig are separate trees with the same bone names. A bone further down
    // the chain also carries the errors of those above it, which is why the lower leg is among
    // them.
    for (const char* bone : {"Hips", "Hips/Spine", "Hips/LeftUpperLeg/LeftLowerLeg"}) {
        const std::string rig = std::string("PlayerHorse/Body/HorseSeat/RiderRig/") + bone;
        const std::string shown = std::string("PlayerHorse/Body/HorseSeat/Rider/") + bone;
        EXPECT_LT(
            glm::distance(c.object(rig.c_str()).position(), c.object(shown.c_str()).position()),
            1e-3f)
            << bone;
    }
}

TEST(RideCourseAnimation, ACrashLaysTheHorseDownAndTheNextRaceGetsItUp) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    c.world.run(1.0f);
    hr::Animator& horse = animatorOf(c, "PlayerHorse");
    hr::Animator& rider = animatorOf(c, "PlayerHorse/Body/HorseSeat/RiderRig");
    EXPECT_EQ(horse.currentStateName(), "Run");
    c.horse->Die();
    c.world.run(1.5f);
    EXPECT_EQ(horse.currentStateName(), "Die");
    EXPECT_EQ(rider.currentStateName(), "RiderFall");
    // The body sinks within the horse's own frame, so this is the clip at work and not the horse
    // moving on the terrain.
    EXPECT_LT(c.object("PlayerHorse/Body").localPosition().y, -0.4f);

    c.swipe(kLow, kHigh);  // asked while lying: no leap now, nor when it gets up
    c.horse->StartGame();
    // Two of the countdown's three seconds: the horse must not get up before the race starts.
    // startRace then waits out the rest.
    c.world.run(2.0f);
    EXPECT_EQ(horse.currentStateName(), "Die") << "still down during the countdown";
    c.startRace();
    // Looked at frame by frame, as a leap left over from the swipe could come and go between two
    // checks further apart.
    for (int i = 0; i < 25; ++i) {
        c.world.frame();
        ASSERT_NE(horse.currentStateName(), "Jump") << "frame " << i;
    }
    EXPECT_EQ(horse.currentStateName(), "Run");
    EXPECT_EQ(rider.currentStateName(), "Ride");
    EXPECT_LT(std::fabs(c.object("PlayerHorse/Body").localPosition().y), 0.1f);
}

// A crash as the game plays it: the fall, the respawn's countdown one second
// later, the race three seconds after that. The rig's hips, in the saddle's
// frame, show whether the rider falls, stays down, gets up and is back in the
// saddle when the race starts, without a jump anywhere after landing.
struct CrashCase {
    const char* name;
    float throttleSeconds;  // how long the horse ran up before the crash
};

class RiderCrash : public ::testing::TestWithParam<CrashCase> {};

// Rides the crash through to the next start, noting when the hips first go down, when they first
// come up again, and their fastest movement outside the fall.
TEST_P(RiderCrash, TheRiderFallsStaysDownAndIsBackInTheSaddleByTheStart) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    c.world.run(GetParam().throttleSeconds);
    c.hold("Throttle", false);
    const hr::GameObject& hips = c.object("PlayerHorse/Body/HorseSeat/RiderRig/Hips");
    const hr::Animator& rider = animatorOf(c, "PlayerHorse/Body/HorseSeat/RiderRig");
    c.horse->Die();
    // -1 stands for not yet; the loop sets each time once only. A rider who stays up, or never
    // gets up, then fails the checks for 0 or more below.
    float t = 0.0f, downFrom = -1.0f, upAt = -1.0f, fastest = 0.0f;
    bool respawned = false;
    Vec3 last = hips.localPosition();
    while (!c.horse->raceStarted) {
        // One second to the respawn and three of countdown make 4; half a second is slack, and it
        // keeps a race that never starts from looping for ever.
        ASSERT_LT(t, 4.5f) << "the race never restarted";
        if (!respawned && t >= 1.0f) {
            c.horse->StartGame();
            respawned = true;
        }
        c.world.frame();
        t += kDt;
        const Vec3 now = hips.localPosition();
        const bool down = now.y < -0.5f;
        if (down && downFrom < 0.0f)
            downFrom = t;
        if (!down && downFrom >= 0.0f && upAt < 0.0f)
            upAt = t;
        // The fall itself may be fast and is left out. The last position is still updated during
        // it, so the first speed after the fall spans one frame and not the whole fall.
        if (rider.currentStateName() != "RiderFall")
            fastest = std::max(fastest, glm::distance(now, last) / kDt);
        last = now;
    }
    ASSERT_GE(downFrom, 0.0f) << "the rider never reached the ground";
    EXPECT_LT(downFrom, 1.7f);
    ASSERT_GE(upAt, 0.0f) << "the rider never got up";
    EXPECT_GE(upAt - downFrom, 0.5f) << "down for a moment, not a bounce";
    // The hips rest at the origin of the saddle's frame, so the length of their local position is
    // their distance from the seat.
    EXPECT_LT(glm::length(hips.localPosition()), 0.05f) << "seated at the start";
    EXPECT_LT(fastest, 4.0f) << "getting up, no spring back into the saddle";
    c.world.run(0.5f);
    EXPECT_EQ(rider.currentStateName(), "Ride");
    EXPECT_LT(glm::length(hips.localPosition()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(RideCourseAnimation, RiderCrash,
                         ::testing::Values(CrashCase{"AtTheStartsPace", 0.0f},
                                           CrashCase{"AtAGallop", 6.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RideCourseAnimation, OverALeapTheBootsStayInTheStirrupsAndTheAnklesFlex) {
    Course c;
    c.startRace();
    c.world.run(0.5f);
    const hr::GameObject& rig = c.object("PlayerHorse/Body/HorseSeat/RiderRig");
    const hr::GameObject& hips = c.object("PlayerHorse/Body/HorseSeat/RiderRig/Hips");
    const char* feet[] = {
        "PlayerHorse/Body/HorseSeat/RiderRig/Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot",
        "PlayerHorse/Body/HorseSeat/RiderRig/Hips/RightUpperLeg/RightLowerLeg/RightFoot"};
    struct Seated {
        Vec3 ankle;
        hr::Quat foot, shin;
    };
    std::vector<Seated> seated;
    for (const char* path : feet) {
        const hr::GameObject& foot = c.object(path);
        // Ankle and foot are kept in the rig's frame, which the horse carries along, so its own
        // travel and pitch drop out. The shin is kept relative to the thigh, so a change in it is
        // a bend of the knee.
        seated.push_back({rig.inverseTransformPoint(foot.position()),
                          glm::inverse(rig.rotation()) * foot.rotation(),
                          foot.parent()->localRotation()});
    }
    c.horse->Jump();
    c.world.run(0.5f);
    // The hips must really have risen; with the rider still seated, feet that stay put would prove
    // nothing.
    ASSERT_GT(hips.localPosition().y, 0.08f) << "up out of the saddle";
    for (std::size_t i = 0; i < seated.size(); ++i) {
        const hr::GameObject& foot = c.object(feet[i]);
        EXPECT_LT(glm::distance(rig.inverseTransformPoint(foot.position()), seated[i].ankle), 0.01f)
            << "the boot left its stirrup";
        const hr::Quat angle = glm::inverse(rig.rotation()) * foot.rotation();
        // The dot of two unit rotations is the cosine of half the angle between them, and its sign
        // has no meaning, hence fabs. cos 1° therefore allows the foot 2° of turn, and cos 5°
        // below asks the knee for more than 10°.
        EXPECT_GT(std::fabs(glm::dot(angle, seated[i].foot)), std::cos(glm::radians(1.0f)))
            << "the foot tilted with the leg";
        EXPECT_LT(std::fabs(glm::dot(foot.parent()->localRotation(), seated[i].shin)),
                  std::cos(glm::radians(5.0f)))
            << "the knee did not bend to keep it there";
    }
    c.horse->Die();
    c.world.run(1.5f);
    // Lying stretched out as the fall has it: the legs are the clip's again.
    const hr::GameObject& ankle = c.object(feet[0]);
    const hr::GameObject& knee = *ankle.parent();
    // Hip to knee and knee to ankle, as directions. These are plain vectors, so here the angle is
    // the real one: within 20° the leg is nearly straight, which a foot held in its stirrup would
    // not allow.
    const Vec3 thigh = knee.position() - knee.parent()->position();
    const Vec3 shin = ankle.position() - knee.position();
    EXPECT_GT(glm::dot(glm::normalize(thigh), glm::normalize(shin)), std::cos(glm::radians(20.0f)))
        << "a thrown rider's feet leave the stirrups";
}

TEST(RideCourseAnimation, FallingLeftRollsTheHorseAndLeavesTheRiderSeated) {
    Course c;
    c.startRace();
    c.world.run(0.5f);
    c.horse->DieLeft();
    c.world.run(1.5f);
    EXPECT_EQ(animatorOf(c, "PlayerHorse").currentStateName(), "DieLeft");
    // Unlike Die, this fall leaves the rider's animator in its riding state; the rider goes over
    // with the saddle.
    EXPECT_EQ(animatorOf(c, "PlayerHorse/Body/HorseSeat/RiderRig").currentStateName(), "Ride");
    const hr::Vec3 up = c.object("PlayerHorse/Body").up();
    // The body's up axis is at least 72° from upright (cos 72.5° is about 0.3) and points to -x,
    // which is left for a horse heading along +z.
    EXPECT_LT(up.y, 0.3f) << "on its side";
    EXPECT_LT(up.x, -0.9f) << "to the left";
}

TEST(RideCourseAnimation, AStandingHorseCyclesItsIdleClips) {
    Course c;
    c.startRace();
    c.world.run(0.5f);
    c.horse->Stop();
    std::vector<int> picked;
    c.world.runUntil(
        [&] {
            // Only changes are noted, so the same clip picked twice running counts once. The
            // search goes on for up to four entries, but three will do when time runs out.
            if (picked.empty() || picked.back() != c.horse->_idle)
                picked.push_back(c.horse->_idle);
            return picked.size() >= 4;
        },
        30.0f);
    ASSERT_GE(picked.size(), 3u) << "IdleFinished comes from the clips";
    // The first entry is whatever the value was when watching began, not yet a pick, so the range
    // is checked from the second on.
    for (std::size_t i = 1; i < picked.size(); ++i) {
        EXPECT_GE(picked[i], 1);
        EXPECT_LE(picked[i], 4);
    }
    EXPECT_EQ(animatorOf(c, "PlayerHorse").currentStateName().substr(0, 4), "Idle");
}

TEST(RideCourseRiders, TheComputerRidersGoRoundTheirLoop) {
    Course c;
    struct Lap {
        AIInputs* ai;
        std::vector<std::string> passed;
    };
    std::vector<Lap> laps;
    for (const char* name : {"AIHorse1", "AIHorse2"})
        laps.push_back({c.object(name).getComponent<AIInputs>(), {}});
    // The number of markers comes from the level, so adding one to the loop needs no change here
    // as long as the names go on counting.
    const std::size_t markers = c.object("Waypoints").childCount();
    c.world.frame();
    auto lapped = [&] {
        // Both riders are noted before either is judged. Returning at the first unfinished one
        // within this loop would miss markers the other passes meanwhile.
        for (Lap& l : laps) {
            const std::string at = l.ai->currentWaypoint
                                       ? l.ai->currentWaypoint->gameObject().name()
                                       : std::string("-");
            if (l.passed.empty() || l.passed.back() != at)
                l.passed.push_back(at);
        }
        // One entry more than there are markers: a full round and the first marker again. The
        // rider who is done first may have gone further, so only these entries are compared.
        for (const Lap& l : laps)
            if (l.passed.size() < markers + 1)
                return false;
        return true;
    };
    ASSERT_TRUE(c.world.runUntil(lapped, 240.0f));
    for (const Lap& l : laps) {
        for (std::size_t i = 0; i < markers; ++i) {
            char name[32];
            // Numbered from 01 with two digits, so i = 0 gives Waypoint01. A rider without a
            // marker was noted as "-" and fails here.
            std::snprintf(name, sizeof(name), "Waypoint%02zu", i + 1);
            EXPECT_EQ(l.passed[i], name);
        }
        EXPECT_EQ(l.passed[markers], "Waypoint01") << "round again";
    }
}

// The colour of the material the object at `path` is drawn in.
hr::Vec3 colourOf(const Course& c, const std::string& path) {
    const auto* r = c.object(path.c_str()).getComponent<hr::MeshRenderer>();
    // No real colour is negative, so a part without a material stands out; two riders who both
    // lack it come out alike and fail the comparison.
    return r && r->material ? r->material->baseColor : hr::Vec3{-1.0f};
}

// The jacket and helmet the rider on a horse is shown in.
std::pair<hr::Vec3, hr::Vec3> outfitOn(const Course& c, const std::string& horse) {
    const std::string rider = horse + "/Body/HorseSeat/Rider/Hips/Spine";
    return {colourOf(c, rider + "/Jacket"), colourOf(c, rider + "/Chest/Neck/Head/Helmet")};
}

hr::Vec3 coatOn(const Course& c, const std::string& horse) {
    return colourOf(c, horse + "/Body/HorseBody");
}

TEST(RideCourseRiders, EachRiderOnTheCourseWearsItsOwnOutfitOnItsOwnHorse) {
    Course c;
    const std::vector<std::string> horses = {"PlayerHorse", "AIHorse1", "AIHorse2"};
    for (std::size_t i = 0; i < horses.size(); ++i)
        for (std::size_t j = i + 1; j < horses.size(); ++j) {
            const auto a = outfitOn(c, horses[i]);
            const auto b = outfitOn(c, horses[j]);
            // The two distances are added, so a different jacket or a different helmet is enough;
            // the coats are compared on their own.
            EXPECT_GT(glm::distance(a.first, b.first) + glm::distance(a.second, b.second), 0.1f)
                << horses[i] << " and " << horses[j] << " are dressed alike";
            EXPECT_GT(glm::distance(coatOn(c, horses[i]), coatOn(c, horses[j])), 0.05f)
                << horses[i] << " and " << horses[j] << " have one coat";
        }
}

// --- The chase camera over a ride -------------------------------------------

// How far the camera is from the nearest of the horse's and rider's shapes,
// by their boxes in the world (each mesh's box, its corners turned with it).
float clearanceFromHorse(const Course& c) {
    const hr::Vec3 eye = c.object("Main Camera").position();
    float nearest = 1e9f;
    for (const hr::MeshRenderer* r :
         c.object("PlayerHorse").getComponentsInChildren<hr::MeshRenderer>()) {
        if (!r->mesh)
            continue;
        hr::Vec3 lo{1e9f}, hi{-1e9f};
        for (int k = 0; k < 8; ++k) {
            // The three low bits of k choose the side on each axis: k = 5 takes the largest x, the
            // smallest y and the largest z.
            const hr::Vec3 corner{k & 1 ? r->mesh->boundsMax.x : r->mesh->boundsMin.x,
                                  k & 2 ? r->mesh->boundsMax.y : r->mesh->boundsMin.y,
                                  k & 4 ? r->mesh->boundsMax.z : r->mesh->boundsMin.z};
            const hr::Vec3 w = r->gameObject().transformPoint(corner);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        // Clamping the eye to the box gives the box's nearest point, and a distance of 0 when the
        // eye is inside. An upright box round a turned mesh is never smaller than the mesh, so the
        // result errs towards too close.
        nearest = std::min(nearest, glm::distance(eye, glm::clamp(eye, lo, hi)));
    }
    return nearest;
}

// One unbroken ride with the throttle held throughout, in which each part starts from where the
// last left the horse and the camera, so the camera's catching up is watched too.
TEST(RideCourseCamera, StaysClearOfTheHorseThroughTurnsALeapAndBothFalls) {
    Course c;
    c.startRace();
    c.hold("Throttle", true);
    float closest = 1e9f;
    auto watch = [&](float seconds) {
        // Rounded, because the division may come out just under a whole number and cutting it off
        // would lose a frame.
        for (int i = 0; i < std::lround(seconds / kDt); ++i) {
            c.world.frame();
            closest = std::min(closest, clearanceFromHorse(c));
        }
    };
    watch(1.0f);
    c.hold("TurnLeft", true);
    watch(1.5f);
    c.hold("TurnLeft", false);
    c.hold("TurnRight", true);
    watch(1.5f);
    c.hold("TurnRight", false);
    c.horse->Jump();
    watch(2.0f);
    c.horse->Die();
    watch(1.5f);
    c.horse->StartGame();
    // Three seconds of countdown with the horse down, then one of riding, so the second fall
    // starts from a horse that is up again.
    watch(4.0f);
    c.horse->DieLeft();
    watch(1.5f);
    const float nearPlane = c.object("Main Camera").getComponent<hr::Camera>()->nearClipPlane;
    // Anything closer than the near plane is cut open in the picture; the extra unit keeps the
    // horse well away from that.
    EXPECT_GT(closest, nearPlane + 1.0f);
}

}  // namespace
}  // namespace ride::test
