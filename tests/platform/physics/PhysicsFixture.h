// A world in an engine, and small builders for the scenes the tests need.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hr::test {

inline constexpr float kStep = 0.02f;

// Writes "<own object>:<other collider's object>" for every enter it receives.
class EnterLog final : public Component {
    HR_COMPONENT(EnterLog)

public:
    static void describe(TypeBuilder<EnterLog>&) {}
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(Collider& other) override {
        if (log)
            log->push_back(gameObject().name() + ":" + other.gameObject().name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        engine.services().physics = &world;
        engine.setPhysics(&world);
    }

    // A static box whose top face is at topY, centred on (x, z).
    GameObject& ground(const std::string& name, Vec3 centre, Vec3 size,
                       int layer = Layers::kTerrain) {
        GameObject& o = engine.createObject(name);
        o.setLayer(layer);
        o.setPosition(centre);
        o.addComponent<BoxCollider>()->size = size;
        return o;
    }

    GameObject& flatGround(float topY = 0.0f) {
        return ground("Ground", {0, topY - 1.0f, 50}, {40, 2, 200});
    }

    // A horse-like body: a capsule lying along z, its lowest point at the
    // object's origin, no gravity.
    GameObject& horse(Vec3 at, float radius = 0.5f) {
        GameObject& o = engine.createObject("Horse");
        o.setLayer(Layers::kPlayer);
        o.setPosition(at);
        o.addComponent<Rigidbody>();
        auto* c = o.addComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = 2.4f;
        c->direction = 2;
        c->center = {0, radius, 0};
        return o;
    }

    GameObject& trigger(const std::string& name, Vec3 at, float radius = 0.5f,
                        GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.setPosition(at);
        auto* s = o.addComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = true;
        o.addComponent<EnterLog>()->log = &enters;
        return o;
    }

    // Steps with the body's velocity set before each step, as the horse
    // controller sets it every frame.
    void ride(GameObject& body, Vec3 velocity, int steps) {
        for (int i = 0; i < steps; ++i) {
            body.getComponent<Rigidbody>()->velocity = velocity;
            world.step(kStep);
        }
    }

    Engine engine;
    PhysicsWorld world;
    std::vector<std::string> enters;
};

}  // namespace hr::test
