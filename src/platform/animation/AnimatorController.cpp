/*
 * Builds the parameter, state and transition lists that an Animator reads, and computes the
 * weights of a blend. Names are turned into indices at the moment of each add call, so parameters
 * and states must be added before the transitions or blend states that name them. The add calls
 * for transitions return a builder that edits the stored transition in place. Names that resolve
 * to nothing are kept as negative indices, which the Animator's checks reject, rather than
 * reported.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>

#include "platform/animation/Animator.h"

namespace hr {

// A blend state has no clip of its own, so this gives either the single clip or the motions'
// clips; the list is empty for a state that poses nothing.
std::vector<std::shared_ptr<const AnimationClip>> AnimatorState::clips() const {
    std::vector<std::shared_ptr<const AnimationClip>> out;
    if (clip)
        out.push_back(clip);
    for (const BlendMotion& m : blend) out.push_back(m.clip);
    return out;
}

void blendWeights(const std::vector<BlendMotion>& motions, float value, std::vector<float>& out) {
    out.assign(motions.size(), 0.0f);
    if (motions.empty())
        return;
    // Written as a negated comparison because any comparison with NaN is false; value <= threshold
    // would let NaN through to the last motion.
    if (!(value > motions.front().threshold)) {  // NaN too
        out.front() = 1.0f;
        return;
    }
    for (std::size_t i = 1; i < motions.size(); ++i) {
        const float lo = motions[i - 1].threshold;
        const float hi = motions[i].threshold;
        if (value <= hi) {
            const float t = hi > lo ? (value - lo) / (hi - lo) : 1.0f;
            out[i - 1] = 1.0f - t;
            out[i] = t;
            return;
        }
    }
    out.back() = 1.0f;
}

AnimatorTransition& AnimatorController::TransitionBuilder::transition() {
    // Looked up by index on each call, since a reference into transitions_ would dangle once the
    // vector grows and moves its elements.
    return controller_.transitions_[index_];
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::when(
    std::string_view parameter, ConditionMode mode, float threshold) {
    // An unknown parameter keeps index -1, which never holds.
    int index = controller_.findParameter(Animator::stringToHash(parameter));
    transition().conditions.push_back(AnimatorCondition{index, mode, threshold});
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::whenTrigger(
    std::string_view parameter) {
    int index = controller_.findParameter(Animator::stringToHash(parameter));
    transition().conditions.push_back(AnimatorCondition{index, ConditionMode::Trigger, 0.0f});
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::exitTime(
    float normalizedTime) {
    transition().exitTime = normalizedTime;
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::crossfade(
    float seconds) {
    // Negative values and NaN both become 0, which means an immediate cut.
    transition().crossfade = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

AnimatorController::TransitionBuilder& AnimatorController::TransitionBuilder::canTransitionToSelf(
    bool allowed) {
    transition().canTransitionToSelf = allowed;
    return *this;
}

int AnimatorController::addParameter(std::string name, AnimatorParameterType type, float f, int i) {
    int id = Animator::stringToHash(name);
    if (int existing = findParameter(id); existing >= 0) {
        // Adding a name again replaces the entry in place, so indices already stored in conditions
        // and blend states still point to it. It also keeps ids unique, which the Animator's
        // search by id relies on.
        parameters_[existing] = AnimatorParameter{std::move(name), id, type, f, i};
        return id;
    }
    parameters_.push_back(AnimatorParameter{std::move(name), id, type, f, i});
    return id;
}

int AnimatorController::addFloat(std::string name, float defaultValue) {
    return addParameter(std::move(name), AnimatorParameterType::Float, defaultValue, 0);
}

int AnimatorController::addInteger(std::string name, int defaultValue) {
    return addParameter(std::move(name), AnimatorParameterType::Int, 0.0f, defaultValue);
}

int AnimatorController::addTrigger(std::string name) {
    return addParameter(std::move(name), AnimatorParameterType::Trigger, 0.0f, 0);
}

int AnimatorController::addState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                 bool loop, float speed) {
    states_.push_back(AnimatorState{std::move(name), std::move(clip), loop, speed});
    return static_cast<int>(states_.size()) - 1;
}

void AnimatorController::setOwnPace(int state, bool ownPace) {
    if (state >= 0 && state < static_cast<int>(states_.size()))
        states_[static_cast<std::size_t>(state)].ownPace = ownPace;
}

int AnimatorController::addBlendState(std::string name, std::string_view parameter,
                                      std::vector<BlendMotion> motions, float speed) {
    // Later code dereferences every motion's clip without a check, so empty ones must go here. If
    // none remain, the state no longer counts as a blend and poses nothing.
    std::erase_if(motions, [](const BlendMotion& m) { return !m.clip; });
    // A stable sort keeps motions of equal threshold in the order given.
    std::stable_sort(
        motions.begin(), motions.end(),
        [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
    AnimatorState state{std::move(name), nullptr, true, speed, std::move(motions), -1};
    const int index = findParameter(Animator::stringToHash(parameter));
    // The type is checked because blending reads the value through getFloat, which finds float
    // parameters alone.
    if (index >= 0 && parameters_[index].type == AnimatorParameterType::Float)
        state.blendParameter = index;
    states_.push_back(std::move(state));
    return static_cast<int>(states_.size()) - 1;
}

AnimatorController::TransitionBuilder AnimatorController::addTransitionAt(int from, int to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    transitions_.push_back(std::move(t));
    return TransitionBuilder(*this, transitions_.size() - 1);
}

AnimatorController::TransitionBuilder AnimatorController::addTransition(int from, int to) {
    return addTransitionAt(from, to);
}

AnimatorController::TransitionBuilder AnimatorController::addTransition(std::string_view from,
                                                                        std::string_view to) {
    return addTransitionAt(stateOrNone(from), stateOrNone(to));
}

AnimatorController::TransitionBuilder AnimatorController::addAnyStateTransition(int to) {
    return addTransitionAt(AnimatorTransition::kAnyState, to);
}

AnimatorController::TransitionBuilder AnimatorController::addAnyStateTransition(
    std::string_view to) {
    return addTransitionAt(AnimatorTransition::kAnyState, stateOrNone(to));
}

int AnimatorController::stateOrNone(std::string_view name) const {
    int state = findState(name);
    // findState's -1 equals kAnyState, so passing it on would turn a misspelt source state into a
    // transition from any state. kNoState matches no state index and is rejected as a target.
    return state >= 0 ? state : AnimatorTransition::kNoState;
}

int AnimatorController::findState(std::string_view name) const {
    // With duplicate names the state added first is found.
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(int id) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

}  // namespace hr
