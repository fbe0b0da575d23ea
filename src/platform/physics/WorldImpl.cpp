// Entries, bindings and the per-step sync between scene objects and Bullet.
#include "platform/physics/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace hr::physics {
namespace {

// Bullet's default margin, but never more than half the thinnest side, so a
// thin box keeps its shape.
constexpr float kDefaultMargin = 0.04f;
constexpr float kMinExtent = 0.001f;
constexpr float kRestingDepth = 0.005f;
constexpr float kPenetrationRecovery = 0.8f;  // of the overlap, per step
constexpr int kRebalanceAfter = 32;           // colliders built in one sync

int dominantAxis(int direction) {
    return direction < 0 || direction > 2 ? 1 : direction;
}

// Statics never meet statics, and a body's own parts never meet each other.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return o0->getUserIndex2() == 0 || o0->getUserIndex2() != o1->getUserIndex2();
    }
};

// Solid contacts only: trigger pairs are settled after the step, and pairs
// of statics and kinematics have nothing to solve.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!o0->hasContactResponse() || !o1->hasContactResponse())
        return;
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject())
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

Pose composeUpTo(const GameObject& object, const GameObject* stop,
                 std::vector<const GameObject*>& chain, bool& chainChanged) {
    if (&object == stop) {
        chainChanged = chainChanged || !chain.empty();
        chain.clear();
        return Pose{};
    }
    Pose pose{object.localPosition(), object.localRotation(), object.localScale()};
    std::size_t depth = 0;
    for (const GameObject* a = object.parent(); a && a != stop; a = a->parent(), ++depth) {
        if (depth >= chain.size()) {
            chain.push_back(a);
            chainChanged = true;
        } else if (chain[depth] != a) {
            chain[depth] = a;
            chainChanged = true;
        }
        pose.position = a->localPosition() + a->localRotation() * (a->localScale() * pose.position);
        pose.rotation = a->localRotation() * pose.rotation;
        pose.scale = a->localScale() * pose.scale;
    }
    if (depth != chain.size()) {
        chain.resize(depth);
        chainChanged = true;
    }
    return pose;
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vec3& scale) {
    const Vec3 k = glm::abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 half = glm::max(glm::abs(s.size) * k * 0.5f, Vec3(kMinExtent));
            float thinnest = std::min({half.x, half.y, half.z});
            auto box = std::make_unique<btBoxShape>(toBt(half));
            box->setMargin(std::min(kDefaultMargin, thinnest * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            float r = std::max(std::abs(s.radius) * std::max({k.x, k.y, k.z}), kMinExtent);
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            int axis = dominantAxis(s.direction);
            float across = std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
            float r = std::max(std::abs(s.radius) * across, kMinExtent);
            // Bullet measures between the two cap centres; ours is end to end.
            float straight = std::max(std::abs(s.height) * k[axis] - 2.0f * r, 0.0f);
            if (axis == 0)
                return std::make_unique<btCapsuleShapeX>(r, straight);
            if (axis == 2)
                return std::make_unique<btCapsuleShapeZ>(r, straight);
            return std::make_unique<btCapsuleShape>(r, straight);
        }
    }
    return nullptr;
}

btTransform shapeTransform(const Pose& pose, const Vec3& center) {
    Vec3 origin = pose.position + pose.rotation * (pose.scale * center);
    return btTransform(toBt(glm::normalize(pose.rotation)), toBt(origin));
}

btTransform childTransform(const Pose& rel, const Vec3& center, const Vec3& bodyScale) {
    Vec3 origin = bodyScale * (rel.position + rel.rotation * (rel.scale * center));
    return btTransform(toBt(glm::normalize(rel.rotation)), toBt(origin));
}

bool sameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
           a.direction == b.direction;
}

bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace hr::physics

namespace hr {

using physics::BodyEntry;
using physics::ColliderEntry;
using Role = physics::ColliderEntry::Role;

PhysicsWorld::Impl::Impl()
    : dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      filter(std::make_unique<physics::PairFilter>()) {
    dispatcher.setNearCallback(physics::nearCallback);
    world.getPairCache()->setOverlapFilterCallback(filter.get());
    // Statics are re-bounded when they move (syncOwnObject), not every step.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(physics::toBt(gravity));
    // Push bodies out of the ground by position alone, so what Rigidbody::
    // velocity reads back is the velocity code set less what the ground took,
    // with no bounce from the correction.
    btContactSolverInfo& solverInfo = world.getSolverInfo();
    solverInfo.m_splitImpulse = true;
    solverInfo.m_splitImpulsePenetrationThreshold = 0.0f;
    solverInfo.m_erp2 = physics::kPenetrationRecovery;
    // A body's parts are compound children, and Bullet looks for a child's
    // contacts only while its box overlaps the ground's: a body pushed out to
    // exactly touching loses its contact and drops a whole step's push into
    // the ground. Resting a few millimetres deep keeps the contact.
    solverInfo.m_linearSlop = physics::kRestingDepth;
}

PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies)
        if (b->body)
            world.removeRigidBody(b->body.get());
    for (auto& e : colliders)
        if (e->object)
            world.removeCollisionObject(e->object.get());
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

// --- Registration -------------------------------------------------------------

void PhysicsWorld::Impl::add(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->id = nextId++;
    c.world_ = owner;
    colliders.push_back(std::move(e));
    hasUnbuilt = true;
}

void PhysicsWorld::Impl::remove(Collider& c) {
    c.world_ = nullptr;
    for (auto& e : colliders) {
        if (e->collider != &c || !e->alive)
            continue;
        unbuild(*e);
        // The entry itself stays until the next step: an overlap being
        // dispatched right now may still point at it.
        e->alive = false;
        e->collider = nullptr;
        hasDead = true;
        return;
    }
}

void PhysicsWorld::Impl::add(Rigidbody& rb) {
    auto b = std::make_unique<BodyEntry>();
    b->rigidbody = &rb;
    b->serial = nextSerial++;
    rb.world_ = owner;
    bodies.push_back(std::move(b));
    needsRebind = true;
}

void PhysicsWorld::Impl::remove(Rigidbody& rb) {
    rb.world_ = nullptr;
    auto it = std::find_if(bodies.begin(), bodies.end(),
                           [&](const auto& b) { return b->rigidbody == &rb; });
    if (it == bodies.end())
        return;
    BodyEntry& b = **it;
    if (b.body)
        world.removeRigidBody(b.body.get());
    // Its colliders leave with it and come back as statics at the next sync.
    for (auto& e : colliders)
        if (e->alive && e->body == &b)
            unbuild(*e, false);
    bodies.erase(it);
    needsRebind = true;
}

BodyEntry* PhysicsWorld::Impl::bodyFor(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& b : bodies)
            if (&b->rigidbody->gameObject() == o)
                return b.get();
    return nullptr;
}

// --- Building -------------------------------------------------------------------

void PhysicsWorld::Impl::unbuild(ColliderEntry& e, bool rebuildItsBody) {
    if (e.object)
        world.removeCollisionObject(e.object.get());
    e.object.reset();
    if (e.role == Role::Child && e.body) {
        auto& kids = e.body->children;
        kids.erase(std::remove(kids.begin(), kids.end(), &e), kids.end());
        // At once, so no ray or contact meets a shape about to be freed.
        if (rebuildItsBody)
            rebuildBody(*e.body);
    }
    e.shape.reset();
    e.body = nullptr;
    e.childIndex = -1;
    e.role = Role::Unbuilt;
    e.chain.clear();
    hasUnbuilt = true;
}

void PhysicsWorld::Impl::build(ColliderEntry& e) {
    Collider& c = *e.collider;
    BodyEntry* body = bodyFor(c);
    e.body = body;
    e.builtShape = c.shape();
    e.chain.clear();
    bool ignored = false;

    if (body && !c.isTrigger) {
        // A part of its body: posed relative to the body's object.
        physics::Pose rel =
            physics::composeUpTo(c.gameObject(), &body->rigidbody->gameObject(), e.chain, ignored);
        e.role = Role::Child;
        e.builtScale = body->lastScale * rel.scale;
        e.shape = physics::makeShape(e.builtShape, e.builtScale);
        e.builtTransform = physics::childTransform(rel, c.center, body->lastScale);
        e.builtPose = rel;
        e.builtCenter = c.center;
        body->children.push_back(&e);
        body->childrenDirty = true;
        return;
    }

    physics::Pose pose = physics::composeUpTo(c.gameObject(), nullptr, e.chain, ignored);
    e.role = body ? Role::Follower : Role::Static;
    e.builtScale = pose.scale;
    e.shape = physics::makeShape(e.builtShape, e.builtScale);
    e.builtTransform = physics::shapeTransform(pose, c.center);
    e.builtPose = pose;
    e.builtCenter = c.center;
    e.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *e.object;
    o.setCollisionShape(e.shape.get());
    o.setWorldTransform(e.builtTransform);
    o.setUserPointer(&e);
    o.setUserIndex(physics::kUserCollider);
    o.setUserIndex2(body ? body->serial : 0);
    o.setFriction(0.0f);
    int flags = c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (body) {
        o.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        o.setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(&o, physics::kGroupMoving, physics::kMaskMoving);
    } else {
        o.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&o, physics::kGroupStatic, physics::kMaskStatic);
        // Asleep, so the per-step AABB update passes it by.
        o.forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::Impl::rebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rigidbody;
    if (b.body)
        world.removeRigidBody(b.body.get());
    b.compound = std::make_unique<btCompoundShape>();
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        b.children[i]->childIndex = static_cast<int>(i);
        b.compound->addChildShape(b.children[i]->builtTransform, b.children[i]->shape.get());
    }
    b.kinematic = rb.isKinematic;
    btTransform pose(physics::toBt(glm::normalize(b.lastRotation)), physics::toBt(b.lastPosition));
    if (!b.body) {
        // Mass only matters against other bodies; rotation is never the
        // solver's, so inertia is a placeholder.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get(),
                                                      btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(physics::kUserBody);
        b.body->setUserIndex2(b.serial);
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(b.compound.get());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setAngularFactor(0.0f);
    body.setAngularVelocity(btVector3(0, 0, 0));
    // The game's horses must keep their speed along the ground.
    body.setFriction(0.0f);
    body.setRollingFriction(0.0f);
    body.setRestitution(0.0f);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body.setMassProps(1.0f, btVector3(1, 1, 1));
        body.setCollisionFlags(0);
    }
    body.updateInertiaTensor();
    world.addRigidBody(&body, physics::kGroupMoving, physics::kMaskMoving);
    body.forceActivationState(DISABLE_DEACTIVATION);
    b.childrenDirty = false;
}

void PhysicsWorld::Impl::rebindAll() {
    needsRebind = false;
    for (auto& e : colliders) {
        if (!e->alive || e->role == Role::Unbuilt)
            continue;
        BodyEntry* want = bodyFor(*e->collider);
        Role role = !want ? Role::Static : (e->collider->isTrigger ? Role::Follower : Role::Child);
        if (want != e->body || role != e->role)
            unbuild(*e);
    }
}

// --- Sync -----------------------------------------------------------------------

void PhysicsWorld::Impl::syncBody(BodyEntry& b) {
    std::vector<const GameObject*> chain;
    bool ignored = false;
    GameObject& object = b.rigidbody->gameObject();
    physics::Pose pose = physics::composeUpTo(object, nullptr, chain, ignored);
    if (b.rigidbody->isKinematic != b.kinematic)
        b.childrenDirty = true;
    if (pose.scale != b.lastScale) {
        // Every part scales with the body: rebuild them all.
        b.lastScale = pose.scale;
        for (ColliderEntry* e : std::vector<ColliderEntry*>(b.children)) unbuild(*e);
    }
    if (!b.body || pose.position != b.lastPosition || pose.rotation != b.lastRotation) {
        // Moved by code (or new): a teleport, velocity kept.
        b.lastPosition = pose.position;
        b.lastRotation = pose.rotation;
        if (b.body) {
            btTransform t(physics::toBt(glm::normalize(pose.rotation)),
                          physics::toBt(pose.position));
            b.body->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            world.updateSingleAabb(b.body.get());
        }
    }
}

void PhysicsWorld::Impl::syncChildren(BodyEntry& b) {
    GameObject& bodyObject = b.rigidbody->gameObject();
    std::vector<ColliderEntry*> stale;
    for (ColliderEntry* e : b.children) {
        Collider& c = *e->collider;
        bool reparented = false;
        physics::Pose rel = physics::composeUpTo(c.gameObject(), &bodyObject, e->chain, reparented);
        if (reparented || c.isTrigger) {
            stale.push_back(e);
            continue;
        }
        Vec3 scale = b.lastScale * rel.scale;
        if (scale != e->builtScale || !physics::sameShape(c.shape(), e->builtShape)) {
            e->builtScale = scale;
            e->builtShape = c.shape();
            e->shape = physics::makeShape(e->builtShape, scale);
            b.childrenDirty = true;
        }
        if (physics::samePose(rel, e->builtPose) && c.center == e->builtCenter)
            continue;
        e->builtPose = rel;
        e->builtCenter = c.center;
        e->builtTransform = physics::childTransform(rel, c.center, b.lastScale);
        if (!b.childrenDirty && b.compound)
            b.compound->updateChildTransform(e->childIndex, e->builtTransform, true);
    }
    // Reparented or turned into triggers: built afresh where they now belong.
    for (ColliderEntry* e : stale) unbuild(*e);
}

void PhysicsWorld::Impl::syncOwnObject(ColliderEntry& e) {
    Collider& c = *e.collider;
    bool moved = false;
    physics::Pose pose = physics::composeUpTo(c.gameObject(), nullptr, e.chain, moved);
    if (moved) {
        // Reparented: it may belong to a body now.
        unbuild(e);
        return;
    }
    if (c.isTrigger !=
            ((e.object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0) ||
        pose.scale != e.builtScale || !physics::sameShape(c.shape(), e.builtShape)) {
        unbuild(e);
        return;
    }
    // Comparing the object's own values is far cheaper than comparing
    // Bullet's matrices, and most statics never move.
    if (physics::samePose(pose, e.builtPose) && c.center == e.builtCenter)
        return;
    e.builtPose = pose;
    e.builtCenter = c.center;
    e.builtTransform = physics::shapeTransform(pose, c.center);
    e.object->setWorldTransform(e.builtTransform);
    e.object->setInterpolationWorldTransform(e.builtTransform);
    world.updateSingleAabb(e.object.get());
}

void PhysicsWorld::Impl::sync() {
    // A reparenting found on one pass is settled by the next; two suffice,
    // a third is only a guard.
    for (int pass = 0; pass < 3; ++pass) {
        if (needsRebind)
            rebindAll();
        for (auto& b : bodies) syncBody(*b);
        if (hasUnbuilt) {
            hasUnbuilt = false;
            int built = 0;
            for (auto& e : colliders)
                if (e->alive && e->role == Role::Unbuilt) {
                    build(*e);
                    ++built;
                }
            // A scene's worth of statics arrives in one go, in whatever order
            // it was built: rebalance the tree once, or every ray and every
            // step walks a lopsided one (statics are never moved to fix it).
            if (built >= physics::kRebalanceAfter)
                broadphase.optimize();
        }
        for (auto& b : bodies)
            if (b->childrenDirty)
                rebuildBody(*b);
        for (auto& b : bodies) syncChildren(*b);
        for (auto& b : bodies)
            if (b->childrenDirty)
                rebuildBody(*b);
        for (auto& e : colliders)
            if (e->alive && (e->role == Role::Static || e->role == Role::Follower))
                syncOwnObject(*e);
        if (!needsRebind && !hasUnbuilt)
            return;
    }
}

void PhysicsWorld::Impl::applyVelocities() {
    for (auto& b : bodies) {
        if (b->kinematic || !b->body)
            continue;
        btRigidBody& body = *b->body;
        body.setLinearVelocity(physics::toBt(b->rigidbody->velocity));
        body.setGravity(b->rigidbody->useGravity ? physics::toBt(gravity) : btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& b : bodies) {
        if (b->kinematic || !b->body)
            continue;
        GameObject& object = b->rigidbody->gameObject();
        object.setPosition(physics::toVec(b->body->getWorldTransform().getOrigin()));
        b->rigidbody->velocity = physics::toVec(b->body->getLinearVelocity());
        // Remember the pose as the object now holds it, so the next sync
        // takes only a move by code for a teleport.
        std::vector<const GameObject*> chain;
        bool ignored = false;
        physics::Pose pose = physics::composeUpTo(object, nullptr, chain, ignored);
        b->lastPosition = pose.position;
        b->lastRotation = pose.rotation;
    }
    // Followers stand where their objects stand now.
    for (auto& e : colliders)
        if (e->alive && e->role == Role::Follower)
            syncOwnObject(*e);
}

void PhysicsWorld::Impl::compact() {
    if (!hasDead)
        return;
    hasDead = false;
    std::erase_if(colliders, [](const auto& e) { return !e->alive; });
}

}  // namespace hr
