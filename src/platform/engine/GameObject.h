// A scene object: name, tag, layer, active flag, place in the hierarchy,
// transform, and the components on it.
//
// Ownership: the Engine owns every object (shared_ptr, so Refs can watch it);
// a parent lists its children in order but does not own them. destroy() only
// marks an object and its children; they go at the end of the frame.
// Transform: local position (units), rotation and scale relative to the
// parent; world values are derived from them and kept until the object or
// an ancestor changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace hr {

class Engine;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Engine& engine, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    Ref<GameObject> ref() { return Ref<GameObject>(weak_from_this()); }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs the awake/enable or disable callbacks of the subtree at once.
    void setActive(bool active);
    bool isDestroyed() const { return destroyPending_; }
    // Survives scene loads (only a root object can).
    void setDontDestroyOnLoad(bool keep) { keepOnLoad_ = keep; }
    bool dontDestroyOnLoad() const { return keepOnLoad_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    std::size_t childCount() const { return children_.size(); }
    // Keeps the world pose when worldPositionStays, else the local one.
    void setParent(GameObject* parent, bool worldPositionStays = false);
    // A descendant by relative path "a/b/c" (inactive ones included).
    GameObject* findChild(std::string_view path) const;
    bool isChildOf(const GameObject& ancestor) const;

    // Transform (units; degrees for Euler angles). The world transform is
    // worked out on first use after a change to the object or an ancestor and
    // kept until the next one: a skeleton's bones, read many times a frame,
    // each walk up their chain once per change rather than once per read.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        transformChanged();
    }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = q;
        transformChanged();
    }
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        transformChanged();
    }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    // Components. addComponent runs awake/onEnable at once on an active object,
    // except while a scene or copy is being built (then after the build).
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Calls the handler on every component of this object that has it (an
    // animation event, a scene message); returns how many had it.
    int sendMessage(std::string_view handler, const HandlerArg& arg = {});

private:
    friend class Engine;
    void attach(std::shared_ptr<Component> c);
    void detachChild(GameObject* child);
    // Marks the world transforms of this object and its subtree stale. A
    // stale object's subtree is stale already, so a repeated change stops here.
    void transformChanged();
    struct World {
        Mat4 matrix{1.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 lossyScale{1.0f};
    };
    const World& world() const;

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool keepOnLoad_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable World world_;
    mutable bool worldStale_ = true;
    std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (auto* t = getComponent<T>())
        return t;
    for (GameObject* c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy())
        return out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    for (GameObject* c : children_) {
        auto sub = c->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

// Components reach most objects through fields the scene set up, and a field
// the scene left empty (or whose object is gone) is skipped.
inline void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get())
        o->setActive(active);
}

}  // namespace hr
