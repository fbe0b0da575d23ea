// The order in which the engine calls components, from creation to the end of
// the application, and what a component can still reach after its object has
// gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Probe.h"

namespace hr {
namespace {

using test::EarlyProbe;
using test::Journal;
using test::LateProbe;
using test::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs small scenes through an engine while probes write each callback they receive into a journal
// as "label.callback". The journal is compared with the expected order and cleared between steps,
// so a comparison covers one step only. Lambdas hung on a probe make changes from inside a
// callback, which is where order matters most. One tick is a quarter of a second, so a call
// delayed by 0.5 falls due on the second tick.
constexpr double kFrame = 0.25;

TEST(Lifecycle, SceneComponentsAllWakeBeforeAnyStartAndUpdateByOrderThenCreation) {
    Engine engine;
    Journal j;
    engine.registerScene(0, "Scene", [&](Engine& e) {
        GameObject& a = e.createObject("A");
        a.addComponent<Probe>(j, "a1");
        a.addComponent<LateProbe>(j, "late");
        GameObject& b = e.createObject("B");
        b.addComponent<Probe>(j, "b1");
        b.addComponent<EarlyProbe>(j, "early");
        // Added to the first object after the second one was filled, which tells creation order of
        // components apart from order by object.
        a.addComponent<Probe>(j, "a2");
    });
    ASSERT_TRUE(engine.loadSceneNow(0));
    // Nothing is journalled until the builder is done; then each component gets awake and onEnable
    // as a pair, in creation order.
    EXPECT_THAT(j.events, ElementsAre("a1.awake", "a1.onEnable", "late.awake", "late.onEnable",
                                      "b1.awake", "b1.onEnable", "early.awake", "early.onEnable",
                                      "a2.awake", "a2.onEnable"));
    j.clear();
    engine.tick(kFrame);
    // Starts go by creation alone, so early.start comes fourth. Updates go by execution order
    // first, so early leads, late closes, and the three plain probes keep creation order between
    // them.
    EXPECT_THAT(j.events,
                ElementsAre("a1.start", "late.start", "b1.start", "early.start", "a2.start",
                            "early.update", "a1.update", "b1.update", "a2.update", "late.update"));
    j.clear();
    engine.tick(kFrame);
    EXPECT_THAT(j.only("start"), IsEmpty());
    EXPECT_EQ(j.only("update").size(), 5u);
}

// A builder adds a component and then fills in its fields; awake() must see them,
// whether the set-up is a scene or a copy of a template.
TEST(Lifecycle, AwakeSeesFieldsTheBuilderSetAfterAddComponent) {
    Engine engine;
    Journal j;
    Probe* inScene = nullptr;
    engine.registerScene(0, "Scene", [&](Engine& e) {
        // Inside a builder the component is still asleep when addComponent returns, which leaves
        // time to fill in its fields.
        inScene = e.createObject("Host").addComponent<Probe>(j, "scene");
        inScene->value = 7;
    });
    ASSERT_TRUE(engine.loadSceneNow(0));
    EXPECT_EQ(inScene->valueSeenByAwake, 7);

    Probe* inCopy = nullptr;
    // The builder returns the root of the copy. The probe sits on a child, so the delayed awake
    // has to reach the whole tree and not just the root.
    engine.instantiate([&](Engine& e) -> GameObject& {
        GameObject& root = e.createObject("Copy");
        GameObject& child = e.createObject("Child", &root);
        inCopy = child.addComponent<Probe>(j, "copy");
        inCopy->value = 9;
        return root;
    });
    EXPECT_EQ(inCopy->valueSeenByAwake, 9);

    // Outside a set-up, addComponent wakes the component at once.
    Probe* direct = engine.createObject("Direct").addComponent<Probe>(j, "direct");
    // Too late for awake, which has already run and seen the default 0.
    direct->value = 5;
    EXPECT_EQ(direct->valueSeenByAwake, 0);
}

TEST(Lifecycle, ComponentOnInactiveObjectIsCreatedAndStartedOnlyWhenTheObjectFirstBecomesActive) {
    Engine engine;
    Journal j;
    GameObject* parent = nullptr;
    engine.registerScene(0, "Scene", [&](Engine& e) {
        parent = &e.createObject("Parent");
        // Switched off before any component is added, so neither the parent's probe nor the
        // child's may wake when the scene is ready.
        parent->setActive(false);
        e.createObject("Child", parent).addComponent<Probe>(j, "child");
        parent->addComponent<Probe>(j, "parent");
    });
    ASSERT_TRUE(engine.loadSceneNow(0));
    for (int i = 0; i < 3; ++i) engine.tick(kFrame);
    EXPECT_THAT(j.events, IsEmpty());

    parent->setActive(true);
    // Waking goes down the tree, parent first, although the child's component was created first.
    EXPECT_THAT(j.events,
                ElementsAre("parent.awake", "parent.onEnable", "child.awake", "child.onEnable"));
    j.clear();
    engine.tick(kFrame);
    // Starting and updating go by creation order again, so here the child comes first.
    EXPECT_THAT(j.events,
                ElementsAre("child.start", "parent.start", "child.update", "parent.update"));

    // Going inactive and back is enable and disable only: awake and start ran once.
    j.clear();
    parent->setActive(false);
    parent->setActive(true);
    engine.tick(kFrame);
    // Both objects get their disable and enable callbacks at once inside setActive; the tick adds
    // only the updates.
    EXPECT_THAT(j.events, ElementsAre("parent.onDisable", "child.onDisable", "parent.onEnable",
                                      "child.onEnable", "child.update", "parent.update"));
}

TEST(Lifecycle, DisabledComponentWakesButStartsOnlyOnceEnabled) {
    Engine engine;
    Journal j;
    Probe* p = nullptr;
    engine.registerScene(0, "Scene", [&](Engine& e) {
        p = e.createObject("Host").addComponent<Probe>(j, "p");
        // Disabled while the builder still runs, so the component wakes in this state: awake
        // comes, onEnable and start do not.
        p->setEnabled(false);
    });
    ASSERT_TRUE(engine.loadSceneNow(0));
    engine.tick(kFrame);
    EXPECT_THAT(j.events, ElementsAre("p.awake"));
    p->setEnabled(true);
    engine.tick(kFrame);
    // onEnable comes from setEnabled itself; start waits for the next tick and still precedes the
    // first update.
    EXPECT_THAT(j.events, ElementsAre("p.awake", "p.onEnable", "p.start", "p.update"));
}

TEST(Lifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
    Engine engine;
    Journal j;
    Probe* spawner = engine.createObject("Spawner").addComponent<Probe>(j, "spawner");
    // Wrapped in once, or the second frame would spawn another object and spoil the expected list.
    spawner->whenUpdate =
        test::once([&] { engine.createObject("Spawned").addComponent<Probe>(j, "spawned"); });
    engine.tick(kFrame);
    // The new component wakes during the spawner's update but gets neither start nor update in
    // that frame.
    EXPECT_THAT(j.events, ElementsAre("spawner.awake", "spawner.onEnable", "spawner.start",
                                      "spawner.update", "spawned.awake", "spawned.onEnable"));
    j.clear();
    engine.tick(kFrame);
    EXPECT_THAT(j.events, ElementsAre("spawned.start", "spawner.update", "spawned.update"));
}

// The frame's loop sees changes an earlier callback made: a component disabled
// or deactivated is skipped, one enabled again runs, all in the same frame.
TEST(Lifecycle, ChangesMadeEarlierInTheFrameApplyToTheRestOfIt) {
    Engine engine;
    Journal j;
    // An early probe updates before the plain ones, so its changes are in place before their turn
    // comes.
    Probe* first = engine.createObject("First").addComponent<EarlyProbe>(j, "first");
    Probe* disabled = engine.createObject("B").addComponent<Probe>(j, "b");
    Probe* deactivated = engine.createObject("C").addComponent<Probe>(j, "c");
    Probe* enabled = engine.createObject("D").addComponent<Probe>(j, "d");
    // Gets every start out of the way, so the frame under test holds updates only.
    engine.tick(kFrame);
    // The onDisable this causes is wiped by the clear that follows.
    enabled->setEnabled(false);
    j.clear();
    first->whenUpdate = test::once([&] {
        disabled->setEnabled(false);
        deactivated->gameObject().setActive(false);
        enabled->setEnabled(true);
    });
    engine.tick(kFrame);
    // b and c lose an update they would have had, and d gains one though it was disabled when the
    // frame began.
    EXPECT_THAT(j.events, ElementsAre("first.update", "b.onDisable", "c.onDisable", "d.onEnable",
                                      "d.update"));
}

// Destroying is a mark: the object and its children keep running through the
// frame and go at its end, with their disable and destroy callbacks.
TEST(Lifecycle, DestroyedObjectGoesAtTheEndOfTheFrame) {
    Engine engine;
    Journal j;
    GameObject& victim = engine.createObject("Victim");
    victim.setTag("Enemy");
    GameObject& child = engine.createObject("Inner", &victim);
    // An early probe, so the victim is marked before its own update and the journal can show that
    // this update still happens.
    Probe* killer = engine.createObject("Killer").addComponent<EarlyProbe>(j, "killer");
    Probe* v = victim.addComponent<Probe>(j, "victim");
    Probe* c = child.addComponent<Probe>(j, "inner");
    Ref<GameObject> victimRef = victim.ref();
    Ref<Probe> innerRef = c->ref<Probe>();
    Ref<Component> killerRef = killer->ref();
    engine.tick(kFrame);
    j.clear();

    killer->whenUpdate = [&] {
        engine.destroy(victim);
        // Already out of the game's lookups, though still there for this frame.
        EXPECT_EQ(engine.find("Victim"), nullptr);
        EXPECT_EQ(engine.findWithTag("Enemy"), nullptr);
        EXPECT_TRUE(victimRef.alive());
        EXPECT_TRUE(victim.isDestroyed());
    };
    v->whenDestroy = [&] {
        // Checked from the parent's onDestroy: the child component is still there at that point,
        // because children are taken down after their parent.
        EXPECT_TRUE(innerRef.alive());
    };
    engine.tick(kFrame);
    // Both marked probes update once more; then each gets disable and destroy as a pair, parent
    // before child.
    EXPECT_THAT(j.events,
                ElementsAre("killer.update", "victim.update", "inner.update", "victim.onDisable",
                            "victim.onDestroy", "inner.onDisable", "inner.onDestroy"));
    EXPECT_FALSE(victimRef.alive());
    EXPECT_EQ(victimRef.get(), nullptr);
    // A ref to something destroyed tests false and compares equal to nullptr, so callers can check
    // it like a plain pointer.
    EXPECT_FALSE(innerRef);
    EXPECT_TRUE(innerRef == nullptr);
    EXPECT_TRUE(killerRef.alive());
    EXPECT_EQ(engine.findAny("Victim/Inner"), nullptr);
    // Only the killer and its probe are left; the child went along with its parent without being
    // destroyed by name.
    EXPECT_EQ(engine.objects().size(), 1u);
    EXPECT_EQ(engine.components().size(), 1u);

    j.clear();
    // The callback refers to the victim, which no longer exists, so it must not run in another
    // frame.
    killer->whenUpdate = {};
    engine.tick(kFrame);
    EXPECT_THAT(j.events, ElementsAre("killer.update"));
}

TEST(Lifecycle, DestroyingOneComponentLeavesItsObject) {
    Engine engine;
    Journal j;
    GameObject& host = engine.createObject("Host");
    Probe* gone = host.addComponent<Probe>(j, "gone");
    host.addComponent<Probe>(j, "kept");
    Ref<Probe> goneRef = gone->ref<Probe>();
    engine.tick(kFrame);
    j.clear();
    engine.destroy(*gone);
    // Marking the same component twice is allowed and still gives one onDisable and one onDestroy.
    engine.destroy(*gone);
    engine.tick(kFrame);
    EXPECT_THAT(j.events,
                ElementsAre("gone.update", "kept.update", "gone.onDisable", "gone.onDestroy"));
    EXPECT_FALSE(goneRef.alive());
    ASSERT_EQ(host.components().size(), 1u);
    // The object stays in the lookups, with its other component untouched.
    EXPECT_EQ(engine.find("Host"), &host);
}

TEST(Lifecycle, ObjectThatNeverWokeGoesWithoutCallbacks) {
    Engine engine;
    Journal j;
    GameObject& dormant = engine.createObject("Dormant");
    dormant.setActive(false);
    dormant.addComponent<Probe>(j, "dormant");
    engine.destroy(dormant);
    engine.tick(kFrame);
    // Disable and destroy callbacks pair with an earlier awake; a component that never had one
    // leaves silently.
    EXPECT_THAT(j.events, IsEmpty());
    EXPECT_TRUE(engine.objects().empty());
}

TEST(Lifecycle, CallbacksThatDestroyMoreAreFollowedToTheEnd) {
    Engine engine;
    Journal j;
    Probe* first = engine.createObject("First").addComponent<Probe>(j, "first");
    GameObject& second = engine.createObject("Second");
    second.addComponent<Probe>(j, "second");
    engine.tick(kFrame);
    j.clear();
    // This destroy comes while the end-of-frame clean-up is already under way, and the second
    // object must go in the same tick instead of waiting for the next.
    first->whenDestroy = [&] {
        engine.destroy(second);
    };
    engine.destroy(first->gameObject());
    engine.tick(kFrame);
    EXPECT_THAT(j.only("onDestroy"), ElementsAre("first.onDestroy", "second.onDestroy"));
    EXPECT_TRUE(engine.objects().empty());
}

// A scene load waits for the end of the frame: work queued for that end still
// runs against the old scene, then the old scene goes and the new one wakes.
TEST(Lifecycle, SceneLoadReplacesTheSceneAfterTheEndOfFrameRoutines) {
    Engine engine;
    Journal j;
    Probe* trigger = nullptr;
    Ref<GameObject> oldObject;
    engine.registerScene(1, "One", [&](Engine& e) {
        GameObject& o = e.createObject("Old");
        oldObject = o.ref();
        trigger = o.addComponent<Probe>(j, "old");
    });
    engine.registerScene(2, "Two",
                         [&](Engine& e) { e.createObject("New").addComponent<Probe>(j, "new"); });
    ASSERT_TRUE(engine.loadSceneNow(1));
    engine.tick(kFrame);
    j.clear();

    trigger->whenUpdate = [&] {
        // True means that the request was accepted; the old scene stays in place for the rest of
        // the frame.
        EXPECT_TRUE(engine.loadScene("Two"));
        // The probe is passed as a parameter and not captured. A coroutine keeps its parameters in
        // its own frame, while the captures belong to a temporary lambda that is gone by the time
        // the routine resumes.
        trigger->startCoroutine([](Probe& p) -> Routine {
            co_await WaitForEndOfFrame{};
            p.note("endOfFrame");
        }(*trigger));
    };
    engine.tick(kFrame);
    // The routine still writes through the old probe, so it must finish before that probe is
    // destroyed. The new scene wakes in the same tick but starts in the next one.
    EXPECT_THAT(j.events, ElementsAre("old.update", "old.endOfFrame", "old.onDisable",
                                      "old.onDestroy", "new.awake", "new.onEnable"));
    EXPECT_EQ(engine.activeScene().buildIndex, 2);
    EXPECT_EQ(engine.activeScene().name, "Two");
    EXPECT_FALSE(oldObject.alive());
    // The load comes after the clock has moved for this tick, so the new scene begins at exactly
    // zero.
    EXPECT_DOUBLE_EQ(engine.time().timeSinceLevelLoad, 0.0);

    j.clear();
    engine.tick(kFrame);
    EXPECT_THAT(j.events, ElementsAre("new.start", "new.update"));
}

TEST(Lifecycle, UnknownSceneIsRefusedAndLogged) {
    Engine engine;
    RecordingSink sink;
    engine.log().addSink(&sink);
    engine.registerScene(0, "Only", [](Engine&) {});
    ASSERT_TRUE(engine.loadSceneNow(0));
    // Each way in is tried: by number, by name, and the immediate load.
    EXPECT_FALSE(engine.loadScene(5));
    EXPECT_FALSE(engine.loadScene("Nowhere"));
    EXPECT_FALSE(engine.loadSceneNow(5));
    // Shows that a refused request leaves nothing pending that the end of a frame might act on.
    engine.tick(kFrame);
    EXPECT_EQ(engine.activeScene().buildIndex, 0);
    EXPECT_TRUE(sink.contains("Scene 5 is not in the build"));
    EXPECT_TRUE(sink.contains("Scene 'Nowhere' is not in the build"));
    engine.log().removeSink(&sink);
}

TEST(Lifecycle, ObjectsMarkedToSurviveKeepRunningAcrossLoads) {
    Engine engine;
    Journal j;
    Ref<GameObject> survivor, survivorChild, leaver;
    Probe* keeper = nullptr;
    engine.registerScene(0, "A", [&](Engine& e) {
        GameObject& s = e.createObject("Service");
        // Set on the parent only; the child created below must survive with it.
        s.setDontDestroyOnLoad(true);
        keeper = s.addComponent<Probe>(j, "service");
        survivor = s.ref();
        survivorChild = e.createObject("Part", &s).ref();
        leaver = e.createObject("Scenery").ref();
    });
    engine.registerScene(1, "B", [&](Engine& e) { e.createObject("Other"); });
    ASSERT_TRUE(engine.loadSceneNow(0));
    engine.tick(kFrame);
    // Due in 0.5 seconds, which is two ticks. The first of them ends with the scene change, so the
    // call has to outlast the load to arrive in the second.
    keeper->invoke("ping", 0.5f);
    engine.loadScene(1);
    engine.tick(kFrame);
    // Drops the update from the frame of the load, leaving only what happens in the new scene.
    j.clear();
    engine.tick(kFrame);

    EXPECT_TRUE(survivor.alive());
    EXPECT_TRUE(survivorChild.alive());
    EXPECT_FALSE(leaver.alive());
    EXPECT_NE(engine.find("Other"), nullptr);
    // Still updating, its pending call still due, and never destroyed.
    EXPECT_THAT(j.events, ElementsAre("service.update", "service.ping"));

    // A quit takes the survivors too.
    engine.quit();
    engine.tick(kFrame);
    EXPECT_FALSE(survivor.alive());
}

TEST(Lifecycle, QuitCallsApplicationQuitThenTearsTheSceneDown) {
    Engine engine;
    Journal j;
    Probe* quitter = engine.createObject("Quitter").addComponent<Probe>(j, "quitter");
    engine.createObject("Other").addComponent<Probe>(j, "other");
    // Never active, so it never wakes and appears nowhere in the journal, not even for the quit.
    GameObject& dormant = engine.createObject("Dormant");
    dormant.setActive(false);
    dormant.addComponent<Probe>(j, "dormant");
    engine.tick(kFrame);
    j.clear();

    quitter->whenUpdate = [&] {
        engine.quit();
    };
    engine.tick(kFrame);
    EXPECT_TRUE(engine.hasQuit());
    // The frame is finished first, so other still updates after the request. Every component then
    // hears of the quit before the first one is taken down, so all are still there during that
    // callback.
    EXPECT_THAT(j.events, ElementsAre("quitter.update", "other.update", "quitter.onApplicationQuit",
                                      "other.onApplicationQuit", "quitter.onDisable",
                                      "quitter.onDestroy", "other.onDisable", "other.onDestroy"));
    j.clear();
    engine.tick(kFrame);
    // After a quit both calls do nothing: no callback runs and the frame count stays at the two
    // ticks made before.
    engine.quitNow();
    EXPECT_THAT(j.events, IsEmpty());
    EXPECT_EQ(engine.time().frameCount, 2u);
}

TEST(Lifecycle, LookupsByNameAndTagSeeActiveObjectsOnly) {
    Engine engine;
    GameObject& shown = engine.createObject("Coin");
    shown.setTag("Pickup");
    // Shares its name and tag with the first object, so the lookups have to choose by active
    // state.
    GameObject& hidden = engine.createObject("Coin");
    hidden.setTag("Pickup");
    GameObject& panel = engine.createObject("Panel");
    GameObject& button = engine.createObject("Button", &panel);
    button.setTag("Ui");
    panel.setActive(false);
    hidden.setActive(false);

    EXPECT_EQ(engine.find("Coin"), &shown);
    EXPECT_EQ(engine.findWithTag("Pickup"), &shown);
    EXPECT_THAT(engine.findAllWithTag("Pickup"), ElementsAre(&shown));
    // Active itself but under an inactive parent: not found by the game...
    EXPECT_EQ(engine.find("Button"), nullptr);
    EXPECT_EQ(engine.find("Panel/Button"), nullptr);
    EXPECT_EQ(engine.findWithTag("Ui"), nullptr);
    // ...but found by the tools.
    EXPECT_EQ(engine.findAny("Panel/Button"), &button);
    // The tools' lookup takes a bare name as well as a path and ignores the active state.
    EXPECT_EQ(engine.findAny("Button"), &button);

    panel.setActive(true);
    EXPECT_EQ(engine.find("Panel/Button"), &button);
    EXPECT_EQ(engine.findWithTag("Ui"), &button);
    shown.setActive(false);
    hidden.setActive(true);
    // The answer follows the current state: with the first one hidden, the same name now leads to
    // the second.
    EXPECT_EQ(engine.find("Coin"), &hidden);
}

TEST(Lifecycle, RefsToAnUnloadedSceneReadEmpty) {
    Engine engine;
    Journal j;
    Ref<Probe> probe;
    Ref<GameObject> object;
    engine.registerScene(0, "A", [&](Engine& e) {
        GameObject& o = e.createObject("Thing");
        probe = o.addComponent<Probe>(j, "thing")->ref<Probe>();
        object = o.ref();
    });
    engine.registerScene(1, "B", [](Engine&) {});
    ASSERT_TRUE(engine.loadSceneNow(0));
    // A ref converted to the base type follows the same component and must go empty along with the
    // original.
    Ref<Component> asBase = probe;
    ASSERT_TRUE(probe && object && asBase);
    // The immediate load replaces the scene before it returns, so the refs can be checked without
    // a tick.
    ASSERT_TRUE(engine.loadSceneNow(1));
    EXPECT_EQ(probe.get(), nullptr);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_FALSE(asBase.alive());
}

// Components come and go over many frames, and each frame still runs them by
// execution order and then by creation, as a full sort of the living would.
TEST(Lifecycle, UpdateOrderHoldsWhileComponentsComeAndGo) {
    Engine engine;
    Journal j;
    struct Made {
        Probe* probe;
        int order;
        int serial;
    };
    // The test's own record of the living probes, kept in creation order; the expected result is
    // worked out from it.
    std::vector<Made> alive;
    int serial = 0;
    // Kind 0 is a plain probe, 1 an early one and 2 a late one. The label is the running number,
    // so a failure shows which component was out of place.
    auto make = [&](int kind) {
        GameObject& o = engine.createObject("P");
        std::string label = std::to_string(serial);
        Probe* p = nullptr;
        if (kind == 0)
            p = o.addComponent<Probe>(j, label);
        else if (kind == 1)
            p = o.addComponent<EarlyProbe>(j, label);
        else
            p = o.addComponent<LateProbe>(j, label);
        // These numbers need only sort like the real execution orders, early before plain before
        // late. The entry is recorded even when make runs inside a callback.
        alive.push_back({p, kind == 0 ? 0 : kind == 1 ? -100 : 100, serial++});
    };
    for (int i = 0; i < 6; ++i) make(i % 3);
    for (int frame = 0; frame < 12; ++frame) {
        // A spawner among them adds a late one mid-frame now and then.
        alive.front().probe->whenUpdate =
            frame % 4 == 1 ? test::once([&] { make(2); }) : std::function<void()>{};
        // Every third frame takes out the middle entry. There are at least six by then, so the
        // index is 3 or more and the front probe, which carries the spawner, is never the one
        // removed.
        if (frame % 3 == 2) {
            engine.destroy(alive[alive.size() / 2].probe->gameObject());
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(alive.size() / 2));
        }
        // The two formulas mix the kinds from frame to frame: frame 0 adds a plain and an early
        // probe, frame 2 adds two late ones.
        make((frame * 7) % 3);
        make((frame * 5 + 1) % 3);
        // Destroyed objects also leave at the end of this tick, and a spawner's late probe is
        // created in it, so the next tick sees a settled set.
        engine.tick(kFrame);  // the newcomers start
        j.clear();
        engine.tick(kFrame);
        std::vector<Made> expected = alive;
        // Stable, so entries of equal order keep their place in the list, which is creation order.
        // A plain sort could swap them and make the expectation wrong.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Made& a, const Made& b) { return a.order < b.order; });
        std::vector<std::string> want;
        for (const Made& m : expected) want.push_back(m.probe->label() + ".update");
        EXPECT_EQ(j.only("update"), want) << "frame " << frame;
    }
}

// The per-type lists: subclasses count, they follow additions and
// destruction, and a walk does not see what was added during it.
TEST(Lifecycle, ComponentsOfATypeAreListedAsTheyComeAndGo) {
    Engine engine;
    Journal j;
    // Asks for the list afresh on each call, so it shows the state at that moment.
    auto labels = [&] {
        std::vector<std::string> out;
        for (Probe* p : engine.componentsOfType<Probe>()) out.push_back(p->label());
        return out;
    };
    Probe* a = engine.createObject("A").addComponent<Probe>(j, "a");
    engine.createObject("B").addComponent<EarlyProbe>(j, "b");
    EXPECT_THAT(labels(), ElementsAre("a", "b"));
    engine.createObject("C").addComponent<LateProbe>(j, "c");
    EXPECT_THAT(labels(), ElementsAre("a", "b", "c"));
    // Asking for the subclass leaves out the plain and the early probe.
    EXPECT_EQ(engine.componentsOfType<LateProbe>().size(), 1u);

    std::vector<std::string> walked;
    // A hundred additions during the first step are enough to make a growing list move its
    // storage, so the walk must neither break nor run into the newcomers.
    for (Probe* p : engine.componentsOfType<Probe>()) {
        walked.push_back(p->label());
        if (p == a)
            for (int i = 0; i < 100; ++i) engine.createObject("D").addComponent<Probe>(j, "d");
    }
    EXPECT_THAT(walked, ElementsAre("a", "b", "c"));
    // The three from before plus the hundred added during the walk.
    EXPECT_EQ(engine.componentsOfType<Probe>().size(), 103u);

    // Destroying only marks an object until the end of the frame, so the list does not shrink
    // under this loop.
    for (GameObject* o : engine.objects())
        if (o->name() != "C")
            engine.destroy(*o);
    engine.tick(kFrame);
    EXPECT_THAT(labels(), ElementsAre("c"));
    // The search by type has to agree with the per-type list once the marked objects are gone.
    std::vector<Probe*> found = engine.findObjectsOfType<Probe>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->label(), "c");
}

}  // namespace
}  // namespace hr
