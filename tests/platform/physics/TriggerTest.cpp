#include "PhysicsFixture.h"

namespace hr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Moves a body through a coin-like trigger and back, one step at a time.
TEST_F(PhysicsTest, AnEntryIsReportedOnceAndAgainAfterSeparating) {
    trigger("Coin", {0, 0.5f, 5});
    GameObject& body = horse({0, 0, 0});
    body.addComponent<EnterLog>()->log = &enters;

    ride(body, {0, 0, 10}, 50);  // through the coin and 5 units beyond
    // The trigger's object hears of the body's collider; the body's object,
    // carrying a Rigidbody, hears of the trigger.
    EXPECT_THAT(enters, ElementsAre("Coin:Horse", "Horse:Coin"));

    enters.clear();
    ride(body, {0, 0, -10}, 50);
    EXPECT_THAT(enters, ElementsAre("Coin:Horse", "Horse:Coin"));
}

TEST_F(PhysicsTest, StayingInsideReportsNothingMore) {
    trigger("Zone", {0, 0, 0}, 20.0f);
    GameObject& body = horse({0, 0, 0});
    world.step(kStep);
    EXPECT_THAT(enters, ElementsAre("Zone:Horse"));
    ride(body, {3, 0, 3}, 100);
    EXPECT_THAT(enters, ElementsAre("Zone:Horse"));
}

TEST_F(PhysicsTest, EntersComeInTheOrderTheCollidersWereCreated) {
    // Created in an order unrelated to names or places; all entered in one step.
    for (const char* name : {"C", "A", "E", "B", "D"}) trigger(name, {0, 0.5f, 3});
    GameObject& body = horse({0, 0, -2});
    world.step(kStep);
    ASSERT_THAT(enters, IsEmpty());
    body.setPosition({0, 0, 3});
    world.step(kStep);
    EXPECT_THAT(enters, ElementsAre("C:Horse", "A:Horse", "E:Horse", "B:Horse", "D:Horse"));
}

TEST_F(PhysicsTest, EachColliderOfABodyEntersOnItsOwn) {
    trigger("Gate", {0, 1, 5}, 0.5f);
    GameObject& body = engine.createObject("Horse");
    body.addComponent<Rigidbody>();
    GameObject& head = engine.createObject("Head", &body);
    head.setLocalPosition({0, 1, 1});
    head.addComponent<SphereCollider>()->radius = 0.3f;
    GameObject& tail = engine.createObject("Tail", &body);
    tail.setLocalPosition({0, 1, -1});
    tail.addComponent<SphereCollider>()->radius = 0.3f;

    ride(body, {0, 0, 10}, 30);  // head passes the gate first, then the tail
    EXPECT_THAT(enters, ElementsAre("Gate:Head", "Gate:Tail"));
}

TEST_F(PhysicsTest, ATriggerCarriedByABodyMeetsStaticSolids) {
    GameObject& hurdle = ground("Hurdle", {0, 0.5f, 6}, {4, 1, 0.2f}, Layers::kCourse);
    hurdle.addComponent<EnterLog>()->log = &enters;
    GameObject& body = horse({0, 0, 0});
    trigger("Sweeper", {0, 0.5f, 1.5f}, 0.4f, &body);

    ride(body, {0, 0, 10}, 40);
    // A static solid on the other side carries no body: only the trigger hears.
    EXPECT_THAT(enters, ElementsAre("Sweeper:Hurdle"));
}

TEST_F(PhysicsTest, TriggersWithoutAnyBodyNeverFire) {
    ground("Rock", {0, 0, 0}, {2, 2, 2});
    trigger("Coin", {0, 0, 0});
    trigger("Other", {0.2f, 0, 0});
    for (int i = 0; i < 5; ++i) world.step(kStep);
    EXPECT_THAT(enters, IsEmpty());
}

TEST_F(PhysicsTest, ABodyDoesNotTriggerItself) {
    GameObject& body = horse({0, 0, 0});
    trigger("OwnSensor", {0, 0.5f, 0}, 1.0f, &body);
    ride(body, {0, 0, 5}, 10);
    EXPECT_THAT(enters, IsEmpty());
}

TEST_F(PhysicsTest, ACallbackMayDisableTheTriggerItIsCalledFor) {
    struct Picker final : Component {
        HR_COMPONENT(Picker)
    public:
        static void describe(TypeBuilder<Picker>&) {}
        int picks = 0;
        void onTriggerEnter(Collider&) override {
            ++picks;
            gameObject().setActive(false);
        }
    };
    GameObject& coin = trigger("Coin", {0, 0.5f, 0});
    auto* picker = coin.addComponent<Picker>();
    GameObject& body = horse({0, 0, 0});
    body.addComponent<EnterLog>()->log = &enters;
    world.step(kStep);
    EXPECT_EQ(picker->picks, 1);
    // The coin left the world inside the first callback: nobody else hears of it.
    EXPECT_THAT(enters, ElementsAre("Coin:Horse"));
    EXPECT_FALSE(coin.getComponent<SphereCollider>()->inWorld());

    // Back in the world it is a new entry.
    coin.setActive(true);
    world.step(kStep);
    EXPECT_EQ(picker->picks, 2);
    EXPECT_THAT(enters, ElementsAre("Coin:Horse", "Coin:Horse"));
}

TEST_F(PhysicsTest, ASegmentMovedInACallbackCarriesItsCollidersAtOnce) {
    // As the course streams: passing a segment's trigger moves the whole
    // segment far ahead, ground and trigger included.
    struct Streamer final : Component {
        HR_COMPONENT(Streamer)
    public:
        static void describe(TypeBuilder<Streamer>&) {}
        void onTriggerEnter(Collider&) override {
            GameObject& segment = *gameObject().parent();
            segment.setLocalPosition(segment.localPosition() + Vec3{0, 0, 1065});
        }
    };
    GameObject& segment = engine.createObject("Segment");
    GameObject& floor = engine.createObject("Floor", &segment);
    floor.setLayer(Layers::kTerrain);
    floor.setLocalPosition({0, -1, 0});
    floor.addComponent<BoxCollider>()->size = {10, 2, 10};
    GameObject& gate = trigger("Gate", {0, 1, 0}, 0.5f, &segment);
    gate.addComponent<Streamer>();

    GameObject& body = horse({0, 0.5f, 0});
    world.step(kStep);
    ASSERT_THAT(enters, ElementsAre("Gate:Horse"));

    // No step between: the floor is already where the segment went.
    RaycastHit hit;
    const LayerMask terrain = Layers::mask(Layers::kTerrain);
    EXPECT_FALSE(world.raycast({0, 5, 0}, -kUp, 20, hit, terrain));
    ASSERT_TRUE(world.raycast({0, 5, 1065}, -kUp, 20, hit, terrain));
    EXPECT_EQ(hit.gameObject, &floor);

    // The moved trigger is met at its new place.
    world.step(kStep);
    body.setPosition({0, 0.5f, 1065});
    world.step(kStep);
    EXPECT_THAT(enters, ElementsAre("Gate:Horse", "Gate:Horse"));
    EXPECT_FLOAT_EQ(segment.position().z, 2130.0f);
}

TEST_F(PhysicsTest, EnterEventsArriveThroughTheEnginesFixedSteps) {
    trigger("Coin", {0, 0.5f, 1});
    GameObject& body = horse({0, 0, 0});
    body.getComponent<Rigidbody>()->velocity = {0, 0, 5};
    engine.tick(kStep);
    engine.tick(kStep);
    EXPECT_THAT(enters, ElementsAre("Coin:Horse"));
    EXPECT_NEAR(body.position().z, 0.2f, 1e-4f);
}

}  // namespace
}  // namespace hr::test
