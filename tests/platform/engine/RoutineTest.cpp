// Timed routines: when each kind of wait resumes, where in the frame, and how
// a routine ends. A routine that ends must have its frame destroyed, or the
// requests its locals own would live on; a local that flags its own
// destruction shows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Probe.h"

namespace hr {
namespace {

using test::Journal;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A quarter is exact in binary, so frame times add up without rounding and one second is exactly
// four frames.
constexpr double kFrame = 0.25;

// The flag is set when the coroutine frame goes, whether the body ran to its end or was dropped at
// a wait. The flag must outlive the routine.
struct Guard {
    bool* gone;
    explicit Guard(bool* flag) : gone(flag) {}
    ~Guard() { *gone = true; }
};

// The wait is taken by value, so it is copied into the coroutine frame and outlives the temporary
// passed in. The probe is a reference and must outlive the routine.
template <class Wait>
Routine waitThen(Probe& p, Wait wait) {
    p.note("begin");
    co_await wait;
    p.note("resumed");
}

// At normal speed it notes .1 in the first frame and .2 in the second, then waits 100 seconds.
// That last wait keeps it alive for the rest of a test, so its guard fires only if something ends
// it.
Routine guarded(Probe& p, bool* gone, std::string name) {
    Guard g(gone);
    co_await WaitForSeconds{0.25f};
    p.note(name + ".1");
    co_await WaitForSeconds{0.25f};
    p.note(name + ".2");
    co_await WaitForSeconds{100.0f};
    p.note(name + ".3");
}

// Notes 3 as soon as it is started, then 2, 1 and go after one, two and three seconds.
Routine countdown(Probe& p) {
    for (int n = 3; n > 0; --n) {
        p.note(std::to_string(n));
        co_await WaitForSeconds{1.0f};
    }
    p.note("go");
}

class Routines : public ::testing::Test {
protected:
    // Adding the component already journals awake and onEnable, so tests that compare the whole
    // journal either clear it first or list those two.
    Probe& make(const std::string& label, GameObject* parent = nullptr) {
        return *engine.createObject(label, parent).addComponent<Probe>(j, label);
    }
    // Ticks until `event` is in the journal; the frame it appeared in, or 0.
    unsigned long long frameOf(const std::string& event, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.tick(kFrame);
            for (const auto& e : j.events)
                if (e == event)
                    return engine.time().frameCount;
        }
        return 0;
    }

    Engine engine;
    Journal j;
};

TEST_F(Routines, StartingRunsTheRoutineToItsFirstWait) {
    Probe& p = make("p");
    j.clear();
    // No tick follows, so "begin" can only have been written inside startCoroutine itself.
    RoutineId id = p.startCoroutine(waitThen(p, NextFrame{}));
    EXPECT_NE(id, 0u);
    EXPECT_THAT(j.events, ElementsAre("p.begin"));
    EXPECT_EQ(engine.routines().count(), 1u);
}

TEST(RoutineWaits, EachWaitResumesInItsFrame) {
    struct Case {
        const char* what;
        float scale;
        std::function<Routine(Probe&)> routine;
        unsigned long long frame;  // 0: never within 40 frames
    };
    // One second takes four frames of 0.25 at full speed and eight at half speed, where each adds
    // 0.125. At scale 0.001, forty frames add up to just 0.01 seconds, so the scaled wait never
    // ends within the loop, while real-time waits ignore the scale.
    const Case cases[] = {
        {"scaled second", 1.0f, [](Probe& p) { return waitThen(p, WaitForSeconds{1.0f}); }, 4},
        {"scaled second at half speed", 0.5f,
         [](Probe& p) { return waitThen(p, WaitForSeconds{1.0f}); }, 8},
        {"scaled second while paused", 0.001f,
         [](Probe& p) { return waitThen(p, WaitForSeconds{1.0f}); }, 0},
        {"scaled second with time stopped", 0.0f,
         [](Probe& p) { return waitThen(p, WaitForSeconds{1.0f}); }, 0},
        {"real second with time stopped", 0.0f,
         [](Probe& p) { return waitThen(p, WaitForSecondsRealtime{1.0f}); }, 4},
        {"real second while paused", 0.001f,
         [](Probe& p) { return waitThen(p, WaitForSecondsRealtime{1.0f}); }, 4},
        {"zero seconds", 1.0f, [](Probe& p) { return waitThen(p, WaitForSeconds{0.0f}); }, 1},
        {"next frame", 0.0f, [](Probe& p) { return waitThen(p, NextFrame{}); }, 1},
        {"end of frame", 0.0f, [](Probe& p) { return waitThen(p, WaitForEndOfFrame{}); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case starts the frame count over, so the expected frames can be
        // compared directly.
        Engine e;
        Journal journal;
        Probe& p = *e.createObject("p").addComponent<Probe>(journal, "p");
        e.setTimeScale(c.scale);
        p.startCoroutine(c.routine(p));
        unsigned long long at = 0;
        // Stops at the first frame that resumes; if none does, the value stays 0, which is how the
        // table writes "never".
        for (int i = 0; i < 40 && at == 0; ++i) {
            e.tick(kFrame);
            if (!journal.only("resumed").empty())
                at = e.time().frameCount;
        }
        EXPECT_EQ(at, c.frame);
    }
}

TEST_F(Routines, ChainedWaitsCountFromTheMomentOfEachWait) {
    Probe& p = make("p");
    p.startCoroutine(countdown(p));
    std::vector<unsigned long long> frames;
    for (int i = 0; i < 16; ++i) {
        // Clearing before each tick ties a mark to the frame that wrote it. The "3" was noted
        // before the first tick and is not looked for.
        j.clear();
        engine.tick(kFrame);
        if (!j.only("2").empty() || !j.only("1").empty() || !j.only("go").empty())
            frames.push_back(engine.time().frameCount);
    }
    // Each second counts from the frame in which the one before it ended: 4, 4 + 4, 8 + 4. The
    // four frames left over show that nothing follows "go".
    EXPECT_THAT(frames, ElementsAre(4u, 8u, 12u));
    EXPECT_EQ(engine.routines().count(), 0u);
}

// Update, then delayed calls, then routines; end-of-frame routines after
// those and before anything destroyed in the frame goes; next-frame routines
// in the next frame's routine phase.
TEST_F(Routines, WaitsFitTheFrameOrder) {
    Probe& p = make("p");
    Probe& doomed = make("doomed");
    // Gets start() out of the way, so the frame under test holds updates and no first-frame
    // callbacks.
    engine.tick(kFrame);
    p.invoke("ping", 0.25f);
    p.startCoroutine(waitThen(p, WaitForSeconds{0.25f}));
    // Without once, the update of the next frame would destroy the object again and start a second
    // routine.
    p.whenUpdate = test::once([&] {
        engine.destroy(doomed.gameObject());
        // The probe is passed as a parameter, not captured. Captures live in the closure, which is
        // gone at the end of this statement, while parameters are kept in the coroutine frame.
        p.startCoroutine([](Probe& q) -> Routine {
            co_await WaitForEndOfFrame{};
            q.note("endOfFrame");
            co_await NextFrame{};
            q.note("nextFrame");
        }(p));
    });
    j.clear();
    engine.tick(kFrame);
    // The delayed call and the first routine both come due after one frame of 0.25. The routine
    // begun in update resumes at the end of the same frame, while the doomed object is still
    // there.
    EXPECT_THAT(j.events, ElementsAre("p.update", "doomed.update", "p.ping", "p.resumed",
                                      "p.endOfFrame", "doomed.onDisable", "doomed.onDestroy"));
    j.clear();
    engine.tick(kFrame);
    EXPECT_THAT(j.events, ElementsAre("p.update", "p.nextFrame"));
}

class FakeOperation : public AsyncOperation {
public:
    bool isDone() const override { return done; }
    bool done = false;
};

TEST_F(Routines, WaitForAnOperationResumesInTheFrameAfterItIsDone) {
    Probe& p = make("p");
    auto op = std::make_shared<FakeOperation>();
    p.startCoroutine(waitThen(p, WaitFor{op}));
    for (int i = 0; i < 5; ++i) engine.tick(kFrame);
    EXPECT_THAT(j.only("resumed"), IsEmpty());
    // Set between frames, so the next tick is the first that can see it.
    op->done = true;
    engine.tick(kFrame);
    EXPECT_THAT(j.only("resumed"), ElementsAre("p.resumed"));
    // The routine holds the operation no longer than it waits for it.
    EXPECT_EQ(op.use_count(), 1);
}

TEST_F(Routines, DeactivatingEndsTheRoutinesOnTheObjectAndBelowIt) {
    GameObject& parent = engine.createObject("Parent");
    Probe& top = *parent.addComponent<Probe>(j, "top");
    Probe& below = make("below", &parent);
    Probe& beside = make("beside");
    bool topGone = false, belowGone = false, besideGone = false;
    top.startCoroutine(guarded(top, &topGone, "top"));
    below.startCoroutine(guarded(below, &belowGone, "below"));
    beside.startCoroutine(guarded(beside, &besideGone, "beside"));
    // Takes all three past their first wait, so each is suspended at its second when the parent
    // goes inactive.
    engine.tick(kFrame);

    parent.setActive(false);
    // The flags are checked before another tick: the frames are destroyed inside setActive, for
    // the child object as well.
    EXPECT_TRUE(topGone);
    EXPECT_TRUE(belowGone);
    EXPECT_FALSE(besideGone);
    parent.setActive(true);
    for (int i = 0; i < 4; ++i) engine.tick(kFrame);
    // Activating the parent again does not bring its routines back. The doubled name is the
    // probe's label followed by the routine's own name, and the one routine left is in its long
    // wait.
    EXPECT_THAT(j.only(".2"), ElementsAre("beside.beside.2"));
    EXPECT_EQ(engine.routines().count(), 1u);
}

TEST_F(Routines, DestroyingEndsTheRoutinesAtTheEndOfTheFrame) {
    Probe& p = make("p");
    bool gone = false;
    p.startCoroutine(guarded(p, &gone, "r"));
    // Destroying is put off to the end of the next tick, so the guard has not fired yet.
    engine.destroy(p.gameObject());
    EXPECT_FALSE(gone);
    // Due this frame: it still resumes before the object goes.
    engine.tick(kFrame);
    EXPECT_TRUE(gone);
    EXPECT_THAT(j.only(".1"), ElementsAre("p.r.1"));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    Probe& p = make("p");
    bool gone = false;
    p.startCoroutine([](Probe& q, bool* flag) -> Routine {
        Guard g(flag);
        co_await WaitForSeconds{0.25f};
        // A running coroutine cannot have its frame destroyed under it, so the code after this
        // line still runs. The routine ends when it reaches its next wait, within the same tick.
        q.gameObject().setActive(false);
        q.note("went on");
        co_await NextFrame{};
        q.note("never");
    }(p, &gone));
    engine.tick(kFrame);
    EXPECT_TRUE(gone);
    EXPECT_THAT(j.events, ElementsAre("p.awake", "p.onEnable", "p.start", "p.update", "p.onDisable",
                                      "p.went on"));
    // Being active again must not resume what has ended, even after several frames.
    p.gameObject().setActive(true);
    for (int i = 0; i < 3; ++i) engine.tick(kFrame);
    EXPECT_THAT(j.only("never"), IsEmpty());
}

TEST_F(Routines, StoppingOneRoutineLeavesTheOthers) {
    Probe& p = make("p");
    bool firstGone = false, secondGone = false;
    RoutineId first = p.startCoroutine(guarded(p, &firstGone, "first"));
    RoutineId second = p.startCoroutine(guarded(p, &secondGone, "second"));
    ASSERT_NE(first, second);
    // Takes effect at once for a suspended routine; its guard has fired before the next tick.
    p.stopCoroutine(first);
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    engine.tick(kFrame);
    EXPECT_THAT(j.only(".1"), ElementsAre("p.second.1"));
    p.stopCoroutine(first);  // stopping twice is harmless
    p.stopAllCoroutines();
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, RoutineMayStopItselfWhileRunning) {
    Probe& p = make("p");
    bool gone = false;
    // The id is known only once startCoroutine returns, and by then the body has run to its first
    // wait. A shared slot lets the routine read the id when it resumes a frame later.
    auto id = std::make_shared<RoutineId>(0);
    *id = p.startCoroutine([](Probe& q, bool* flag, std::shared_ptr<RoutineId> self) -> Routine {
        Guard g(flag);
        co_await NextFrame{};
        // As with deactivating, the stop waits for the next co_await, so the note after it is
        // still written.
        q.stopCoroutine(*self);
        q.note("stopped myself");
        co_await NextFrame{};
        q.note("never");
    }(p, &gone, id));
    engine.tick(kFrame);
    EXPECT_TRUE(gone);
    engine.tick(kFrame);
    EXPECT_THAT(j.only("myself"), ElementsAre("p.stopped myself"));
    EXPECT_THAT(j.only("never"), IsEmpty());
}

TEST_F(Routines, RoutineOnAnInactiveObjectNeverRuns) {
    Probe& p = make("p");
    p.gameObject().setActive(false);
    // The id 0 means no routine was started. The missing "begin" shows that calling the coroutine
    // does not run its body; startCoroutine does, and here it declines.
    EXPECT_EQ(p.startCoroutine(waitThen(p, NextFrame{})), 0u);
    EXPECT_THAT(j.only("begin"), IsEmpty());
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST(RoutineOwnership, EngineGoingAwayEndsTheRoutinesItStillHolds) {
    Journal j;
    bool gone = false;
    {
        // The inner block ends the engine while the journal and the flag still exist, since both
        // may be written to as it goes.
        Engine engine;
        Probe& p = *engine.createObject("p").addComponent<Probe>(j, "p");
        p.startCoroutine(guarded(p, &gone, "r"));
        // One tick leaves the routine in its second wait, so it cannot have finished by itself
        // before the engine goes.
        engine.tick(kFrame);
        ASSERT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace hr
