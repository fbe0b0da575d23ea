// The base of every behaviour attached to a scene object.
//
// Lifecycle, as the engine calls it (see docs/ARCHITECTURE.md, "The frame"):
//   awake()            once, when the object is first active in the hierarchy
//                      (for a scene or a copy: after the whole set-up is built)
//   onEnable()         after awake, and whenever object and component become active again
//   start()            once, before the component's first update()
//   update()           every frame, by execution order, then creation order
//   fixedUpdate()      every fixed physics step of 0.02 s of scaled time
//   onTriggerEnter()   after a physics step, when a collider entered this object's trigger
//   onDisable()        when the object or the component stops being active
//   onDestroy()        at the end of the frame in which the object was destroyed,
//                      or when its scene is unloaded (only if awake() ran)
//   onApplicationQuit() on an orderly quit, before the scene goes
// A component is owned by its GameObject and never outlives it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeInfo.h"

namespace hr {

class Engine;
class GameObject;
class Collider;
struct Time;

using RoutineId = unsigned long long;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    virtual const TypeInfo& type() const = 0;

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;
    template <class T = Component>
    Ref<T> ref() {
        return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

    // Calls a registered handler of this component by name; false if unknown.
    bool callHandler(std::string_view name, const HandlerArg& arg = {});

    // Timed routines. Starting runs the routine to its first wait at once;
    // nothing runs on an inactive object (the routine is dropped).
    RoutineId startCoroutine(Routine routine);
    void stopCoroutine(RoutineId id);
    void stopAllCoroutines();

    // Delayed and repeated calls of registered handlers, in scaled seconds.
    void invoke(std::string_view handler, float delay);
    void invokeRepeating(std::string_view handler, float delay, float period);
    void cancelInvoke(std::string_view handler);
    void cancelInvoke();
    bool isInvoking(std::string_view handler) const;

    // Lifecycle; see the note at the top of the file.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;

    GameObject* object_ = nullptr;
    unsigned long long creationSeq_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
};

}  // namespace hr
