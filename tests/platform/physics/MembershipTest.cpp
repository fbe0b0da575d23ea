/*
 * Checks which colliders and bodies the physics world holds as objects are switched off,
 * destroyed, reparented or outlived by the world or engine. Leaving takes effect at once when a
 * component or object is disabled, while coming back is checked only after a step or a transform
 * sync. Tests look at the world from outside, through its counts, downward rays and trigger
 * events.
 */
#include "PhysicsFixture.h"

namespace hr::test {
namespace {

const LayerMask kTerrain = Layers::mask(Layers::kTerrain);

// Casts a ray 50 units straight down from the given point, so that point must lie above whatever
// is looked for. By default every layer counts.
bool hitsAt(PhysicsWorld& world, Vec3 above, LayerMask mask = kAllLayers) {
    RaycastHit hit;
    return world.raycast(above, -kUp, 50, hit, mask);
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledCollidersLeaveTheWorldAndComeBack) {
    GameObject& tile = ground("Tile", {0, -1, 0}, {2, 2, 2});
    world.step(kStep);
    ASSERT_TRUE(hitsAt(world, {0, 5, 0}, kTerrain));
    EXPECT_EQ(world.colliderCount(), 1u);

    tile.setActive(false);
    EXPECT_FALSE(hitsAt(world, {0, 5, 0}, kTerrain));  // at once, no step needed
    EXPECT_EQ(world.colliderCount(), 0u);
    tile.setActive(true);
    world.step(kStep);
    EXPECT_TRUE(hitsAt(world, {0, 5, 0}, kTerrain));

    tile.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(hitsAt(world, {0, 5, 0}, kTerrain));
    tile.getComponent<BoxCollider>()->setEnabled(true);
    // A sync alone brings the collider back for queries; no simulation step is needed.
    world.syncTransforms();
    EXPECT_TRUE(hitsAt(world, {0, 5, 0}, kTerrain));
}

TEST_F(PhysicsTest, DestroyedCollidersAndBodiesLeaveTheWorld) {
    GameObject& tile = ground("Tile", {0, -1, 0}, {2, 2, 2});
    GameObject& body = horse({5, 0, 0});
    world.step(kStep);
    ASSERT_EQ(world.colliderCount(), 2u);
    ASSERT_EQ(world.bodyCount(), 1u);

    engine.destroy(tile);
    engine.destroy(body);
    engine.tick(0.0);  // destruction happens at the end of a frame
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_EQ(world.bodyCount(), 0u);
    // Looks in all layers, so a leftover of either object would be hit.
    EXPECT_FALSE(hitsAt(world, {0, 5, 0}));
    EXPECT_FALSE(hitsAt(world, {5, 5, 0}));
    world.step(kStep);  // and nothing of them is left behind for the step
}

TEST_F(PhysicsTest, AColliderUnderARigidbodyMovesWithIt) {
    flatGround();
    GameObject& body = engine.createObject("Horse");
    body.addComponent<Rigidbody>();
    GameObject& part = engine.createObject("Barrel", &body);
    part.setLocalPosition({0, 0.5f, 0});
    part.addComponent<SphereCollider>()->radius = 0.5f;
    // The child sits 0.5 up with radius 0.5, so its lowest point is level with the body's origin
    // and the body rests at y = 0. Fifty steps of 0.02 s at 10 u/s carry both to z = 10.
    ride(body, {0, -2.8f, 10}, 50);
    // Pressed onto the ground through its child's collider, and carried along.
    EXPECT_NEAR(body.position().y, 0.0f, 0.01f);
    EXPECT_NEAR(body.position().z, 10.0f, 0.05f);
    EXPECT_NEAR(part.position().z, 10.0f, 0.05f);
}

TEST_F(PhysicsTest, RemovingTheRigidbodyLeavesItsCollidersAsObstacles) {
    GameObject& body = horse({0, 0, 0});
    body.getComponent<Rigidbody>()->velocity = {0, 0, 10};
    world.step(kStep);
    EXPECT_GT(body.position().z, 0.1f);

    body.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(world.bodyCount(), 0u);
    // One step passes before the position is noted; the next must then leave it unchanged.
    world.step(kStep);
    float z = body.position().z;
    world.step(kStep);
    EXPECT_EQ(body.position().z, z);
    EXPECT_TRUE(hitsAt(world, {0, 5, z}, Layers::mask(Layers::kPlayer)));

    // And a static obstacle does not meet a static trigger.
    trigger("Coin", {0, 0.5f, z});
    world.step(kStep);
    EXPECT_TRUE(enters.empty());
    // With its body back, the same overlap now counts and reports one enter.
    body.getComponent<Rigidbody>()->setEnabled(true);
    world.step(kStep);
    EXPECT_EQ(enters.size(), 1u);
}

TEST_F(PhysicsTest, ReparentingUnderABodyMakesAColliderPartOfIt) {
    GameObject& body = engine.createObject("Horse");
    body.addComponent<Rigidbody>();
    GameObject& cart = engine.createObject("Cart");
    cart.setPosition({0, 0, -2});
    cart.addComponent<BoxCollider>()->size = {1, 1, 1};
    world.step(kStep);
    // The second argument keeps the cart's world position, so it starts at z = -2. Ten steps at 10
    // u/s move it 2 units, to z = 0, and the ray at its old place must find nothing.
    cart.setParent(&body, true);
    ride(body, {0, 0, 10}, 10);
    EXPECT_NEAR(cart.position().z, 0.0f, 1e-3f);
    EXPECT_TRUE(hitsAt(world, {0, 5, 0}));
    EXPECT_FALSE(hitsAt(world, {0, 5, -2}));
}

TEST_F(PhysicsTest, TheWorldMayGoBeforeItsComponents) {
    auto early = std::make_unique<PhysicsWorld>();
    Engine other;
    other.services().physics = early.get();
    GameObject& tile = other.createObject("Tile");
    auto* box = tile.addComponent<BoxCollider>();
    tile.addComponent<Rigidbody>();
    early->step(kStep);
    EXPECT_TRUE(box->inWorld());
    early.reset();
    // The collider outlives the world and must already know that it is no longer in one.
    EXPECT_FALSE(box->inWorld());
    tile.setActive(false);  // no call into the world that went
    // The service pointer still holds the destroyed world's address, so it is cleared before the
    // tile is activated and its components look for a world again.
    other.services().physics = nullptr;
    tile.setActive(true);
    EXPECT_FALSE(box->inWorld());
}

TEST(PhysicsWorldLifetimeTest, AnEngineMayGoBeforeItsWorld) {
    PhysicsWorld world;
    {
        // Lives in an inner scope so that the engine is destroyed first, with its colliders and
        // body still registered in the world.
        Engine engine;
        engine.services().physics = &world;
        GameObject& horse = engine.createObject("Horse");
        GameObject& body = engine.createObject("Body", &horse);
        body.addComponent<SphereCollider>();
        horse.addComponent<Rigidbody>();
        engine.createObject("Ground").addComponent<BoxCollider>();
        world.step(kStep);
        ASSERT_EQ(world.colliderCount(), 2u);
    }
    // The engine's teardown took everything out, without callbacks.
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_EQ(world.bodyCount(), 0u);
    // Stepping the emptied world would run into anything the teardown had left registered.
    world.step(kStep);
}

}  // namespace
}  // namespace hr::test
