// The course's triggers: crash triggers, clean-up triggers, the finish, the
// moving segments, and the dust.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "level/CleanupTriggers.h"
#include "level/DustPart.h"
#include "level/Env_Instantiator.h"
#include "level/LevelComplete.h"
#include "platform/animation/Animator.h"
#include "platform/defaults/ServiceDefaults.h"

namespace hr::test {
namespace {

// The tests deliver each entry by calling onTriggerEnter themselves, so what counts is the
// collider handed over and the tag of its object, not where anything stands in the physics world.
class Triggers : public RunFixture {
protected:
    // The object carries the wanted tag and a BoxCollider, which is what colliderOf later finds.
    // With a parent it becomes part of that object, so a trigger that looks up the hierarchy sees
    // the parent's components.
    GameObject& toucher(const char* tag, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(std::string("Toucher-") + tag, parent);
        o.setTag(tag);
        o.addComponent<BoxCollider>();
        return o;
    }
    // Dereferences the lookup at once, so the object must already carry a collider.
    Collider& colliderOf(GameObject& o) { return *o.getComponent<Collider>(); }
};

// Three colliders must leave the run alone: an untagged one below a second controller, a
// "PlayerHorse" object without a controller, and the player's own legs. Only then does the torso
// enter, which shows that the same trigger does work.
TEST_F(Triggers, OnlyThePlayersColliderSetsOffACrash) {
    startLevel();
    toRaceStart();
    GameObject& rider = engine.createObject("ComputerRider");
    rider.addComponent<InputControls>();
    auto* other = rider.addComponent<CustomHorseController>();
    rider.addComponent<OnDead>();
    GameObject& riderBody = toucher("Untagged", &rider);
    GameObject& prop = toucher("PlayerHorse");
    // The speed is set after this frame, so nothing the new components do in their first frame can
    // disturb the 9.0 compared below.
    frames(1);
    other->currentSpeed = 9.0f;
    auto* trigger = objects.hurdle->getComponent<DieAnim>();
    trigger->onTriggerEnter(colliderOf(riderBody));
    trigger->onTriggerEnter(colliderOf(prop));
    trigger->onTriggerEnter(colliderOf(*objects.legs));
    EXPECT_FLOAT_EQ(other->currentSpeed, 9.0f);
    EXPECT_TRUE(objects.controller->raceStarted);

    // A speed above zero makes the later check for 0 meaningful: the crash has to have stopped the
    // horse.
    objects.controller->currentSpeed = 9.0f;
    trigger->onTriggerEnter(colliderOf(*objects.torso));
    EXPECT_FALSE(objects.controller->raceStarted);
    EXPECT_FLOAT_EQ(objects.controller->currentSpeed, 0.0f);
    // A run without a crash still reads 2 after this wait, as the water test shows, so 1 means
    // that exactly one chance was spent.
    seconds(1.1);
    EXPECT_EQ(pref("chances"), 1);
}

// DieAnim sets "Die" on both horse and rider, while DieAnimLeft sets "DieLeft" on the horse and
// nothing on the rider.
TEST_F(Triggers, TheLeftFallLeavesTheRiderAlone) {
    auto controller = std::make_shared<AnimatorController>();
    controller->addTrigger("Die");
    controller->addTrigger("DieLeft");
    // The single state has no transition, so none can use up a trigger before the test reads it.
    // Both triggers are declared, so a false reading means not set rather than unknown.
    controller->addState("Run", nullptr);
    const int die = Animator::stringToHash("Die");
    const int dieLeft = Animator::stringToHash("DieLeft");
    struct Case {
        bool left;
        bool horseDie, horseDieLeft, riderDie;
    };
    // Each case starts the level again and adds its animators afterwards, so a trigger set in the
    // first case is not what the second one reads.
    for (const Case c : {Case{false, true, false, true}, Case{true, false, true, false}}) {
        startLevel();
        auto* horseAnimator = objects.horse->addComponent<Animator>();
        horseAnimator->controller = controller;
        auto* riderAnimator = objects.body->findChild("Rider0")->addComponent<Animator>();
        riderAnimator->controller = controller;
        // The controller reaches the rider through this reference, so it has to point at the
        // animator the test reads before the hit.
        objects.controller->riderAnimator = riderAnimator->ref<Animator>();
        toRaceStart();
        if (c.left) {
            hit<DieAnimLeft>();
        } else {
            hit<DieAnim>();
        }
        EXPECT_EQ(horseAnimator->isTriggerSet(die), c.horseDie) << c.left;
        EXPECT_EQ(horseAnimator->isTriggerSet(dieLeft), c.horseDieLeft) << c.left;
        EXPECT_EQ(riderAnimator->isTriggerSet(die), c.riderDie) << c.left;
        // Not a column of the table, because the rider gets no "DieLeft" in either case.
        EXPECT_FALSE(riderAnimator->isTriggerSet(dieLeft)) << c.left;
    }
}

TEST_F(Triggers, WaterAndExplosivesEndNothing) {
    startLevel();
    toRaceStart();
    GameObject& water = engine.createObject("Water");
    // The torso is the collider that ends the run on a DieAnim, so an unchanged run is due to this
    // component and not to the choice of collider.
    water.addComponent<Die_onwater>()->onTriggerEnter(colliderOf(*objects.torso));
    water.addComponent<Die_oncollision_tnt>();
    seconds(1.1);
    EXPECT_TRUE(objects.controller->raceStarted);
    // Still 2: no chance was spent.
    EXPECT_EQ(pref("chances"), 2);
}

TEST_F(Triggers, CleanUpTriggersRemoveWhatTheirTagsSay) {
    startLevel();
    frames(1);
    auto* obstacle = engine.createObject("Cleaner").addComponent<DestroyObstacle>();
    auto* ravek = engine.createObject("HurdleCleaner").addComponent<RavekKaScript>();
    auto* destructor = engine.createObject("Sweeper").addComponent<Destructor>();
    struct Case {
        Component* trigger;
        const char* tag;
        bool destroyed;
    };
    // Tags are compared with their case: "hurdle" and "Hurdle" are different tags, each cleared by
    // a different component. Destructor also takes an untagged object.
    const Case cases[] = {
        {obstacle, "hurdle", true},    {obstacle, "Grass", true},      {obstacle, "Hurdle", false},
        {obstacle, "Untagged", false}, {ravek, "Hurdle", true},        {ravek, "hurdle", false},
        {ravek, "Grass", false},       {destructor, "Untagged", true}, {destructor, "Grass", true}};
    // Holds references that can tell whether their object is still alive, since a plain pointer
    // would dangle for the destroyed ones. The case pointers stay good because the array outlives
    // the list.
    std::vector<std::pair<Ref<GameObject>, const Case*>> touched;
    for (const Case& c : cases) {
        GameObject& o = toucher(c.tag);
        c.trigger->onTriggerEnter(colliderOf(o));
        touched.emplace_back(o.ref(), &c);
    }
    // Survival is judged only after a frame has run, not straight after the entries.
    frames(1);
    for (const auto& [o, c] : touched)
        EXPECT_EQ(!o.alive(), c->destroyed) << c->trigger->type().name() << " " << c->tag;
    // Four of the nine cases go to DestroyObstacle, and the two that destroy nothing count as
    // well. The whole text is compared, so a line from "HurdleCleaner" would not match.
    int named = 0;
    for (const LogLine& line : log.lines()) named += line.text == "Cleaner" ? 1 : 0;
    EXPECT_EQ(named, 4) << "DestroyObstacle names itself on every entry";
}

TEST_F(Triggers, SegmentsStepAheadByTheirName) {
    startLevel();
    struct Case {
        const char* name;
        Vec3 after;
    };
    // From (5, 1, 10) the exact name "Level01" steps by (0, 2, 1007) to (5, 3, 1017). Every other
    // name here, even one differing in case or with a suffix, steps by 1065 along z to 1075.
    const Case cases[] = {{"Level01", {5, 3, 1017}},
                          {"level01", {5, 1, 1075}},
                          {"Level01 (1)", {5, 1, 1075}},
                          {"Level02", {5, 1, 1075}}};
    for (const Case& c : cases) {
        GameObject& course = engine.createObject("Course");
        // The offset parent makes local and world positions differ, so a step applied to the wrong
        // one would show.
        course.setLocalPosition({100, 0, 0});
        GameObject& segment = engine.createObject(c.name, &course);
        segment.setLocalPosition({5, 1, 10});
        GameObject& trigger = engine.createObject("Trigger", &segment);
        auto* step = trigger.addComponent<Env_Instantiator>();
        step->onTriggerEnter(colliderOf(*objects.legs));  // "PlayerHorse" moves nothing
        EXPECT_EQ(segment.localPosition(), Vec3(5, 1, 10)) << c.name;
        step->onTriggerEnter(colliderOf(*objects.torso));
        EXPECT_EQ(segment.localPosition(), c.after) << c.name;
        // The trigger sits at its segment's origin, so for "Level01" its world position is (100,
        // 0, 0) + (5, 3, 1017) = (105, 3, 1017).
        EXPECT_EQ(trigger.position(), Vec3(100, 0, 0) + c.after) << "the trigger moves along";
    }
}

TEST_F(Triggers, APassedSegmentKeepsWhatWasClearedFromIt) {
    startLevel();
    GameObject& segment = engine.createObject("Level01");
    GameObject& hurdle = toucher("hurdle", &segment);
    GameObject& grass = toucher("Grass", &segment);
    GameObject& trigger = engine.createObject("Trigger", &segment);
    engine.createObject("Cleaner").addComponent<DestroyObstacle>()->onTriggerEnter(
        colliderOf(hurdle));
    // The hurdle has to be gone before the segment steps, so that the child count below shows
    // whether the step brings it back.
    frames(1);
    trigger.addComponent<Env_Instantiator>()->onTriggerEnter(colliderOf(*objects.torso));
    frames(1);
    // Grass and trigger remain of the three children.
    ASSERT_EQ(segment.childCount(), 2u);
    EXPECT_EQ(segment.child(0), &grass);
    // Segment and grass both started at the origin, so this is the bare "Level01" step. Together
    // with the pointer check above it shows that the same grass moved along, not a fresh copy.
    EXPECT_EQ(grass.position(), Vec3(0, 2, 1007));
}

class Finish : public Triggers {
protected:
    // Builds a finish with its own panel and texts, owned by the engine. The panel is hidden
    // before it is handed over, so an active panel later can only come from the finish.
    LevelComplete& placeFinish() {
        GameObject& finish = engine.createObject("Finish");
        finish.addComponent<BoxCollider>()->isTrigger = true;
        auto* complete = finish.addComponent<LevelComplete>();
        GameObject& panel = engine.createObject("LevelCompletePanel");
        complete->coins = textObject(engine, "Coins", &panel).ref<Text>();
        complete->score = textObject(engine, "Score", &panel).ref<Text>();
        panel.setActive(false);
        complete->levelComplete = panel.ref();
        return *complete;
    }
};

TEST_F(Finish, TheBodyOfTheHorseFinishesAndTheFacadeIsAskedOnce) {
    prefs.setInt("MyHighScore", 7);
    startLevel();
    toRaceStart();
    LevelComplete& finish = placeFinish();
    CoinsDisplay::obj->coins = 60;
    // The fraction tells cutting off from rounding: 88.8 has to appear as "88" and be reported as
    // 88.
    Score::obj->currentScore = 88.8f;
    // Only the difference is checked later, so videos shown before the finish do not matter.
    const std::size_t showsBefore = video.shows.size();

    finish.onTriggerEnter(colliderOf(*objects.torso));
    EXPECT_FALSE(finish.levelComplete->activeSelf()) << "\"PlayerCollider\" alone does not finish";
    finish.onTriggerEnter(colliderOf(*objects.legs));
    EXPECT_TRUE(finish.levelComplete->activeSelf());
    EXPECT_EQ(text(finish.coins), "60");
    EXPECT_EQ(text(finish.score), "88");
    // Hiding the panel and changing the score lets the second entry prove itself: the panel
    // returns and 100 is reported, but no second video is shown.
    finish.levelComplete->setActive(false);
    Score::obj->currentScore = 100.0f;
    finish.onTriggerEnter(colliderOf(*objects.legs));
    EXPECT_TRUE(finish.levelComplete->activeSelf()) << "shown again";

    EXPECT_EQ(games.reported, (std::vector<std::int64_t>{88, 100}));
    EXPECT_EQ(video.shows.size() - showsBefore, 1u);
    EXPECT_EQ(video.shows.back().placement, "rewardedVideo");
    EXPECT_FALSE(prefs.hasKey("MyCurrentScore"));
    EXPECT_FALSE(prefs.hasKey("DistanceCovered"));
    // Both reported scores beat 7, yet the stored high score stays as it was.
    EXPECT_EQ(pref("MyHighScore"), 7);
}

TEST_F(Finish, TheRunGoesOnAfterTheFinish) {
    startLevel();
    toRaceStart();
    placeFinish().onTriggerEnter(colliderOf(*objects.legs));
    EXPECT_TRUE(objects.controller->raceStarted);
    // Taken right after the finish, so a single further recorded pose would break the comparison
    // two seconds later.
    const std::size_t recorded = respwaner::obj->data.size();
    seconds(2.0);
    EXPECT_EQ(respwaner::obj->data.size(), recorded) << "pose recording stopped";
    crash();
    seconds(1.1);
    EXPECT_EQ(pref("chances"), 1) << "a crash after the finish still respawns";
}

TEST(Dust, APuffEveryHalfSecondFromThreeSecondsOnEachGoneAfterASecond) {
    Engine engine;
    ServiceDefaults defaults{engine};
    GameObject& emitter = engine.createObject("DustEmitter");
    emitter.setPosition({1, 2, 3});
    // The factory leaves the position alone, so the (1, 2, 3) checked below has to come from the
    // emitter's component.
    emitter.addComponent<DustPart>()->Dust = [](Engine& e) -> GameObject& {
        GameObject& puff = e.createObject("Dust");
        puff.addComponent<DestroyDust>();
        return puff;
    };
    auto puffs = [&] {
        int n = 0;
        for (GameObject* o : engine.objects()) n += o->name() == "Dust" ? 1 : 0;
        return n;
    };
    // Rounds to whole frames; a plain cast could drop one when the division lands just below a
    // whole number.
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine.tick(kFrame);
    };
    run(2.9);
    EXPECT_EQ(puffs(), 0);
    // Takes the clock from 2.9 s to 3.1 s, past the first puff and well before the second at 3.5
    // s.
    run(0.2);
    EXPECT_EQ(puffs(), 1);
    EXPECT_EQ(engine.find("Dust")->position(), Vec3(1, 2, 3));
    int most = 0;
    for (int i = 0; i < 300; ++i) {
        run(kFrame);
        most = std::max(most, puffs());
    }
    // Puffs half a second apart that live for a second overlap in twos. A third may be counted in
    // the frame where a new one appears as the oldest is due to go, as with those from 3.0, 3.5
    // and 4.0 s.
    EXPECT_GE(most, 2);
    EXPECT_LE(most, 3);
}

}  // namespace
}  // namespace hr::test
