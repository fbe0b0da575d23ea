#include "platform/engine/Engine.h"

#include <algorithm>
#include "platform/engine/Random.h"

namespace hr {

// While a scene or a copy is being built, components wait to wake until the
// whole set-up is in place, so awake() sees every field the builder sets.
struct Engine::BuildScope {
    Engine& e;
    explicit BuildScope(Engine& engine) : e(engine) { ++e.buildDepth_; }
    ~BuildScope() {
        if (--e.buildDepth_ == 0)
            e.flushPendingWakes();
    }
};

Engine::Engine(unsigned seed) : random_(seed) {}

Engine::~Engine() {
    // Tear down without callbacks into a half-dead engine: end routines first.
    routines_.clear();
    components_.clear();
    ordered_.clear();
    unordered_.clear();
    typeIndex_.clear();
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
}

// --- Frame ------------------------------------------------------------------

void Engine::tick(double realDt, const std::function<void()>& render) {
    if (quitDone_)
        return;
    float dt = static_cast<float>(std::clamp(realDt, 0.0, double(Time::kMaxDeltaTime)));
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.realtimeSinceStartup += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.timeSinceLevelLoad += time_.deltaTime;

    for (std::size_t i = 0; i < pumps_.size(); ++i) pumps_[i].second(time_.realtimeSinceStartup);
    queue_.drain();
    runStarts();
    runFixedSteps();
    runUpdates();
    invokes_.runDue(time_.time);
    routines_.resumeDue(time_);
    if (render)
        render();
    endOfFrame();
}

void Engine::setTimeScale(float scale) {
    time_.timeScale = std::max(0.0f, scale);
}

int Engine::addPump(std::function<void(double)> pump) {
    pumps_.emplace_back(nextPumpId_, std::move(pump));
    return nextPumpId_++;
}

void Engine::removePump(int id) {
    std::erase_if(pumps_, [id](const auto& p) { return p.first == id; });
}

void Engine::runStarts() {
    if (unstarted_.empty())
        return;
    // start() may create components; they start next frame.
    std::vector<Component*> batch;
    batch.swap(unstarted_);
    // Components join the list as they wake, and an activated subtree wakes
    // parent first; the first-frame callbacks still go in creation order.
    std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        return a->creationSeq_ < b->creationSeq_;
    });
    for (Component* c : batch) {
        if (c->destroyed_)
            continue;
        if (!c->isActiveAndEnabled()) {
            unstarted_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->start();
    }
}

void Engine::runFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        dispatch([](Component& c) { c.fixedUpdate(); });
        if (physics_)
            physics_->step(step);
    }
}

void Engine::runUpdates() {
    dispatch([](Component& c) { c.update(); });
}

// No copy of the list, though the callbacks may create components: they wait
// in unordered_ and only reach ordered_ when it is next brought up to date,
// which happens between dispatches, never during one; destroyed ones stay in
// place until the end of the frame. So ordered_ holds still under the loop.
template <class Callback>
void Engine::dispatch(const Callback& callback) {
    const std::vector<Component*>& list = ordered();
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Between its onEnable and its onDisable, a component is active and
        // enabled: the flag says so without a visit to its object, which was
        // half the cost of the whole loop.
        if (c->started_ && c->enabledCalled_)
            callback(*c);
    }
}

// Newcomers are merged in rather than the whole list sorted again: a scene
// that makes and destroys objects every frame (coins, dust, course pieces)
// paid for a full sort each time. They are younger than everything listed,
// so a stable merge that prefers the listed side keeps creation order within
// each execution order.
const std::vector<Component*>& Engine::ordered() {
    if (unordered_.empty())
        return ordered_;
    auto byOrder = [](const Component* a, const Component* b) {
        return a->type().executionOrder() < b->type().executionOrder();
    };
    std::stable_sort(unordered_.begin(), unordered_.end(), byOrder);
    const auto listed = static_cast<std::ptrdiff_t>(ordered_.size());
    ordered_.insert(ordered_.end(), unordered_.begin(), unordered_.end());
    unordered_.clear();
    std::inplace_merge(ordered_.begin(), ordered_.begin() + listed, ordered_.end(), byOrder);
    return ordered_;
}

void Engine::endOfFrame() {
    routines_.resumeEndOfFrame(time_);
    processDestruction();
    if (quitRequested_) {
        quitNow();
        return;
    }
    if (pendingLoad_) {
        int index = *pendingLoad_;
        pendingLoad_.reset();
        unloadScene(false);
        buildScene(index);
    }
}

// --- Random -----------------------------------------------------------------

int Engine::randomRange(int min, int max) {
    return uniformInt(random_, min, max);
}

float Engine::randomRange(float min, float max) {
    return uniformFloat(random_, min, max);
}

// --- Objects ----------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent)
        ref.setParent(parent);
    return ref;
}

GameObject& Engine::instantiate(const Prefab& prefab, GameObject* parent) {
    BuildScope scope(*this);
    GameObject& object = prefab(*this);
    if (parent)
        object.setParent(parent);
    return object;
}

GameObject& Engine::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    BuildScope scope(*this);
    GameObject& object = prefab(*this);
    if (parent)
        object.setParent(parent);
    object.setPosition(position);
    object.setRotation(rotation);
    return object;
}

void Engine::destroy(GameObject& object) {
    if (object.destroyPending_)
        return;
    std::vector<GameObject*> marked;
    markDestroyed(object, marked);
    destroyQueue_.push_back(&object);
}

void Engine::markDestroyed(GameObject& object, std::vector<GameObject*>& out) {
    object.destroyPending_ = true;
    out.push_back(&object);
    for (GameObject* c : object.children_) markDestroyed(*c, out);
}

void Engine::destroy(Component& component) {
    if (!component.destroyed_)
        componentDestroyQueue_.push_back(&component);
}

GameObject* Engine::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = findAny(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (const auto& o : objects_)
        if (o->name_ == name && !o->destroyPending_ && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->tag_ == tag && !o->destroyPending_ && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->tag_ == tag && !o->destroyPending_ && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

GameObject* Engine::findAny(std::string_view nameOrPath) const {
    std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& o : objects_)
            if (o->name_ == nameOrPath && !o->destroyPending_)
                return o.get();
        return nullptr;
    }
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (const auto& o : objects_)
        if (!o->parent_ && o->name_ == rootName && !o->destroyPending_)
            if (GameObject* hit = o->findChild(nameOrPath.substr(slash + 1)))
                return hit;
    return nullptr;
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroyPending_)
            out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Engine::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->destroyPending_)
            out.push_back(o.get());
    return out;
}

// --- Lifecycle --------------------------------------------------------------

void Engine::componentAttached(Component& c) {
    c.creationSeq_ = nextSeq_++;
    components_.push_back(&c);
    unordered_.push_back(&c);
    for (auto& [type, index] : typeIndex_)
        if (index.matches(&c))
            index.members.push_back(&c);
    if (!c.object_->activeInHierarchy())
        return;
    if (buildDepth_ > 0) {
        pendingWakes_.push_back(&c);
    } else {
        wake(c);
    }
}

void Engine::wake(Component& c) {
    if (c.destroyed_ || !c.object_->activeInHierarchy())
        return;
    if (!c.awoken_) {
        c.awoken_ = true;
        unstarted_.push_back(&c);
        c.awake();
    }
    if (c.enabled_ && !c.enabledCalled_ && c.object_->activeInHierarchy() && !c.destroyed_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

void Engine::flushPendingWakes() {
    // Creation callbacks of the whole batch, in creation order.
    std::vector<Component*> batch;
    batch.swap(pendingWakes_);
    for (Component* c : batch) wake(*c);
}

void Engine::activationChanged(GameObject& root, bool nowActive) {
    // Pre-order over the subtree; a child that is itself inactive keeps its
    // subtree out of the change. Copies, since callbacks may reparent.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        auto comps = o->components_;
        for (const auto& c : comps) {
            if (nowActive) {
                if (buildDepth_ > 0) {
                    pendingWakes_.push_back(c.get());
                } else {
                    wake(*c);
                }
            } else {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->onDisable();
                }
                routines_.stopAll(c.get());
            }
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if ((*it)->activeSelf_)
                stack.push_back(*it);
    }
}

void Engine::enabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy() || c.destroyed_)
        return;
    if (c.enabled_) {
        if (buildDepth_ > 0) {
            pendingWakes_.push_back(&c);
        } else {
            wake(c);
        }
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void Engine::teardown(Component& c) {
    if (c.destroyed_)
        return;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    if (c.awoken_)
        c.onDestroy();
    c.destroyed_ = true;
    routines_.stopAll(&c);
    invokes_.cancelAll(&c);
}

void Engine::processDestruction() {
    if (destroyQueue_.empty() && componentDestroyQueue_.empty())
        return;
    // Destroy callbacks may destroy more; loop until nothing new is queued.
    // Nothing is freed before the loop is over: an object a callback queued is
    // already marked, and dropping the marked inside the loop would free it
    // before its own callbacks ran, with its components still listed.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps) teardown(*c);

        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        for (GameObject* root : roots) {
            std::vector<GameObject*> subtree;
            markDestroyed(*root, subtree);
            for (GameObject* o : subtree) {
                auto list = o->components_;
                for (const auto& c : list) teardown(*c);
            }
            if (root->parent_ && !root->parent_->destroyPending_)
                root->parent_->detachChild(root);
        }
    }
    // Drop the dead: components first (they point at their objects).
    auto dead = [](Component* c) {
        return c->destroyed_;
    };
    std::erase_if(components_, dead);
    std::erase_if(unstarted_, dead);
    std::erase_if(ordered_, dead);
    std::erase_if(unordered_, dead);
    for (auto& [type, index] : typeIndex_) std::erase_if(index.members, dead);
    for (auto& o : objects_)
        std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
    std::erase_if(objects_, [](const auto& o) { return o->destroyPending_; });
}

// --- Scenes -----------------------------------------------------------------

void Engine::registerScene(int buildIndex, std::string name, SceneBuilder build) {
    scenes_[buildIndex] = SceneEntry{std::move(name), std::move(build)};
}

bool Engine::loadScene(int buildIndex) {
    if (!hasScene(buildIndex)) {
        log_.error("Scene " + std::to_string(buildIndex) + " is not in the build");
        return false;
    }
    pendingLoad_ = buildIndex;
    return true;
}

bool Engine::loadScene(std::string_view name) {
    for (const auto& [index, entry] : scenes_)
        if (entry.name == name)
            return loadScene(index);
    log_.error("Scene '" + std::string(name) + "' is not in the build");
    return false;
}

bool Engine::loadSceneNow(int buildIndex) {
    if (!hasScene(buildIndex))
        return false;
    unloadScene(false);
    buildScene(buildIndex);
    return true;
}

std::vector<SceneInfo> Engine::scenes() const {
    std::vector<SceneInfo> out;
    for (const auto& [index, entry] : scenes_) out.push_back({index, entry.name});
    return out;
}

void Engine::unloadScene(bool includeSurvivors) {
    for (auto& o : objects_) {
        const GameObject* root = o.get();
        while (root->parent_) root = root->parent_;
        if (includeSurvivors || !root->keepOnLoad_)
            destroy(*o);
    }
    processDestruction();
    pendingWakes_.clear();
}

void Engine::buildScene(int buildIndex) {
    const SceneEntry& entry = scenes_.at(buildIndex);
    scene_ = SceneInfo{buildIndex, entry.name, time_.realtimeSinceStartup};
    time_.timeSinceLevelLoad = 0.0;
    BuildScope scope(*this);
    entry.build(*this);
}

void Engine::quitNow() {
    if (quitDone_)
        return;
    quitRequested_ = false;
    const std::vector<Component*> list = components_;
    for (Component* c : list)
        if (c->awoken_ && !c->destroyed_)
            c->onApplicationQuit();
    unloadScene(true);
    quitDone_ = true;
}

}  // namespace hr
