/*
 * Steps an Engine frame by frame and checks the state, clip time, pose and events of an Animator.
 * The fixture builds a horse with a Body child and a controller with the states Run and Jump;
 * tests assign the controller, set parameters by hashed id and then call frames(), since
 * transitions are taken inside a tick. The frame that takes a transition leaves the new state's
 * time at 0, so n frames after a trigger advance its clip by n - 1 steps. The last tests cover
 * states that mix several clips by a float parameter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"

namespace hr {
namespace {

using ::testing::ElementsAre;

// Records the animation events its object receives.
class EventLog final : public Component {
    HR_COMPONENT(EventLog)

public:
    // An event finds its handler by the name registered here, so these names must match those
    // given to addEvent; with a mismatch, calls would stay empty.
    static void describe(TypeBuilder<EventLog>& t) {
        t.handler("Lift", &EventLog::lift).handler("Land", &EventLog::land);
    }
    std::vector<std::string> calls;
    void lift() { calls.push_back("Lift"); }
    void land() { calls.push_back("Land"); }
};

const int kJump = Animator::stringToHash("Jump");
const int kSpeed = Animator::stringToHash("Speed");
const int kIdle = Animator::stringToHash("Idle");

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        body = &engine.createObject("Body", &horse);
        animator = horse.addComponent<Animator>();
        log = horse.addComponent<EventLog>();
    }

    // Run: a 1 s loop that moves Body along z. Jump: 1 s, Lift at 0.25 and
    // Land at 0.75, raising Body; it returns to Run once played out.
    std::shared_ptr<AnimatorController> makeController(bool jumpLoops = false) {
        auto run = std::make_shared<AnimationClip>("Run", 1.0f);
        run->addPositionKey("Body", 0, {0, 0, 0}).addPositionKey("Body", 1, {0, 0, 1});
        auto jump = std::make_shared<AnimationClip>("Jump", 1.0f);
        jump->addPositionKey("Body", 0, {0, 0, 0})
            .addPositionKey("Body", 0.5f, {0, 2, 0})
            .addPositionKey("Body", 1, {0, 0, 0})
            .addEvent(0.25f, "Lift")
            .addEvent(0.75f, "Land");
        auto c = std::make_shared<AnimatorController>();
        c->addTrigger("Jump");
        c->addFloat("Speed", 1.0f);
        c->addInteger("Idle");
        // States are numbered from 0 in the order they are added, and the first one is where the
        // animator starts: Run here.
        c->addState("Run", run);
        c->addState("Jump", jump, jumpLoops);
        c->addAnyStateTransition("Jump").whenTrigger("Jump");
        // A looping jump gets no way back, so its events can be counted over many loops.
        if (!jumpLoops)
            c->addTransition("Jump", "Run").exitTime(1.0f);
        return c;
    }

    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    Engine engine;
    // Initialised from engine, which must therefore be declared first.
    GameObject& horse = engine.createObject("Horse");
    GameObject* body = nullptr;
    Animator* animator = nullptr;
    EventLog* log = nullptr;
};

TEST(AnimatorHashTest, IdsComeFromNamesAlone) {
    EXPECT_EQ(Animator::stringToHash("Jump"), Animator::stringToHash(std::string("Ju") + "mp"));
    EXPECT_NE(Animator::stringToHash("walk"), Animator::stringToHash("Walk"));
    // FNV-1a: fixed across runs and builds, so ids may be kept in static fields.
    EXPECT_EQ(Animator::stringToHash(""), static_cast<int>(2166136261u));
    // Above the range of int, so the id comes out negative.
    EXPECT_EQ(Animator::stringToHash("a"), static_cast<int>(0xe40c292cu));
}

TEST_F(AnimatorTest, ATriggerTakesItsTransitionOnceAndIsConsumed) {
    animator->controller = makeController();
    frames(5);
    EXPECT_EQ(animator->currentStateName(), "Run");

    // The trigger stays set between ticks and is cleared by the transition that uses it.
    animator->setTrigger(kJump);
    EXPECT_TRUE(animator->isTriggerSet(kJump));
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Jump");
    EXPECT_FALSE(animator->isTriggerSet(kJump));

    // Without a new trigger the any-state transition does not restart the jump.
    frames(10);
    EXPECT_EQ(animator->currentStateName(), "Jump");
    EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-4f);

    // Played out, the exit time leads back.
    frames(41);
    // 10 + 41 frames bring the jump to 1.02 s, one frame beyond the exit time, so rounding in the
    // summed time does not matter.
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, AResetTriggerIsNotTaken) {
    animator->controller = makeController();
    animator->setTrigger(kJump);
    animator->resetTrigger(kJump);
    frames(3);
    EXPECT_EQ(animator->currentStateName(), "Run");
}

TEST_F(AnimatorTest, ClipsPoseTheChildrenTheyName) {
    animator->controller = makeController();
    frames(25);  // 0.5 s into Run
    // Unlike a state entered by a transition, the start state advances in its first frame: 25 *
    // 0.02 = 0.5 s, and z runs from 0 to 1 in 1 s.
    EXPECT_NEAR(body->localPosition().z, 0.5f, 1e-4f);
    animator->setTrigger(kJump);
    frames(1);  // Jump entered at 0, posed at 0
    frames(25);
    // 0.5 s is the middle key with y = 2; being one frame off would give 1.92.
    EXPECT_NEAR(body->localPosition().y, 2.0f, 1e-4f);
}

struct EventCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    double dt;
    int frames;
    std::vector<std::string> expected;
};

class AnimatorEvents : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimatorEvents, EachEventFiresOncePerPass) {
    animator->controller = makeController();
    frames(1);
    animator->setTrigger(kJump);
    frames(1, 0.0);  // enter the jump without time passing
    frames(GetParam().frames, GetParam().dt);
    EXPECT_EQ(log->calls, GetParam().expected);
}

// An event fires when its time lies within the step just made, the end included: a step from 0 to
// 0.25 fires Lift. Steps of 0.3333 reach 0.3333, 0.6666 and 0.9999, so Lift falls in the first and
// Land in the third. The 60 small steps run to 1.2 s, past the return to Run, and still fire each
// event once.
INSTANTIATE_TEST_SUITE_P(
    Steps, AnimatorEvents,
    ::testing::Values(EventCase{"SmallSteps", 0.02, 60, {"Lift", "Land"}},
                      // One frame from 0 to 0.3 passes Lift, the next from 0.3 to 0.6 nothing.
                      EventCase{"BigStepsSkippingOverEventTimes", 0.3, 2, {"Lift"}},
                      EventCase{"ThirdOfASecondSteps", 0.3333, 3, {"Lift", "Land"}},
                      EventCase{"StepLandingExactlyOnTheTime", 0.25, 1, {"Lift"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOnEveryLoop) {
    animator->controller = makeController(true);
    frames(1);
    animator->setTrigger(kJump);
    frames(1, 0.0);
    frames(150);  // three loops of 1 s
    EXPECT_EQ(log->calls.size(), 6u);
    // Even when one update spans whole loops.
    log->calls.clear();
    animator->speed = 10.0f;
    frames(1, 0.25);  // 2.5 s of clip time: 2 or 3 passes of each
    // From 3 s to 5.5 s the clip passes Lift at 3.25, 4.25 and 5.25, and Land at 3.75 and 4.75.
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "Lift"), 3);
    EXPECT_EQ(std::count(log->calls.begin(), log->calls.end(), "Land"), 2);
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimePoseAndEvents) {
    animator->controller = makeController();
    animator->setTrigger(kJump);
    frames(10);  // 0.18 s in
    Vec3 pose = body->localPosition();
    float t = animator->stateTime();
    animator->speed = 0.0f;
    frames(100);
    // Compared exactly, since a step of zero must add nothing, not even a rounding error.
    EXPECT_EQ(animator->stateTime(), t);
    EXPECT_EQ(body->localPosition(), pose);
    EXPECT_TRUE(log->calls.empty());
    animator->speed = 2.0f;
    frames(2);
    EXPECT_NEAR(animator->stateTime(), t + 0.08f, 1e-4f);
    // 0.18 + 2 * 0.02 * 2 = 0.26 s, just past Lift at 0.25.
    EXPECT_THAT(log->calls, ElementsAre("Lift"));
}

TEST_F(AnimatorTest, AStateOfItsOwnPaceIgnoresTheAnimatorsSpeedButNotTheTimeScale) {
    auto c = makeController();
    // Marks a state by its index; its clip then advances with the engine's scaled time and leaves
    // out the animator's speed.
    c->setOwnPace(c->findState("Jump"));
    c->setOwnPace(99);  // no such state: ignored
    animator->controller = c;
    animator->speed = 0.25f;
    frames(5);  // Run at a quarter speed: 0.025 s of clip
    EXPECT_NEAR(animator->stateTime(), 0.025f, 1e-4f);
    animator->setTrigger(kJump);
    frames(1);
    frames(10);  // the leap at its own pace: 0.2 s, whatever the speed, even 0
    EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-4f);
    animator->speed = 0.0f;
    frames(10);
    EXPECT_NEAR(animator->stateTime(), 0.4f, 1e-4f);
    // On the way to 0.4 s, Lift at 0.25 is passed once and Land at 0.75 is not yet reached.
    EXPECT_THAT(log->calls, ElementsAre("Lift"));
    engine.setTimeScale(0.0f);
    frames(10);
    EXPECT_NEAR(animator->stateTime(), 0.4f, 1e-4f) << "a pause still holds it";
}

TEST_F(AnimatorTest, PausedTimeAlsoFreezesIt) {
    animator->controller = makeController();
    frames(5);
    float t = animator->stateTime();
    engine.setTimeScale(0.0f);
    frames(20);
    EXPECT_EQ(animator->stateTime(), t);
}

struct ConditionCase {
    ConditionMode mode;
    // One threshold serves both the float and the integer condition.
    float threshold;
    float speed;
    int idle;
    bool taken;
};

class AnimatorConditions : public AnimatorTest,
                           public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, FloatAndIntegerComparisons) {
    auto c = makeController();
    const ConditionCase& k = GetParam();
    auto stand = std::make_shared<AnimationClip>("Stand", 1.0f);
    c->addState("Stand", stand);
    // Both conditions must hold for the transition to be taken.
    c->addTransition("Run", "Stand")
        .when("Speed", k.mode, k.threshold)
        .when("Idle", k.mode, k.threshold);
    animator->controller = c;
    animator->setFloat(kSpeed, k.speed);
    animator->setInteger(kIdle, k.idle);
    frames(1);
    EXPECT_EQ(animator->currentStateName(), k.taken ? "Stand" : "Run");
}

// Each mode has a row where both comparisons hold and one where a single one fails. Greater and
// Less are strict: a value equal to the threshold 2 does not pass.
INSTANTIATE_TEST_SUITE_P(Modes, AnimatorConditions,
                         ::testing::Values(ConditionCase{ConditionMode::Greater, 2, 3, 3, true},
                                           ConditionCase{ConditionMode::Greater, 2, 2, 3, false},
                                           ConditionCase{ConditionMode::Less, 2, 1, 1, true},
                                           ConditionCase{ConditionMode::Less, 2, 1, 2, false},
                                           ConditionCase{ConditionMode::Equals, 2, 2, 2, true},
                                           ConditionCase{ConditionMode::Equals, 2, 2, 1, false},
                                           ConditionCase{ConditionMode::NotEqual, 2, 1, 3, true},
                                           ConditionCase{ConditionMode::NotEqual, 2, 1, 2, false}));

TEST_F(AnimatorTest, UnknownIdsAreIgnoredAndReadAsZero) {
    animator->controller = makeController();
    const int unknown = Animator::stringToHash("Gallop");
    animator->setFloat(unknown, 3.0f);
    animator->setTrigger(unknown);
    // Setting an id the controller does not have must not create a parameter.
    EXPECT_EQ(animator->getFloat(unknown), 0.0f);
    // The wrong kind is ignored too.
    animator->setInteger(kSpeed, 7);
    EXPECT_EQ(animator->getFloat(kSpeed), 1.0f);  // its default
    // Reading with the wrong kind gives 0, not the float's value 1 converted.
    EXPECT_EQ(animator->getInteger(kSpeed), 0);
    animator->setInteger(kIdle, 4);
    EXPECT_EQ(animator->getInteger(kIdle), 4);
}

// No tick has run when the trigger is set, so the value has to be stored at once and must survive
// the animator's first update.
TEST_F(AnimatorTest, ParametersSetBeforeTheFirstFrameCount) {
    animator->controller = makeController();
    animator->setTrigger(kJump);  // e.g. from another component's start()
    frames(1);
    EXPECT_EQ(animator->currentStateName(), "Jump");
}

TEST_F(AnimatorTest, ACrossfadeBlendsFromTheHeldPose) {
    auto c = makeController();
    auto high = std::make_shared<AnimationClip>("High", 1.0f);
    // A single key holds the pose for the clip's whole length.
    high->addPositionKey("Body", 0, {0, 4, 0});
    c->addState("High", high);
    c->addTransition("Run", "High").when("Speed", ConditionMode::Greater, 5).crossfade(0.2f);
    animator->controller = c;
    frames(1);
    Vec3 held = body->localPosition();
    animator->setFloat(kSpeed, 6);
    frames(1);
    EXPECT_TRUE(animator->isInTransition());
    // Run has stopped advancing: z stays at the 0.02 of the first frame instead of going on to
    // 0.04.
    EXPECT_EQ(body->localPosition(), held);  // weight 0 at the start
    frames(5);                               // 0.1 s of 0.2
    // Half the weight between the held y = 0 and High's y = 4.
    EXPECT_NEAR(body->localPosition().y, 2.0f, 1e-3f);
    // 11 frames after the entry make 0.22 s, past the 0.2 s of the crossfade, so the weight is
    // full and the pose exact.
    frames(6);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(body->localPosition(), Vec3(0, 4, 0));
}

TEST_F(AnimatorTest, AnEventHandlerMayReplaceTheController) {
    // Swaps in another controller and touches a parameter, which rebinds at
    // once and drops the controller whose clip is sending the event.
    struct Swapper final : Component {
        HR_COMPONENT(Swapper)
    public:
        static void describe(TypeBuilder<Swapper>& t) { t.handler("Lift", &Swapper::lift); }
        std::shared_ptr<const AnimatorController> next;
        void lift() {
            auto* a = getComponent<Animator>();
            a->controller = next;
            a->setFloat(kSpeed, 2.0f);
        }
    };
    auto* swapper = horse.addComponent<Swapper>();
    swapper->next = makeController();
    // The test keeps no pointer to this controller, so once the handler swaps it, its clip lives
    // on just as long as the animator holds it.
    animator->controller = makeController();
    animator->setTrigger(kJump);
    frames(20);
    EXPECT_THAT(log->calls, ElementsAre("Lift"));
    EXPECT_EQ(animator->controller, swapper->next);
    EXPECT_EQ(animator->currentStateName(), "Run");  // the new one's default state
    // The value set in the handler went to the new controller's parameter, whose default is 1.
    EXPECT_EQ(animator->getFloat(kSpeed), 2.0f);
}

// --- Blends by a float parameter ----------------------------------------------

TEST(AnimatorBlendWeights, TheTwoEnclosingMotionsShareTheWeight) {
    // Weights come from the thresholds alone, so the clips can be null.
    const std::vector<BlendMotion> motions{{nullptr, 0.0f}, {nullptr, 0.2f}, {nullptr, 1.0f}};
    struct Case {
        float value;
        std::vector<float> weights;
    };
    // Between two thresholds the weight is shared linearly: 0.8 lies (0.8 - 0.2) / (1 - 0.2) =
    // 0.75 of the way to the last motion. Values outside the range go wholly to the nearest end,
    // NaN to the first motion.
    const Case cases[] = {{-1.0f, {1, 0, 0}}, {0.0f, {1, 0, 0}},         {0.1f, {0.5f, 0.5f, 0}},
                          {0.2f, {0, 1, 0}},  {0.8f, {0, 0.25f, 0.75f}}, {1.0f, {0, 0, 1}},
                          {7.0f, {0, 0, 1}},  {std::nanf(""), {1, 0, 0}}};
    // Reused for every case, so blendWeights has to overwrite what the last call left.
    std::vector<float> w;
    for (const Case& c : cases) {
        blendWeights(motions, c.value, w);
        ASSERT_EQ(w.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << c.value;
    }
}

class AnimatorBlendTest : public AnimatorTest {
protected:
    // Two cycles that start alike: Short (1 s) raises Body from 0 to 1, Long
    // (3 s) from 0 to 3; only Short moves the Tail.
    AnimatorBlendTest() {
        tail = &engine.createObject("Tail", &horse);
        auto shortCycle = std::make_shared<AnimationClip>("Short", 1.0f);
        shortCycle->addPositionKey("Body", 0, {0, 0, 0}).addPositionKey("Body", 1, {0, 1, 0});
        shortCycle->addPositionKey("Tail", 0, {0, 0, 0}).addPositionKey("Tail", 1, {0, 0, 1});
        // Placed on a motion of the blend so that a test can show it is not sent.
        shortCycle->addEvent(0.5f, "Lift");
        auto longCycle = std::make_shared<AnimationClip>("Long", 3.0f);
        longCycle->addPositionKey("Body", 0, {0, 0, 0}).addPositionKey("Body", 3, {0, 3, 0});
        auto c = std::make_shared<AnimatorController>();
        c->addFloat("Speed");
        // The thresholds set the mix, not the order of listing: 0 plays Short alone, 1 Long alone.
        c->addBlendState("Gaits", "Speed", {{longCycle, 1.0f}, {shortCycle, 0.0f}});
        animator->controller = c;
    }
    GameObject* tail = nullptr;
};

TEST_F(AnimatorBlendTest, MotionsShareOnePhaseAndTheMixLastsTheirWeightedLength) {
    // Equal weights give a cycle of 0.5 * 1 + 0.5 * 3 = 2 s.
    animator->setFloat(kSpeed, 0.5f);  // 2 s a cycle
    frames(50);                        // 1 s: half way
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f);
    // At phase 0.5 Short is at 0.5 s with y = 0.5 and Long at 1.5 s with y = 1.5, so the mix is 1.
    EXPECT_NEAR(body->localPosition().y, 0.5f * 0.5f + 0.5f * 1.5f, 1e-3f);
    // Not scaled down by Short's weight of 0.5: Long has no key for Tail and takes no share.
    EXPECT_NEAR(tail->localPosition().z, 0.5f, 1e-3f) << "the only motion that names it";
    animator->setFloat(kSpeed, 1.0f);  // Long alone: 3 s a cycle, the phase carries on
    frames(78);                        // 1.56 s more: a half cycle and 0.02
    // 0.5 + 1.56 / 3 = 1.02. Finished passes stay in the count, while the pose uses the fraction:
    // 0.02 * 3 s = 0.06 s into Long.
    EXPECT_NEAR(animator->normalizedTime(), 1.02f, 1e-3f);
    EXPECT_NEAR(body->localPosition().y, 0.06f, 1e-3f) << "the next pass has begun";
    EXPECT_TRUE(log->calls.empty()) << "a blend's motions send no events";
}

TEST_F(AnimatorBlendTest, ABlendCrossfadesInAndOutLikeAnyState) {
    // The animator holds its controller as const, so a copy is made to add to it.
    auto c = std::make_shared<AnimatorController>(*animator->controller);
    auto high = std::make_shared<AnimationClip>("High", 1.0f);
    high->addPositionKey("Body", 0, {0, 4, 0});
    c->addState("High", high);
    // Index 1 is High, added after Gaits.
    c->setDefaultState(1);
    c->addTransition("High", "Gaits").when("Speed", ConditionMode::Greater, 0.5f).crossfade(0.2f);
    animator->controller = c;
    frames(1);
    EXPECT_EQ(body->localPosition().y, 4.0f);
    animator->setFloat(kSpeed, 1.0f);
    frames(6);  // 0.1 s of 0.2 at Long's phase 0.02 / 3
    EXPECT_EQ(animator->currentStateName(), "Gaits");
    // The first of the 6 frames enters Gaits and the other 5 make 0.1 s, so the weight is 0.5.
    // Long at 0.1 s has y = 0.1, which gives 0.5 * 4 + 0.5 * 0.1 = 2.05.
    EXPECT_NEAR(body->localPosition().y, 2.0f + 0.5f * 0.1f, 2e-2f);
}

}  // namespace
}  // namespace hr
