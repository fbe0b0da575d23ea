/*
 * Runs a controller's state machine and writes the sampled pose into the local transforms of game
 * objects. Binding copies parameter defaults into sorted slots, resolves track paths to objects
 * state by state, and enters the default state. An update then moves the state time, tests
 * transitions, poses and sends events, in that order, so a state entered by a transition is posed
 * at its start in the same frame. The parameter setters and update bind first if the controller
 * was replaced. Blend states count time in cycles, not seconds, and their weights sit in weights_,
 * which blendLength refreshes before poseBlend reads them.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace hr {
namespace {

// More passes than this in one update mean a clip far shorter than a frame;
// its events are then sent for the last passes only, not by the thousand.
constexpr int kMaxPassesPerUpdate = 64;

// glm::slerp takes the shorter arc, so two quaternions of opposite sign for nearly the same
// rotation do not cause a long spin.
Quat slerpTo(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, t);
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("speed", &Animator::speed);
}

int Animator::stringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // Reading bytes as unsigned char matters: a signed char of 0x80 or above would be
    // sign-extended and flip the upper bits of the hash. The product wraps modulo 2^32, and the
    // final cast can give a negative id, so the sign of an id means nothing.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// --- Parameters ---------------------------------------------------------------

void Animator::ensureBound() {
    // Compares controller pointers, not contents. A setter called before the first update binds
    // here, so its value lands in the new slots instead of being overwritten by a later bind. That
    // bind also enters the default state, whose events at time 0 wait in pending_ for the next
    // update.
    if (bound_ != controller)
        bind();
}

Animator::Slot* Animator::slot(int id, AnimatorParameterType type) {
    // Binary search, which relies on bind() having sorted slots_ by id. A matching id of another
    // type gives nullptr, which is how setters come to ignore a wrong type.
    auto at = std::lower_bound(slots_.begin(), slots_.end(), id,
                               [](const Slot& s, int i) { return s.id < i; });
    return at != slots_.end() && at->id == id && at->type == type ? &*at : nullptr;
}

const Animator::Slot* Animator::slot(int id, AnimatorParameterType type) const {
    return const_cast<Animator*>(this)->slot(id, type);
}

const AnimatorParameter* Animator::unboundParameter(int id, AnimatorParameterType type) const {
    if (!controller)
        return nullptr;
    // Looks in the controller's own list, since slots_ still belongs to the previously bound
    // controller, or is empty, at this point.
    int index = controller->findParameter(id);
    if (index < 0 || controller->parameters()[index].type != type)
        return nullptr;
    return &controller->parameters()[index];
}

void Animator::setFloat(int id, float value) {
    ensureBound();
    if (Slot* s = slot(id, AnimatorParameterType::Float))
        s->floatValue = value;
}

void Animator::setInteger(int id, int value) {
    ensureBound();
    if (Slot* s = slot(id, AnimatorParameterType::Int))
        s->intValue = value;
}

void Animator::setTrigger(int id) {
    ensureBound();
    if (Slot* s = slot(id, AnimatorParameterType::Trigger))
        s->intValue = 1;
}

void Animator::resetTrigger(int id) {
    ensureBound();
    if (Slot* s = slot(id, AnimatorParameterType::Trigger))
        s->intValue = 0;
}

// Reads before the controller is bound see its defaults, as they would after binding.
float Animator::getFloat(int id) const {
    if (bound_ == controller) {
        const Slot* s = slot(id, AnimatorParameterType::Float);
        return s ? s->floatValue : 0.0f;
    }
    const AnimatorParameter* p = unboundParameter(id, AnimatorParameterType::Float);
    return p ? p->defaultFloat : 0.0f;
}

int Animator::getInteger(int id) const {
    if (bound_ == controller) {
        const Slot* s = slot(id, AnimatorParameterType::Int);
        return s ? s->intValue : 0;
    }
    const AnimatorParameter* p = unboundParameter(id, AnimatorParameterType::Int);
    return p ? p->defaultInt : 0;
}

bool Animator::isTriggerSet(int id) const {
    // A set trigger lives in a slot, and setTrigger binds before it writes, so nothing can be set
    // yet on a controller that is not bound.
    if (bound_ != controller)
        return false;
    const Slot* s = slot(id, AnimatorParameterType::Trigger);
    return s && s->intValue != 0;
}

// --- Binding ------------------------------------------------------------------

void Animator::bind() {
    // Everything below is derived from bound_, so all of it is reset together. Bindings and
    // pending events hold raw pointers into the controller's clips, and bound_ shares ownership to
    // keep those clips alive. With a null controller the Animator ends up with no state and
    // update() does nothing.
    bound_ = controller;
    slots_.clear();
    stateBindings_.clear();
    heldPose_.clear();
    pending_.clear();
    blendTime_ = blendDuration_ = 0.0f;
    state_ = -1;
    stateTime_ = 0.0;
    if (!bound_)
        return;

    for (const AnimatorParameter& p : bound_->parameters())
        slots_.push_back(Slot{p.id, p.type, p.defaultFloat, p.defaultInt});
    // Sorting breaks the match between slot positions and controller parameter indices, so
    // conditions and blend parameters must go through the id to reach a value.
    std::sort(slots_.begin(), slots_.end(),
              [](const Slot& a, const Slot& b) { return a.id < b.id; });

    // Paths are resolved once; a track whose object is missing poses nothing.
    for (const AnimatorState& state : bound_->states()) {
        std::vector<Binding> bindings;
        if (state.isBlend()) {
            bindBlend(state, bindings);
        } else if (state.clip) {
            for (const AnimationTrack& track : state.clip->tracks()) {
                GameObject* target =
                    track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
                if (target)
                    bindings.push_back(Binding{target->ref(), &track});
            }
        }
        // Pushed for a state without clip or targets too, because stateBindings_ is indexed by
        // state number.
        stateBindings_.push_back(std::move(bindings));
    }

    int initial = bound_->defaultState();
    if (initial >= 0 && initial < static_cast<int>(bound_->states().size()))
        enterState(initial, 0.0f);
}

// One binding per object that any motion names, with each motion's track for it.
void Animator::bindBlend(const AnimatorState& state, std::vector<Binding>& bindings) {
    const std::size_t motions = state.blend.size();
    for (std::size_t m = 0; m < motions; ++m) {
        for (const AnimationTrack& track : state.blend[m].clip->tracks()) {
            GameObject* target =
                track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
            if (!target)
                continue;
            // Matches on the resolved object, not the path text, so motions whose paths lead to
            // the same object share one binding.
            auto same = std::find_if(bindings.begin(), bindings.end(),
                                     [&](const Binding& b) { return b.object.get() == target; });
            if (same == bindings.end()) {
                bindings.push_back(Binding{target->ref(), nullptr, {}});
                // One entry per motion, all nullptr at first: poseBlend indexes this by motion
                // number and treats nullptr as no track.
                bindings.back().motionTracks.assign(motions, nullptr);
                same = bindings.end() - 1;
            }
            same->motionTracks[m] = &track;
        }
    }
}

// --- Playback -------------------------------------------------------------------

std::string_view Animator::currentStateName() const {
    if (!bound_ || state_ < 0)
        return {};
    return bound_->states()[state_].name;
}

float Animator::normalizedTime() const {
    if (!bound_ || state_ < 0)
        return 0.0f;
    const AnimatorState& s = bound_->states()[state_];
    // A blend state's time is already counted in cycles, so it needs no division. For a clip of 2
    // seconds, a state time of 5 gives 2.5 below.
    if (s.isBlend())
        return static_cast<float>(stateTime_);
    float duration = s.clip ? s.clip->duration() : 0.0f;
    return duration > 0.0f ? static_cast<float>(stateTime_ / duration) : 0.0f;
}

GameObject* Animator::getBoneTransform(HumanBone bone) const {
    const Humanoid* humanoid = gameObject().getComponent<Humanoid>();
    return humanoid ? humanoid->bone(bone) : nullptr;
}

void Animator::update() {
    ensureBound();
    if (!bound_ || state_ < 0)
        return;
    const bool ownPace = bound_->states()[state_].ownPace;
    // Negative time is clamped to 0, so playback cannot run backwards. The pace is that of the
    // state current before transitions are checked; a state entered this frame first uses its own
    // on the next update.
    float animDt = std::max(0.0f, time().deltaTime * (ownPace ? 1.0f : speed));
    advance(animDt);
    checkTransitions();
    pose();
    sendEvents();
}

void Animator::advance(float animDt) {
    const AnimatorState& s = bound_->states()[state_];
    double dt = static_cast<double>(animDt) * std::max(0.0f, s.speed);
    // The crossfade runs on animDt, without the state's speed, and advances before the early
    // return, so a state of speed 0 still finishes blending in. With a frame of 0.02 s, Animator
    // speed 2 and state speed 0.5, the crossfade moves 0.04 s and the clip 0.02 s.
    blendTime_ = std::min(blendDuration_, blendTime_ + animDt);
    if (dt <= 0.0)
        return;
    if (s.isBlend()) {
        // Dividing by the current length turns seconds into a share of a cycle: 0.045 s of a 0.9 s
        // mix adds 0.05. When the mix changes, the phase stays put and just its rate changes.
        const float length = blendLength(s);
        if (length > 0.0f)
            stateTime_ += dt / length;
        return;
    }
    double from = stateTime_;
    double to = from + dt;
    double duration = s.clip ? s.clip->duration() : 0.0;
    // A clip that does not loop holds its last pose; time stops at its end.
    if (!s.loop)
        to = std::min(to, duration);
    stateTime_ = to;
    // A clip held at its end has to equal from, so its last event is not collected again on later
    // updates.
    if (to > from)
        collectEvents(from, to, false);
}

// Events whose pass lies in (from, to], or [from, to] when entering a state.
void Animator::collectEvents(double from, double to, bool includeFrom) {
    const AnimatorState& s = bound_->states()[state_];
    if (!s.clip || s.clip->events().empty())
        return;
    const double duration = s.clip->duration();
    // Leaving out the lower bound keeps an event that sits exactly on a step boundary from being
    // sent by both steps.
    auto passed = [&](double at) {
        return (includeFrom ? at >= from : at > from) && at <= to;
    };
    std::size_t first = pending_.size();
    for (const AnimationEvent& e : s.clip->events()) {
        // One pass at most, at the event's own time. A zero duration is handled here too, which
        // keeps the divisions below valid.
        if (!s.loop || duration <= 0.0) {
            if (passed(e.time))
                pending_.push_back(Due{e.time, &e});
            continue;
        }
        // The pass of this event that follows `from`, then each loop after it.
        double k = std::floor((from - e.time) / duration);
        double at = e.time + k * duration;
        if (!passed(at))
            at += duration;
        double lastAllowed = e.time + (std::floor((to - e.time) / duration)) * duration;
        // Moves the start forward when too many passes fit. With duration 0.01, an event at 0 and
        // a step from 0 to 1, the last pass is at 1.00 and the first one kept is about 0.37, which
        // makes 64.
        at = std::max(at, lastAllowed - (kMaxPassesPerUpdate - 1) * duration);
        for (; passed(at); at += duration) pending_.push_back(Due{at, &e});
    }
    // Sorts just what this call added. Times of different states are not comparable, so events of
    // the state being left stay ahead of those of the state entered.
    std::stable_sort(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // Looping time keeps counting past 1, so once reached, an exit time stays reached until the
    // state is entered again. A transition with neither exit time nor conditions holds at once.
    if (t.exitTime && normalizedTime() < *t.exitTime)
        return false;
    for (const AnimatorCondition& c : t.conditions) {
        if (c.parameter < 0)
            return false;
        const AnimatorParameter& p = bound_->parameters()[c.parameter];
        const Slot* s = slot(p.id, p.type);
        if (!s)
            return false;
        if (c.mode == ConditionMode::Trigger) {
            if (p.type != AnimatorParameterType::Trigger || s->intValue == 0)
                return false;
            continue;
        }
        if (p.type == AnimatorParameterType::Trigger)
            return false;
        bool isFloat = p.type == AnimatorParameterType::Float;
        float value = isFloat ? s->floatValue : static_cast<float>(s->intValue);
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                holds = value > c.threshold;
                break;
            case ConditionMode::Less:
                holds = value < c.threshold;
                break;
            case ConditionMode::Equals:
                // Floats compare exactly. An int is compared as an integer with the threshold
                // rounded to nearest, so a threshold of 2.4 matches 2.
                holds = isFloat ? value == c.threshold
                                : s->intValue == static_cast<int>(std::lround(c.threshold));
                break;
            case ConditionMode::NotEqual:
                holds = isFloat ? value != c.threshold
                                : s->intValue != static_cast<int>(std::lround(c.threshold));
                break;
            case ConditionMode::Trigger:
                break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void Animator::checkTransitions() {
    const int stateCount = static_cast<int>(bound_->states().size());
    auto takeable = [&](const AnimatorTransition& t) {
        if (t.to < 0 || t.to >= stateCount)
            return false;
        // Without this, an any-state transition whose conditions stay true would restart its
        // target on every update.
        if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf)
            return false;
        return conditionsHold(t);
    };
    const AnimatorTransition* chosen = nullptr;
    for (const AnimatorTransition& t : bound_->transitions())
        if (t.from == AnimatorTransition::kAnyState && takeable(t)) {
            chosen = &t;
            break;
        }
    if (!chosen)
        for (const AnimatorTransition& t : bound_->transitions())
            if (t.from == state_ && takeable(t)) {
                chosen = &t;
                break;
            }
    if (!chosen)
        return;
    // Triggers are cleared for the chosen transition alone; others stay set until a transition
    // consumes them or resetTrigger is called. The slot lookup needs no null check because
    // conditionsHold has already found that slot.
    for (const AnimatorCondition& c : chosen->conditions)
        if (c.mode == ConditionMode::Trigger) {
            const AnimatorParameter& p = bound_->parameters()[c.parameter];
            slot(p.id, p.type)->intValue = 0;
        }
    enterState(chosen->to, chosen->crossfade);
}

void Animator::enterState(int state, float crossfade) {
    heldPose_.clear();
    blendTime_ = 0.0f;
    blendDuration_ = 0.0f;
    // Skipped on the first entry after binding, when state_ is -1 and there is no earlier state to
    // blend from.
    if (crossfade > 0.0f && state_ >= 0) {
        // Blend from the pose held now, whatever mix it is, so an interrupted
        // crossfade carries on smoothly from where it was.
        for (const Binding& b : stateBindings_[state]) {
            GameObject* o = b.object.get();
            // An empty entry stands in for a lost object, so heldPose_ keeps the same indices as
            // the new state's bindings; pose() and poseBlend() pair the two by index.
            heldPose_.push_back(
                o ? HeldPose{b.object, o->localPosition(), o->localRotation(), o->localScale()}
                  : HeldPose{});
        }
        blendDuration_ = crossfade;
    }
    state_ = state;
    stateTime_ = 0.0;
    // Must follow the assignments above, since collectEvents reads state_. Events at 0 are taken
    // here because the next advance starts from 0 and excludes it.
    collectEvents(0.0, 0.0, true);
}

// The weighted mix of the motions' lengths at the parameter's value now.
float Animator::blendLength(const AnimatorState& s) {
    const float value =
        s.blendParameter >= 0 ? getFloat(bound_->parameters()[s.blendParameter].id) : 0.0f;
    // Leaves the weights in weights_ as a side effect. With weights 0.75 and 0.25 on clips of 1.0
    // s and 0.6 s, the length is 0.9 s.
    blendWeights(s.blend, value, weights_);
    float length = 0.0f;
    for (std::size_t m = 0; m < s.blend.size(); ++m)
        length += weights_[m] * s.blend[m].clip->duration();
    return length;
}

void Animator::pose() {
    const AnimatorState& s = bound_->states()[state_];
    if (s.isBlend()) {
        poseBlend(s);
        return;
    }
    if (!s.clip)
        return;
    const double duration = s.clip->duration();
    double t = stateTime_;
    if (s.loop && duration > 0.0)
        t = std::fmod(t, duration);
    const float clipTime = static_cast<float>(std::min(t, duration));
    const bool blending = isInTransition();
    // Weight of the new state: 0 in the frame of the transition, which reproduces the held pose,
    // then rising to 1. A positive blendDuration_ is ensured by isInTransition().
    const float w = blending ? blendTime_ / blendDuration_ : 1.0f;

    const std::vector<Binding>& bindings = stateBindings_[state_];
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        GameObject* o = bindings[i].object.get();
        if (!o)
            continue;
        const AnimationTrack& track = *bindings[i].track;
        const HeldPose* held = blending && i < heldPose_.size() ? &heldPose_[i] : nullptr;
        // Each channel is written only if the track yields a sample, so an object keeps its
        // position, rotation or scale where the clip has nothing for it.
        if (auto p = track.samplePosition(clipTime))
            o->setLocalPosition(held ? held->position + (*p - held->position) * w : *p);
        if (auto r = track.sampleRotation(clipTime))
            o->setLocalRotation(held ? slerpTo(held->rotation, *r, w) : *r);
        if (auto sc = track.sampleScale(clipTime))
            o->setLocalScale(held ? held->scale + (*sc - held->scale) * w : *sc);
    }
}

// Each object takes the weighted mix of the motions that name it, sampled at
// the shared phase; a motion without a track for it gives up its share.
void Animator::poseBlend(const AnimatorState& s) {
    blendLength(s);  // the weights at the parameter's value now
    const double phase = stateTime_ - std::floor(stateTime_);
    const bool blending = isInTransition();
    const float w = blending ? blendTime_ / blendDuration_ : 1.0f;
    const std::vector<Binding>& bindings = stateBindings_[state_];
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        GameObject* o = bindings[i].object.get();
        if (!o)
            continue;
        std::optional<Vec3> position, scale;
        std::optional<Quat> rotation;
        float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
        for (std::size_t m = 0; m < s.blend.size(); ++m) {
            const AnimationTrack* track = bindings[i].motionTracks[m];
            const float weight = weights_[m];
            if (!track || weight <= 0.0f)
                continue;
            // The shared phase is scaled by each motion's own length: phase 0.5 samples a 1.0 s
            // clip at 0.5 s and a 0.6 s clip at 0.3 s.
            const float at = static_cast<float>(phase) * s.blend[m].clip->duration();
            if (auto p = track->samplePosition(at)) {
                positionWeight += weight;
                // Running weighted mean: the first sample is taken whole, later ones pull by their
                // share of the weight so far. Weights 0.75 and 0.25 give p0 + (p1 - p0) * 0.25. If
                // one motion lacks the channel, the other counts fully, without any separate
                // normalising.
                position = position ? *position + (*p - *position) * (weight / positionWeight) : *p;
            }
            if (auto r = track->sampleRotation(at)) {
                rotationWeight += weight;
                rotation = rotation ? slerpTo(*rotation, *r, weight / rotationWeight) : *r;
            }
            if (auto sc = track->sampleScale(at)) {
                scaleWeight += weight;
                scale = scale ? *scale + (*sc - *scale) * (weight / scaleWeight) : *sc;
            }
        }
        const HeldPose* held = blending && i < heldPose_.size() ? &heldPose_[i] : nullptr;
        if (position)
            o->setLocalPosition(held ? held->position + (*position - held->position) * w
                                     : *position);
        if (rotation)
            o->setLocalRotation(held ? slerpTo(held->rotation, *rotation, w) : *rotation);
        if (scale)
            o->setLocalScale(held ? held->scale + (*scale - held->scale) * w : *scale);
    }
}

void Animator::sendEvents() {
    if (pending_.empty())
        return;
    // Handlers may set parameters or even swap the controller: keep the clips
    // alive and send from a batch that further collection cannot touch.
    std::shared_ptr<const AnimatorController> keep = bound_;
    // The swap leaves pending_ with the emptied buffer of the last batch, so both vectors reuse
    // their storage. Events collected by a handler, for instance when a setter binds a new
    // controller, wait for the next update.
    sending_.swap(pending_);
    pending_.clear();
    for (const Due& due : sending_) gameObject().sendMessage(due.event->handler);
    sending_.clear();
}

}  // namespace hr
