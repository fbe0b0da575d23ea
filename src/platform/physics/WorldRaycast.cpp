// Ray casts, solved exactly for every shape a collider can have.
//
// Bullet's own ray test meets convex shapes by an iterative convex cast, whose
// error grows with the ray's length and the shape's proportions: an unlimited
// ray down onto a course-long ground box lands up to a fifth of a unit off, or
// misses. So Bullet's broadphase only names the candidates here, and each
// box, sphere and capsule is met in its own frame in closed form, in distances
// along the unit ray rather than fractions of its length. A ray that starts
// inside a shape, or on its surface, passes out of it unseen, as the convex
// cast let it: a probe raised inside the horse's legs still sees the ground.
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/physics/WorldImpl.h"

namespace hr {

using physics::BodyEntry;
using physics::ColliderEntry;

namespace {

// Where a ray, given in the shape's own frame, first enters it.
struct Entry {
    float distance = 0.0f;
    btVector3 normal{0, 0, 0};  // shape frame, unit length
};

constexpr float kParallel = 1e-12f;  // a direction component taken as zero
// Entries nearer than this are the ray's own start on the surface, which the
// float rounding of the shape's frame may put a hair outside.
constexpr float kOnSurface = 1e-5f;
// Rays meet statics and bodies; their own group is let in by every mask.
constexpr int kRayMeets = physics::kGroupStatic | physics::kGroupMoving;

// Slabs of the box ±half; the entering face gives the normal.
bool enterBox(const btVector3& o, const btVector3& d, const btVector3& half, float reach,
              Entry& out) {
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < kParallel) {
            if (std::abs(o[i]) > half[i])
                return false;
            continue;
        }
        float near = (-half[i] - o[i]) / d[i];
        float far = (half[i] - o[i]) / d[i];
        if (near > far)
            std::swap(near, far);
        if (near > enter) {
            enter = near;
            axis = i;
        }
        exit = std::min(exit, far);
    }
    if (axis < 0 || !(enter > kOnSurface) || enter > exit || enter > reach)
        return false;
    out.distance = enter;
    out.normal = btVector3(0, 0, 0);
    out.normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// The sphere of radius r about c, entered from outside.
bool enterSphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float reach,
                 Entry& out) {
    const btVector3 m = o - c;
    const float b = m.dot(d);
    const float k = m.length2() - r * r;
    if (k <= 0.0f || b >= 0.0f)
        return false;  // inside, or heading away
    const float disc = b * b - k;
    if (disc < 0.0f)
        return false;
    const float t = -b - std::sqrt(disc);
    if (!(t > kOnSurface) || t > reach)
        return false;
    out.distance = t;
    out.normal = (m + d * t) / r;
    return true;
}

// A capsule along one axis: the side of its cylinder between the cap centres
// ±h, and the two caps. The capsule is convex, so the first entry into any of
// the three is the entry into the whole.
bool enterCapsule(const btVector3& o, const btVector3& d, int axis, float r, float h, float reach,
                  Entry& out) {
    btVector3 a(0, 0, 0);
    a[axis] = 1.0f;
    const float along = btClamped(o[axis], -h, h);
    if ((o - a * along).length2() <= r * r)
        return false;  // the origin is inside
    bool found = false;
    Entry best;
    best.distance = std::numeric_limits<float>::infinity();
    auto keep = [&](const Entry& e) {
        if (e.distance < best.distance) {
            best = e;
            found = true;
        }
    };
    const btVector3 oc = o - a * o[axis];
    const btVector3 dc = d - a * d[axis];
    const float qa = dc.length2();
    if (qa > kParallel) {
        const float qb = oc.dot(dc);
        const float qc = oc.length2() - r * r;
        const float disc = qb * qb - qa * qc;
        if (disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const float y = o[axis] + d[axis] * t;
            if (t > kOnSurface && t <= reach && y >= -h && y <= h)
                keep({t, (oc + dc * t) / r});
        }
    }
    for (float end : {-h, h}) {
        Entry cap;
        if (enterSphere(o, d, a * end, r, reach, cap))
            keep(cap);
    }
    if (found)
        out = best;
    return found;
}

// The ray (world space, unit direction) against one shape posed at `pose`;
// on a hit, the normal comes back in world space.
bool enterShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                const btVector3& unit, float reach, Entry& out) {
    const btMatrix3x3& basis = pose.getBasis();
    // Row vector times basis: the inverse rotation.
    const btVector3 o = (from - pose.getOrigin()) * basis;
    const btVector3 d = unit * basis;
    bool hit = false;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = enterBox(o, d, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(),
                           reach, out);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = enterSphere(o, d, btVector3(0, 0, 0),
                              static_cast<const btSphereShape&>(shape).getRadius(), reach, out);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            hit = enterCapsule(o, d, capsule.getUpAxis(), capsule.getRadius(),
                               capsule.getHalfHeight(), reach, out);
            break;
        }
        default:
            // physics::makeShape builds boxes, spheres and capsules only.
            break;
    }
    if (hit)
        out.normal = basis * out.normal;
    return hit;
}

// The broadphase hands over every object whose bounds the ray crosses; the
// nearest accepted shape among them wins. A body's parts are judged one by one.
struct RayProbe : btBroadphaseRayCallback {
    btVector3 from, unit;
    float reach = 0.0f;
    LayerMask mask = kAllLayers;
    bool triggers = false;

    const ColliderEntry* entry = nullptr;
    Entry nearest;

    RayProbe(const btVector3& origin, const btVector3& direction, float length)
        : from(origin), unit(direction), reach(length) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                unit[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / unit[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = reach;
    }

    bool accepts(const ColliderEntry& e) const {
        if (!e.alive)
            return false;
        if (!triggers && e.object && !e.object->hasContactResponse())
            return false;
        int layer = e.collider->layer();
        return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
    }

    void consider(const ColliderEntry& e, const btCollisionShape& shape, const btTransform& pose) {
        if (!accepts(e))
            return;
        Entry hit;
        if (!enterShape(shape, pose, from, unit, reach, hit))
            return;
        if (entry && hit.distance >= nearest.distance)
            return;
        entry = &e;
        nearest = hit;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & kRayMeets) ||
            !(proxy->m_collisionFilterMask & physics::kGroupRay))
            return true;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == physics::kUserCollider) {
            auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
            if (e->shape)
                consider(*e, *e->shape, o->getWorldTransform());
        } else if (o->getUserIndex() == physics::kUserBody) {
            auto* body = static_cast<const BodyEntry*>(o->getUserPointer());
            if (!body->compound)
                return true;
            const btCompoundShape& compound = *body->compound;
            const int n =
                std::min(compound.getNumChildShapes(), static_cast<int>(body->children.size()));
            for (int i = 0; i < n; ++i)
                if (const ColliderEntry* e = body->children[i])
                    consider(*e, *compound.getChildShape(i),
                             o->getWorldTransform() * compound.getChildTransform(i));
        }
        return true;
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
    const btVector3 from = physics::toBt(origin);
    const btVector3 to = physics::toBt(origin + unit * reach);

    RayProbe probe(from, physics::toBt(unit), reach);
    probe.mask = mask;
    probe.triggers = triggers == TriggerQuery::Collide;
    broadphase.rayTest(from, to, probe);
    if (!probe.entry)
        return false;

    hit.collider = probe.entry->collider;
    hit.gameObject = &probe.entry->collider->gameObject();
    hit.distance = probe.nearest.distance;
    hit.point = origin + unit * hit.distance;
    btVector3 n = probe.nearest.normal;
    hit.normal = n.length2() > 0.0f ? physics::toVec(n.normalized()) : -unit;
    return true;
}

}  // namespace hr
