// The clock, the fixed physics steps and the delayed and repeated calls. Frame
// lengths here are powers of two (0.25 s) wherever a test counts frames, so
// the sums are exact and no test hangs on a rounding edge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Probe.h"

namespace hr {
namespace {

using test::CountingStepper;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Time, ScaleDrivesTheGameClockAndLeavesTheRealOneAlone) {
    // The scales are a full stop, a near stop and normal speed; each gets a fresh engine so that
    // the sums start at zero.
    for (float scale : {0.0f, 0.001f, 1.0f}) {
        SCOPED_TRACE(scale);
        Engine engine;
        engine.setTimeScale(scale);
        engine.tick(0.25);
        engine.tick(0.25);
        const Time& t = engine.time();
        EXPECT_FLOAT_EQ(t.deltaTime, 0.25f * scale);
        EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.25f);
        // Multiplying by 0.25 and adding two equal frames lose no digits, so the sum can be held
        // to the tight double comparison even at scale 0.001.
        EXPECT_DOUBLE_EQ(t.time, 2.0 * double(0.25f * scale));
        EXPECT_DOUBLE_EQ(t.timeSinceLevelLoad, t.time);
        EXPECT_DOUBLE_EQ(t.realtimeSinceStartup, 0.5);
        EXPECT_EQ(t.frameCount, 2u);
        EXPECT_FLOAT_EQ(engine.timeScale(), scale);
    }
}

TEST(Time, NegativeScaleStopsTimeInsteadOfRunningItBackwards) {
    Engine engine;
    engine.setTimeScale(-2.0f);
    engine.tick(0.25);
    // The negative scale is stored as zero, so reading it back gives 0 and not -2.
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_EQ(engine.time().time, 0.0);
}

TEST(Time, RealFrameLengthIsClampedToAThirdOfASecond) {
    struct Case {
        double real;
        float expected;
    };
    // The cases lie below the limit, on it, just above it, far above it and below zero; a negative
    // frame counts as no time at all.
    for (const Case& c : {Case{0.2, 0.2f}, Case{1.0 / 3.0, 1.0f / 3.0f}, Case{1.0, 1.0f / 3.0f},
                          Case{3600.0, 1.0f / 3.0f}, Case{-0.5, 0.0f}}) {
        SCOPED_TRACE(c.real);
        Engine engine;
        // Half speed shows that the clamp comes before the scale: a 1 s frame gives 1/3 unscaled
        // and 1/6 scaled. Scaling first would give 0.5, clamped to 1/3.
        engine.setTimeScale(0.5f);
        engine.tick(c.real);
        EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, c.expected);
        EXPECT_FLOAT_EQ(engine.time().deltaTime, c.expected * 0.5f);
        // The real clock adds up the clamped length, so a frame of 3600 s moves it by a third of a
        // second. The tolerance covers the float in the table, which is not exactly the double
        // 1/3.
        EXPECT_NEAR(engine.time().realtimeSinceStartup, c.expected, 1e-7);
    }
}

TEST(Time, FixedStepsFollowScaledTime) {
    struct Case {
        const char* what;
        double frame;
        float scale;
        int frames;
        int steps;
    };
    // With a step of 0.02 s, the clamped 5 s frame holds 16 whole steps (0.32 of 0.333 s). The
    // near stop gives 2500 * 0.02 * 0.001 = 0.05 s, so two steps with 0.01 s left over, which
    // shows that tiny frames are saved up until a step is due.
    const Case cases[] = {
        {"one step a frame", 0.02, 1.0f, 10, 10}, {"stopped", 0.02, 0.0f, 50, 0},
        {"half speed", 0.02, 0.5f, 10, 5},        {"long frames catch up", 0.1, 1.0f, 3, 15},
        {"clamped frame", 5.0, 1.0f, 1, 16},      {"paused by the game", 0.02, 0.001f, 2500, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        Journal j;
        CountingStepper stepper;
        engine.setPhysics(&stepper);
        engine.setTimeScale(c.scale);
        Probe* p = engine.createObject("Body").addComponent<Probe>(j, "body");
        int fixedUpdates = 0;
        // The counter is captured by reference and dies before the engine does, so the engine must
        // not tick again after the checks below.
        p->whenFixedUpdate = [&] {
            ++fixedUpdates;
        };
        for (int i = 0; i < c.frames; ++i) engine.tick(c.frame);
        EXPECT_EQ(stepper.steps, c.steps);
        // Components and physics must agree: one fixedUpdate for each step of the world, even when
        // a long frame makes five of them.
        EXPECT_EQ(fixedUpdates, c.steps);
        // lastDt means something only once a step has run, and the stopped case has none. The step
        // length stays 0.02 whatever the frame or the scale.
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(stepper.lastDt, 0.02f);
        }
    }
}

TEST(Time, EachStepCallsTheComponentsBeforeTheWorldAndAllStepsComeBeforeUpdate) {
    Engine engine;
    Journal j;
    CountingStepper stepper(&j);
    engine.setPhysics(&stepper);
    engine.createObject("Body").addComponent<Probe>(j, "body")->recordFixedUpdate = true;
    // One frame of 0.04 s holds two steps, enough to see that fixedUpdate and the physics step
    // alternate instead of being grouped.
    engine.tick(0.04);
    EXPECT_THAT(j.events,
                ElementsAre("body.awake", "body.onEnable", "body.start", "body.fixedUpdate",
                            "physics.step", "body.fixedUpdate", "physics.step", "body.update"));
}

// --- Delayed and repeated calls ------------------------------------------

class Invokes : public ::testing::Test {
protected:
    // The label names both the object and the probe, and the probe puts it in front of its events,
    // so a call shows up as "p.ping".
    Probe& make(const std::string& label) {
        return *engine.createObject(label).addComponent<Probe>(j, label);
    }
    // The calls made in each of `frames` frames of 0.25 s.
    std::vector<std::vector<std::string>> run(int frames) {
        std::vector<std::vector<std::string>> out;
        for (int i = 0; i < frames; ++i) {
            // Cleared before every tick so that each entry holds the calls of one frame only.
            // Events such as awake and update are filtered out below.
            j.clear();
            engine.tick(0.25);
            std::vector<std::string> calls;
            for (const auto& e : j.events)
                if (e.ends_with(".ping") || e.ends_with(".pong"))
                    calls.push_back(e);
            out.push_back(calls);
        }
        return out;
    }
    using Calls = std::vector<std::string>;

    Engine engine;
    Journal j;
};

TEST_F(Invokes, DelayedCallRunsOnceWhenItsScaledTimeHasPassed) {
    Probe& p = make("p");
    // Due at 0.5 s, which the second frame of 0.25 s reaches exactly; a call due at the current
    // time runs in that frame.
    p.invoke("ping", 0.5f);
    EXPECT_TRUE(p.isInvoking("ping"));
    EXPECT_FALSE(p.isInvoking("pong"));
    EXPECT_THAT(run(4), ElementsAre(IsEmpty(), Calls{"p.ping"}, IsEmpty(), IsEmpty()));
    EXPECT_FALSE(p.isInvoking("ping"));
    EXPECT_EQ(engine.invokes().pending(), 0u);
}

TEST_F(Invokes, RepeatedCallKeepsItsPeriodUntilCancelled) {
    Probe& p = make("p");
    // The first number is the wait and the second the period: calls fall at 0.5, 0.75 and 1.0 s,
    // in frames two to four.
    p.invokeRepeating("ping", 0.5f, 0.25f);
    EXPECT_THAT(run(4), ElementsAre(IsEmpty(), Calls{"p.ping"}, Calls{"p.ping"}, Calls{"p.ping"}));
    p.cancelInvoke("ping");
    EXPECT_THAT(run(2), ElementsAre(IsEmpty(), IsEmpty()));
}

TEST_F(Invokes, RepeatedCallMayCancelItselfFromItsHandler) {
    Probe& p = make("p");
    int calls = 0;
    // The cancel arrives while the repeating call is being run, so putting it back in the queue
    // must respect it; otherwise five frames would give five calls.
    p.whenPing = [&] {
        if (++calls == 2)
            p.cancelInvoke("ping");
    };
    p.invokeRepeating("ping", 0.25f, 0.25f);
    run(5);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(p.isInvoking("ping"));
}

TEST_F(Invokes, ScaledTimeDelaysThemAndAStoppedClockHoldsThem) {
    Probe& p = make("p");
    p.invoke("ping", 0.25f);
    engine.setTimeScale(0.0f);
    // Eight stopped frames add no game time, so the call stays due at 0.25 s. At half speed each
    // frame then adds 0.125 s, and the second one reaches it.
    EXPECT_THAT(run(8), ::testing::Each(IsEmpty()));
    engine.setTimeScale(0.5f);
    EXPECT_THAT(run(2), ElementsAre(IsEmpty(), Calls{"p.ping"}));
}

TEST_F(Invokes, CancelByNameLeavesTheOtherCallsAndOtherOwners) {
    Probe& a = make("a");
    Probe& b = make("b");
    a.invoke("ping", 0.25f);
    a.invoke("ping", 0.5f);
    a.invoke("pong", 0.25f);
    b.invoke("ping", 0.25f);
    // Takes away both of a's pings, the one at 0.5 s as well, which is why the second frame below
    // is empty. The pong of a and the ping of b are untouched.
    a.cancelInvoke("ping");
    EXPECT_FALSE(a.isInvoking("ping"));
    EXPECT_TRUE(b.isInvoking("ping"));
    EXPECT_THAT(run(2), ElementsAre(Calls{"a.pong", "b.ping"}, IsEmpty()));
    b.invoke("ping", 0.25f);
    b.invoke("pong", 0.25f);
    // Without a name it drops whatever this owner has waiting, here both calls.
    b.cancelInvoke();
    EXPECT_THAT(run(1), ElementsAre(IsEmpty()));
}

TEST_F(Invokes, CallsDueAtTheSameTimeRunInTheOrderTheyWereMade) {
    Probe& a = make("a");
    Probe& b = make("b");
    // Made in this order, all due at 0.5 s; a later-made call due earlier goes first.
    b.invoke("pong", 0.5f);
    a.invoke("ping", 0.5f);
    b.invoke("ping", 0.5f);
    a.invoke("pong", 0.5f);
    // Its first call, at 0.25 s, runs alone in frame one. Its second is due at 0.5 s like the
    // other four, yet must come after them, as it counts as made later.
    a.invokeRepeating("ping", 0.25f, 0.25f);
    EXPECT_THAT(run(2), ElementsAre(Calls{"a.ping"},
                                    Calls{"b.pong", "a.ping", "b.ping", "a.pong", "a.ping"}));
}

TEST_F(Invokes, CallMadeByAHandlerWithNoDelayWaitsForTheNextFrame) {
    Probe& p = make("p");
    p.whenPing = [&] {
        // The new call is already due when it is made, but it must not join the frame being worked
        // on; a handler that invokes itself with no delay would otherwise never let the frame end.
        p.invoke("pong", 0.0f);
    };
    p.invoke("ping", 0.25f);
    EXPECT_THAT(run(2), ElementsAre(Calls{"p.ping"}, Calls{"p.pong"}));
}

TEST_F(Invokes, CallsEndWithTheirOwnersDestruction) {
    Probe& doomed = make("doomed");
    Probe& other = make("other");
    doomed.invokeRepeating("ping", 0.25f, 0.25f);
    doomed.invoke("pong", 0.75f);
    other.invoke("ping", 0.75f);
    // Destroyed in the frame where its first call is due: that call still runs,
    // nothing after the end of the frame does.
    engine.destroy(doomed.gameObject());
    EXPECT_THAT(run(3), ElementsAre(Calls{"doomed.ping"}, IsEmpty(), Calls{"other.ping"}));
    // The repeat and the pong due at 0.75 s must have left the queue along with their owner, not
    // merely be skipped when their time comes.
    EXPECT_EQ(engine.invokes().pending(), 0u);
}

TEST_F(Invokes, CallOfAnUnknownHandlerDoesNothing) {
    Probe& p = make("p");
    p.invoke("noSuchHandler", 0.25f);
    // The name is looked up without complaint when the call falls due, and the call leaves the
    // queue like any other, so nothing stays pending.
    EXPECT_THAT(run(1), ElementsAre(IsEmpty()));
    EXPECT_EQ(engine.invokes().pending(), 0u);
}

}  // namespace
}  // namespace hr
