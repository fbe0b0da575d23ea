// The engine runtime: owns the scene objects, runs the frame, keeps time,
// delayed calls and timed routines, and loads scenes.
//
// The frame (tick), in this order:
//   1. time: real dt clamped to 1/3 s; scaled dt = real dt x time scale
//   2. pumps (SDK stand-ins, the HTTP client) with the frame's real time, so
//      what they deliver is due by this frame's clock; then the main-thread
//      queue
//   3. start() of components that have not started (object active, enabled)
//   4. physics: fixed steps of 0.02 s of scaled time: fixedUpdate(), then the
//      physics world's step (solid contacts, then trigger-enter callbacks)
//   5. update(), by execution order and then creation order
//   6. delayed and repeated calls that are due, then routines whose wait is over
//   7. render (the callback given to tick: a window's loop, desktop or browser)
//   8. end of frame: routines waiting for it; destroyed objects go; then a
//      requested quit happens, or else a requested scene load
// Lists that callbacks may change are iterated over a stable copy or by index
// with the length taken first, and destruction waits for step 8: a callback
// may destroy anything, including its own object, without pulling a list
// from under the loop that called it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/AppInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InvokeScheduler.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/Services.h"
#include "platform/engine/Time.h"

namespace hr {

// Steps the physics world; implemented by the physics module.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    // One fixed step of dt scaled seconds: integrate, resolve contacts, then
    // call onTriggerEnter for pairs that began to overlap in this step.
    virtual void step(float dt) = 0;
};

// The components of one type, seen as T*. Walks by index over the length
// it had when made, so components added during the walk (which go to the end)
// neither show up nor move the walk; removals wait for the end of the frame.
template <class T>
class ComponentsOf {
public:
    class iterator {
    public:
        iterator(const std::vector<Component*>* list, std::size_t i) : list_(list), i_(i) {}
        T* operator*() const { return static_cast<T*>((*list_)[i_]); }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const iterator& other) const { return i_ == other.i_; }

    private:
        const std::vector<Component*>* list_;
        std::size_t i_;
    };
    explicit ComponentsOf(const std::vector<Component*>& list) : list_(&list), size_(list.size()) {}
    iterator begin() const { return {list_, 0}; }
    iterator end() const { return {list_, size_}; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    const std::vector<Component*>* list_;
    std::size_t size_;
};

// Builds a scene or a copy of a template into the engine.
using SceneBuilder = std::function<void(Engine&)>;
using Prefab = std::function<GameObject&(Engine&)>;

struct SceneInfo {
    int buildIndex = -1;
    std::string name;
    double loadedAt = 0.0;  // Time::realtimeSinceStartup when it was built
};

class Engine {
public:
    explicit Engine(unsigned seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- The frame -------------------------------------------------------
    // Runs one frame of realDt real seconds (clamped to Time::kMaxDeltaTime).
    void tick(double realDt, const std::function<void()>& render = {});
    const Time& time() const { return time_; }
    // The global time scale; 0 stops scaled time, physics steps and scaled waits.
    void setTimeScale(float scale);
    float timeScale() const { return time_.timeScale; }
    // Scaled seconds gathered toward the next physics step.
    double fixedStepRemainder() const { return fixedAccumulator_; }
    // Puts the clock back where a recorded run found it, so the run's waits,
    // physics steps and time sums fall on the same frames when it is replayed.
    void restoreClock(const Time& time, double fixedStepRemainder) {
        time_ = time;
        fixedAccumulator_ = fixedStepRemainder;
    }

    // Called once a frame, before the main-thread queue is drained, with the
    // real time since start. The callee must outlive the engine or be removed.
    int addPump(std::function<void(double realNow)> pump);
    void removePump(int id);
    // Not owned: the stepper must stay alive while the engine ticks with it.
    void setPhysics(PhysicsStepper* stepper) { physics_ = stepper; }

    // --- Outside pieces --------------------------------------------------
    Log& log() { return log_; }
    MainThreadQueue& mainThread() { return queue_; }
    AppInfo& app() { return app_; }
    Services& services() { return services_; }
    std::mt19937& random() { return random_; }
    // Draws from the seeded generator: ints in [min, max), floats in [min, max].
    int randomRange(int min, int max);
    float randomRange(float min, float max);

    // --- Objects ---------------------------------------------------------
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Builds a copy of a template; its components wake after the whole copy is built.
    GameObject& instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Marks the object and its subtree; they go at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // The engine owns every object: a pointer found here stays valid until the
    // end of the frame that destroys the object (a Ref watches it for longer).
    // Active objects only, as the game looks them up.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Tools: any object, active or not, by name or by path "a/b/c" from a root.
    GameObject* findAny(std::string_view nameOrPath) const;
    std::vector<GameObject*> objects() const;
    std::vector<GameObject*> roots() const;
    const std::vector<Component*>& components() const { return components_; }
    // Every component that is a T (subclasses too), in creation order, as
    // components() lists them. The first call for a T looks through all
    // components once; after that the list is kept as components come and go,
    // so a per-frame lookup costs the matches, not the whole scene.
    template <class T>
    ComponentsOf<T> componentsOfType() const {
        return ComponentsOf<T>(indexOf<T>());
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (T* t : componentsOfType<T>()) {
            const Component* c = t;
            if (!c->destroyed_ && (includeInactive || c->gameObject().activeInHierarchy()))
                out.push_back(t);
        }
        return out;
    }

    // --- Scenes ----------------------------------------------------------
    void registerScene(int buildIndex, std::string name, SceneBuilder build);
    bool hasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    // Replaces the scene at the end of this frame; false if no such scene.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // Builds the scene now, outside a frame (the program's start).
    bool loadSceneNow(int buildIndex);
    const SceneInfo& activeScene() const { return scene_; }
    std::vector<SceneInfo> scenes() const;

    // --- Quitting --------------------------------------------------------
    // Orderly quit at the end of this frame: onApplicationQuit for every
    // component, then the scene's disable and destroy callbacks.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void quitNow();
    bool hasQuit() const { return quitDone_; }

    // --- Used by Component and GameObject --------------------------------
    InvokeScheduler& invokes() { return invokes_; }
    RoutineScheduler& routines() { return routines_; }
    void componentAttached(Component& c);
    void activationChanged(GameObject& root, bool nowActive);
    void enabledChanged(Component& c);

private:
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    struct BuildScope;

    void runStarts();
    void runFixedSteps();
    void runUpdates();
    template <class Callback>
    void dispatch(const Callback& callback);
    void endOfFrame();
    void wake(Component& c);
    void flushPendingWakes();
    void processDestruction();
    void markDestroyed(GameObject& object, std::vector<GameObject*>& out);
    void teardown(Component& c);
    void unloadScene(bool includeSurvivors);
    void buildScene(int buildIndex);
    const std::vector<Component*>& ordered();

    struct TypeIndex {
        bool (*matches)(const Component*) = nullptr;
        std::vector<Component*> members;  // creation order
    };
    template <class T>
    const std::vector<Component*>& indexOf() const {
        auto [it, fresh] = typeIndex_.try_emplace(std::type_index(typeid(T)));
        TypeIndex& index = it->second;
        if (fresh) {
            index.matches = [](const Component* c) {
                return dynamic_cast<const T*>(c) != nullptr;
            };
            for (Component* c : components_)
                if (index.matches(c))
                    index.members.push_back(c);
        }
        return index.members;
    }

    Time time_;
    double fixedAccumulator_ = 0.0;
    Log log_;
    MainThreadQueue queue_;
    AppInfo app_;
    Services services_;
    std::mt19937 random_;
    PhysicsStepper* physics_ = nullptr;
    std::vector<std::pair<int, std::function<void(double)>>> pumps_;
    int nextPumpId_ = 1;

    std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                // creation order
    std::vector<Component*> ordered_;                   // execution order, then creation order
    std::vector<Component*> unordered_;  // attached since ordered_ was last brought up to date
    // Built on first use per type; filled at attach, emptied of the dead at the end of a frame.
    mutable std::unordered_map<std::type_index, TypeIndex> typeIndex_;
    std::vector<Component*> unstarted_;
    std::vector<Component*> pendingWakes_;
    int buildDepth_ = 0;
    unsigned long long nextSeq_ = 1;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;

    std::map<int, SceneEntry> scenes_;
    SceneInfo scene_;
    std::optional<int> pendingLoad_;
    bool quitRequested_ = false;
    bool quitDone_ = false;

    InvokeScheduler invokes_;
    RoutineScheduler routines_;
};

}  // namespace hr
