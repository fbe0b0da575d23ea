/*
 * Implements the scene object's place in the hierarchy, its transform and its dealings with
 * components. Local values are the stored truth: the world setters convert into the parent's space
 * and end in the local setters, which mark the subtree stale, and the next world read rebuilds
 * what it needs up the parent chain. Changes of activity, whether by flag or by new parent, are
 * reported to the engine, as is each attached component.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace hr {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_)
            return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    bool before = activeInHierarchy();
    activeSelf_ = active;
    bool after = activeInHierarchy();
    // Under an inactive parent both values are false, so only the flag changes and the engine
    // hears nothing until an ancestor is activated.
    if (before != after)
        engine_->activationChanged(*this, after);
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the hierarchy free of cycles; the loops that
    // climb parent_ would never end in one.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this)))
        return;
    // The world pose must be read before parent_ changes, since it is derived from the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    bool before = activeInHierarchy();
    if (parent_)
        parent_->detachChild(this);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    transformChanged();
    // Only position and rotation are restored; the local scale stays, so the world scale may
    // change with the new parent.
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    bool after = activeInHierarchy();
    if (before != after)
        engine_->activationChanged(*this, after);
}

void GameObject::detachChild(GameObject* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first live match is final, with no backtracking: for "a/b" with two children named
        // "a", only the first is searched for "b".
        for (GameObject* c : at->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path leaves the walk at this object and gives null, not the object itself.
    return const_cast<GameObject*>(at == this ? nullptr : at);
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor)
            return true;
    return false;
}

Vec3 GameObject::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}
void GameObject::setLocalEulerAngles(const Vec3& degrees) {
    setLocalRotation(quatFromEuler(degrees));
}

void GameObject::transformChanged() {
    if (worldStale_)
        return;
    worldStale_ = true;
    for (GameObject* c : children_) c->transformChanged();
}

// A fresh object's parent is fresh too: it was worked out first, below.
const GameObject::World& GameObject::world() const {
    if (!worldStale_)
        return world_;
    // translate x rotate x scale, written out: the same numbers without two
    // full matrix products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const Mat4 local(Vec4(r[0] * localScale_.x, 0.0f), Vec4(r[1] * localScale_.y, 0.0f),
                     Vec4(r[2] * localScale_.z, 0.0f), Vec4(localPosition_, 1.0f));
    if (parent_) {
        const World& up = parent_->world();
        world_.matrix = up.matrix * local;
        world_.rotation = up.rotation * localRotation_;
        // Scales multiply per axis without regard to rotation, so under a rotated child of an
        // unevenly scaled parent this differs from the stretch in the matrix.
        world_.lossyScale = up.lossyScale * localScale_;
    } else {
        world_ = {local, localRotation_, localScale_};
    }
    worldStale_ = false;
    return world_;
}

Mat4 GameObject::localToWorld() const {
    return world().matrix;
}

Vec3 GameObject::position() const {
    return parent_ ? Vec3(world().matrix[3]) : localPosition_;
}

void GameObject::setPosition(const Vec3& world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

Quat GameObject::rotation() const {
    return world().rotation;
}

void GameObject::setRotation(const Quat& world) {
    // World rotation is parent times local, so the parent's inverse must stand on the left.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Vec3 GameObject::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void GameObject::setEulerAngles(const Vec3& degrees) {
    setRotation(quatFromEuler(degrees));
}

Vec3 GameObject::lossyScale() const {
    return world().lossyScale;
}

Vec3 GameObject::transformPoint(const Vec3& local) const {
    return Vec3(world().matrix * Vec4(local, 1.0f));
}

Vec3 GameObject::inverseTransformPoint(const Vec3& world) const {
    const Mat4& m = this->world().matrix;
    // Undoes translation first, then rotation and scale: with an unrotated object at x = 10 and
    // scale 2, world x = 14 gives (14 - 10) / 2 = 2.
    return glm::inverse(glm::mat3(m)) * (world - Vec3(m[3]));
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->type().name() == typeName)
            return c.get();
    return nullptr;
}

int GameObject::sendMessage(std::string_view handler, const HandlerArg& arg) {
    int n = 0;
    // Copy: a handler may add components to this object.
    auto list = components_;
    for (const auto& c : list)
        if (!c->destroyed_ && c->callHandler(handler, arg))
            ++n;
    return n;
}

void GameObject::attach(std::shared_ptr<Component> c) {
    // Owner and list entry are set before the engine is told, because it may wake the component at
    // once and awake code may look up its object or siblings.
    c->object_ = this;
    components_.push_back(c);
    engine_->componentAttached(*c);
}

}  // namespace hr
