// Plays an AnimatorController on a scene object: keeps the parameter values,
// runs the state machine, poses the child objects the clips name and calls
// the clips' event handlers by name on this object.
//
// Per update (scaled dt x speed x the state's speed; a state of its own pace
// leaves out the Animator's speed):
//   1. the current state's time advances; events whose time it passed are
//      collected (each once per pass, however large the step; each loop is
//      a new pass)
//   2. transitions are checked; a taken one enters its state at time 0
//      (events at 0 are collected too) and may blend in over its crossfade
//   3. the bound objects are posed
//   4. the collected events are sent, in time order
// Bindings from track paths to objects and from parameter ids to slots are
// made once, when a controller is first used; nothing is looked up by name
// afterwards.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/Humanoid.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {

class GameObject;

class Animator final : public Component {
    HR_COMPONENT(Animator)

public:
    static void describe(TypeBuilder<Animator>& t);

    // A stable id of a parameter name: the same name gives the same id in every
    // run and every build (FNV-1a of the bytes).
    static int stringToHash(std::string_view name);

    // Playback speed multiplier; 0 freezes time, poses and events.
    float speed = 1.0f;
    // Shared, read-only; replacing it restarts at its default state with its defaults.
    std::shared_ptr<const AnimatorController> controller;

    // Ids the controller does not have (or of another type) are ignored; reads give 0.
    void setFloat(int id, float value);
    void setInteger(int id, int value);
    void setTrigger(int id);
    void resetTrigger(int id);
    float getFloat(int id) const;
    int getInteger(int id) const;
    bool isTriggerSet(int id) const;

    // "" before a controller is bound.
    std::string_view currentStateName() const;
    // Seconds of the current state's clip (clip lengths in a blend state,
    // whose length changes with the mix); loops keep counting past the length.
    float stateTime() const { return static_cast<float>(stateTime_); }
    // stateTime in clip lengths (0 for a clip of no length).
    float normalizedTime() const;
    bool isInTransition() const { return blendDuration_ > 0.0f && blendTime_ < blendDuration_; }

    // The object of a humanoid bone, from the Humanoid on this object; nullptr
    // when there is none or it lacks the bone.
    GameObject* getBoneTransform(HumanBone bone) const;

    void update() override;

private:
    struct Binding {
        Ref<GameObject> object;
        const AnimationTrack* track = nullptr;
        // A blend state's: the track of each motion for this object, or nullptr.
        std::vector<const AnimationTrack*> motionTracks;
    };
    struct Slot {
        int id = 0;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float floatValue = 0.0f;
        int intValue = 0;  // an int's value, or 1 for a set trigger
    };
    struct HeldPose {
        Ref<GameObject> object;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 scale{1.0f};
    };

    void ensureBound();
    void bind();
    void bindBlend(const AnimatorState& state, std::vector<Binding>& bindings);
    Slot* slot(int id, AnimatorParameterType type);
    const Slot* slot(int id, AnimatorParameterType type) const;
    const AnimatorParameter* unboundParameter(int id, AnimatorParameterType type) const;
    void advance(float dt);
    void collectEvents(double from, double to, bool includeFrom);
    bool conditionsHold(const AnimatorTransition& t) const;
    void checkTransitions();
    void enterState(int state, float crossfade);
    void pose();
    void poseBlend(const AnimatorState& s);
    float blendLength(const AnimatorState& s);
    void sendEvents();

    // Bound state, rebuilt when `controller` changes.
    std::shared_ptr<const AnimatorController> bound_;
    std::vector<Slot> slots_;                          // sorted by id
    std::vector<std::vector<Binding>> stateBindings_;  // per state
    int state_ = -1;
    double stateTime_ = 0.0;  // double: a looping state counts for hours

    std::vector<float> weights_;      // a blend state's, this update's
    std::vector<HeldPose> heldPose_;  // the pose blended from during a crossfade
    float blendTime_ = 0.0f;
    float blendDuration_ = 0.0f;
    struct Due {
        double at = 0.0;  // state time of this pass of the event
        const AnimationEvent* event = nullptr;
    };
    std::vector<Due> pending_;  // collected this update, sent at its end
    std::vector<Due> sending_;  // the batch being sent (handlers may collect more)
};

}  // namespace hr
