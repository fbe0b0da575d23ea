/*
 * Passes a component's requests on to the engine of its object, which keeps the routines and the
 * delayed calls under this component's pointer. Nearly everything here goes through object_, so
 * the component must be attached to an object first.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr {

Engine& Component::engine() const {
    return object_->engine();
}
const Time& Component::time() const {
    return object_->engine().time();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Set before the engine is told, because enabledChanged() reads the flag to choose between
    // waking the component and calling onDisable().
    enabled_ = enabled;
    engine().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

bool Component::callHandler(std::string_view name, const HandlerArg& arg) {
    const HandlerInfo* h = type().findHandler(name);
    if (!h)
        return false;
    h->call(*this, arg);
    return true;
}

RoutineId Component::startCoroutine(Routine routine) {
    // A routine never runs on an inactive object; it is dropped, as the
    // engine would end it at the next deactivation anyway.
    if (destroyed_ || !object_->activeInHierarchy())
        return 0;
    return engine().routines().start(this, std::move(routine), time());
}

void Component::stopCoroutine(RoutineId id) {
    engine().routines().stop(id);
}
void Component::stopAllCoroutines() {
    engine().routines().stopAll(this);
}

// The due time is absolute on the scaled clock: at time 10 a delay of 2 falls due at 12. The
// period of 0 marks a single call.
void Component::invoke(std::string_view handler, float delay) {
    engine().invokes().schedule(this, handler, time().time + delay, 0.0f);
}

void Component::invokeRepeating(std::string_view handler, float delay, float period) {
    engine().invokes().schedule(this, handler, time().time + delay, period);
}

void Component::cancelInvoke(std::string_view handler) {
    engine().invokes().cancel(this, handler);
}
void Component::cancelInvoke() {
    engine().invokes().cancelAll(this);
}
bool Component::isInvoking(std::string_view handler) const {
    return engine().invokes().isScheduled(this, handler);
}

}  // namespace hr
