#include "platform/animation/AnimatorController.h"

#include "platform/animation/Animator.h"

namespace hr {

AnimatorTransition& AnimatorController::TransitionBuilder::transition() {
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
    return state >= 0 ? state : AnimatorTransition::kNoState;
}

int AnimatorController::findState(std::string_view name) const {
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
