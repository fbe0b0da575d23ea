#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/physics/WorldImpl.h"

namespace hr {

using physics::BodyEntry;
using physics::ColliderEntry;

namespace {

// The nearest accepted collider; a body's parts are judged one by one.
struct RayProbe : btCollisionWorld::RayResultCallback {
    LayerMask mask = kAllLayers;
    bool triggers = false;
    const ColliderEntry* entry = nullptr;
    btVector3 normal{0, 0, 0};

    bool accepts(const ColliderEntry& e) const {
        if (!e.alive)
            return false;
        if (!triggers && e.object && !e.object->hasContactResponse())
            return false;
        int layer = e.collider->layer();
        return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == physics::kUserCollider)
            return accepts(*static_cast<const ColliderEntry*>(o->getUserPointer()));
        return o->getUserIndex() == physics::kUserBody;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_collisionObject;
        const ColliderEntry* e = nullptr;
        if (o->getUserIndex() == physics::kUserCollider) {
            e = static_cast<const ColliderEntry*>(o->getUserPointer());
        } else {
            // A body's compound: Bullet names the child it hit.
            auto* body = static_cast<const BodyEntry*>(o->getUserPointer());
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            if (child >= 0 && child < static_cast<int>(body->children.size()))
                e = body->children[child];
        }
        if (!e || !accepts(*e))
            return m_closestHitFraction;
        entry = e;
        m_collisionObject = o;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::Impl::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
    float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f))
        return false;
    float reach = std::min(maxDistance, kMaxRayDistance);
    Vec3 unit = direction / length;
    btVector3 from = physics::toBt(origin);
    btVector3 to = physics::toBt(origin + unit * reach);

    RayProbe probe;
    probe.mask = mask;
    probe.triggers = triggers == TriggerQuery::Collide;
    probe.m_collisionFilterGroup = physics::kGroupRay;
    probe.m_collisionFilterMask = physics::kGroupStatic | physics::kGroupMoving;
    world.rayTest(from, to, probe);
    if (!probe.entry)
        return false;

    float fraction = probe.m_closestHitFraction;
    hit.collider = probe.entry->collider;
    hit.gameObject = &probe.entry->collider->gameObject();
    hit.distance = fraction * reach;
    hit.point = origin + unit * hit.distance;
    btVector3 n = probe.normal;
    hit.normal = n.length2() > 0.0f ? physics::toVec(n.normalized()) : -unit;
    return true;
}

}  // namespace hr
