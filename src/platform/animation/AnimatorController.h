// A state machine of clips shared by any number of Animators: parameters,
// states and the transitions between them. Built once in code, then shared
// read-only (std::shared_ptr<const AnimatorController>).
//
// Parameters are addressed by Animator::stringToHash(name). Transitions are
// checked once per Animator update, those from any state first, then those
// of the current state, each in the order added; the first whose conditions
// all hold is taken, and the triggers it tests are consumed.
//
// A state plays one clip, or blends looping cycles by a float parameter (a
// 1D blend: the two motions whose thresholds enclose the value share the
// weight linearly). The motions of a blend share one normalised time, so
// cycles keyed alike (a stride that starts at the same footfall) stay in step
// whatever the mix; a blend lasts the weighted mix of its motions' lengths.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace hr {

enum class AnimatorParameterType { Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // Animator::stringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters()
    ConditionMode mode = ConditionMode::Trigger;
    float threshold = 0.0f;  // compared with a float, or with an int exactly
};

struct BlendMotion {
    std::shared_ptr<const AnimationClip> clip;
    float threshold = 0.0f;  // the parameter's value at which this motion plays alone
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be empty: the state poses nothing
    bool loop = true;
    float speed = 1.0f;  // multiplies the Animator's speed
    // A blend state: its motions sorted by threshold, mixed by the float
    // parameter at blendParameter (an index into parameters(); -1 for a name
    // that named no float, which holds the first motion). `clip` stays empty.
    // The motions' events are not sent.
    std::vector<BlendMotion> blend;
    int blendParameter = -1;
    // Plays at `speed` alone, whatever the Animator's speed: for a motion that
    // must last its own seconds when the speed the rest follows is stale or 0.
    bool ownPace = false;

    bool isBlend() const { return !blend.empty(); }
    // Every clip the state may pose from.
    std::vector<std::shared_ptr<const AnimationClip>> clips() const;
};

// Weights of a blend's motions at a parameter value; at most two are not 0.
void blendWeights(const std::vector<BlendMotion>& motions, float value, std::vector<float>& out);

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    static constexpr int kNoState = -2;  // a name that named no state: never taken
    int from = kAnyState;                // state index, or kAnyState
    int to = 0;                          // state index, or kNoState
    std::vector<AnimatorCondition> conditions;
    // Normalised time of the current state (1 = one clip length) that must be
    // reached first; none: the conditions alone decide.
    std::optional<float> exitTime;
    // Seconds over which the new state's pose blends in from the pose held at
    // the moment of the transition; 0 cuts at once.
    float crossfade = 0.0f;
    // Any-state transitions only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    // Builder for one transition, valid until the next add call.
    class TransitionBuilder {
    public:
        // A float or int parameter compared with threshold; unknown names are
        // a set-up fault and make the transition unreachable.
        TransitionBuilder& when(std::string_view parameter, ConditionMode mode, float threshold);
        // A trigger parameter that must be set; consumed when taken.
        TransitionBuilder& whenTrigger(std::string_view parameter);
        TransitionBuilder& exitTime(float normalizedTime);
        TransitionBuilder& crossfade(float seconds);
        TransitionBuilder& canTransitionToSelf(bool allowed = true);

    private:
        friend class AnimatorController;
        TransitionBuilder(AnimatorController& controller, std::size_t index)
            : controller_(controller), index_(index) {}
        AnimatorTransition& transition();
        AnimatorController& controller_;
        std::size_t index_;
    };

    // Each returns the parameter's id (as Animator::stringToHash(name)).
    int addFloat(std::string name, float defaultValue = 0.0f);
    int addInteger(std::string name, int defaultValue = 0);
    int addTrigger(std::string name);

    // Returns the state's index. The first state added is the default one.
    int addState(std::string name, std::shared_ptr<const AnimationClip> clip, bool loop = true,
                 float speed = 1.0f);
    // A blend of looping motions by a float parameter (see above); motions
    // without a clip are dropped.
    int addBlendState(std::string name, std::string_view parameter,
                      std::vector<BlendMotion> motions, float speed = 1.0f);
    void setDefaultState(int state) { defaultState_ = state; }
    // See AnimatorState::ownPace; an index out of range is ignored.
    void setOwnPace(int state, bool ownPace = true);

    TransitionBuilder addTransition(int from, int to);
    TransitionBuilder addTransition(std::string_view from, std::string_view to);
    TransitionBuilder addAnyStateTransition(int to);
    TransitionBuilder addAnyStateTransition(std::string_view to);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }
    // -1 when absent.
    int findState(std::string_view name) const;
    int findParameter(int id) const;

private:
    int addParameter(std::string name, AnimatorParameterType type, float f, int i);
    TransitionBuilder addTransitionAt(int from, int to);
    int stateOrNone(std::string_view name) const;

    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
};

}  // namespace hr
