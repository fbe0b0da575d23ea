// Trigger enter events.
//
// After each step the world lists every collider pair that overlaps now and
// involves a trigger and at least one body: the broadphase pairs (kept
// current for the new positions) are checked exactly by Bullet's pair test,
// which names the compound child, so each collider of a body counts on its
// own. The list is sorted by the colliders' registration ids; the pairs in it
// that were not in the last step's list have entered. Sorting by id rather
// than by address keeps the order of events the same from run to run.
//
// Callbacks run after the whole list is made, so they may move, disable or
// destroy anything: a collider that has left the world by the time its turn
// comes is passed over, and an entry stays allocated until the next step.
#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/WorldImpl.h"

namespace hr {

using physics::BodyEntry;
using physics::ColliderEntry;
using physics::Overlap;
using Role = physics::ColliderEntry::Role;

namespace {

ColliderEntry* entryOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == physics::kUserCollider)
        return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != physics::kUserBody)
        return nullptr;
    auto* body = static_cast<BodyEntry*>(o->getUserPointer());
    if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size()))
        return nullptr;
    return body->children[childIndex];
}

bool isTrigger(const ColliderEntry& e) {
    return e.object && !e.object->hasContactResponse();
}

// Collects the colliders of two objects that touch or overlap.
struct PairProbe : btCollisionWorld::ContactResultCallback {
    std::vector<Overlap>& out;
    explicit PairProbe(std::vector<Overlap>& overlaps) : out(overlaps) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        if (cp.getDistance() > 0.0f)
            return 0.0f;
        ColliderEntry* a = entryOf(w0->getCollisionObject(), index0);
        ColliderEntry* b = entryOf(w1->getCollisionObject(), index1);
        if (!a || !b || a == b || !a->alive || !b->alive)
            return 0.0f;
        if (a->id > b->id)
            std::swap(a, b);
        Overlap o;
        o.low = a->id;
        o.high = b->id;
        o.a = a;
        o.b = b;
        o.aTrigger = isTrigger(*a);
        o.bTrigger = isTrigger(*b);
        o.aBody = a->role != Role::Static;
        o.bBody = b->role != Role::Static;
        out.push_back(o);
        return 0.0f;
    }
};

// onTriggerEnter on the live components of to's object, while both stay in the world.
void send(const ColliderEntry& to, const ColliderEntry& other) {
    if (!to.alive || !other.alive)
        return;
    GameObject& object = to.collider->gameObject();
    // A copy: a callback may add components to the object.
    const std::vector<std::shared_ptr<Component>> components = object.components();
    for (const auto& c : components) {
        if (!to.alive || !other.alive)
            return;
        if (c->isActiveAndEnabled())
            c->onTriggerEnter(*other.collider);
    }
}

}  // namespace

void PhysicsWorld::Impl::collectOverlaps() {
    // Bodies and followers have moved: bring the broadphase up to date first.
    world.updateAabbs();
    world.computeOverlappingPairs();
    overlaps.clear();
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    PairProbe probe(overlaps);
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        // Solid against solid is the solver's business.
        if (o0->hasContactResponse() && o1->hasContactResponse())
            continue;
        world.contactPairTest(o0, o1, probe);
    }
    std::sort(overlaps.begin(), overlaps.end());
    overlaps.erase(std::unique(overlaps.begin(), overlaps.end(),
                               [](const Overlap& x, const Overlap& y) { return x.sameKey(y); }),
                   overlaps.end());
}

void PhysicsWorld::Impl::dispatchEnters() {
    enters.clear();
    std::set_difference(overlaps.begin(), overlaps.end(), lastOverlaps.begin(), lastOverlaps.end(),
                        std::back_inserter(enters));
    // Only the keys of the old list are compared later; its entries may go.
    lastOverlaps.swap(overlaps);
    if (enters.empty())
        return;
    for (const Overlap& o : enters) {
        // The trigger's own object first, then a body's object on the other side.
        if (o.aTrigger)
            send(*o.a, *o.b);
        if (o.bTrigger)
            send(*o.b, *o.a);
        if (!o.aTrigger && o.aBody)
            send(*o.a, *o.b);
        if (!o.bTrigger && o.bBody)
            send(*o.b, *o.a);
    }
    // Callbacks move things (a course segment jumps ahead): let the next
    // fixed step's rays see them where they are now.
    sync();
}

}  // namespace hr
