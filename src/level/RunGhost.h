// The level's best run on this machine, ridden again beside the player as a
// see-through horse and rider: the best run's own horse and rider, following
// the track its recording keeps.
//
// Design: the ghost is looks only. Its model is built without a rigid body,
// colliders, sounds, driver or controller, so no trigger, coin or ray ever
// meets it, nothing draws a random number for it and nothing finds it; it
// only reads the clock and writes its own transforms and animators. A run with
// the ghost therefore rides exactly as one without it, and recordings made
// with and without it replay alike. The best runs are read from disk in the
// background: until the archive has read them the ghost waits, then comes in
// at the place its run had reached by then.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "level/Level_Manager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/runfile/RunFile.h"

namespace hr {
class Animator;
class Engine;
}  // namespace hr

class RunGhost : public hr::Component {
    HR_COMPONENT(RunGhost)
public:
    static void describe(hr::TypeBuilder<RunGhost>& t);

    // How much of the ghost shows over what lies behind it.
    static constexpr float kAlpha = 0.35f;
    // Slower than this (units a second) the ghost's horse stands.
    static constexpr float kMovingSpeed = 1.0f;

    // A horse and rider built like the player's, looks only; the scene builds it.
    struct Model {
        hr::Ref<hr::GameObject> root;
        Level_Manager::HorseParts parts;
        hr::Ref<hr::GameObject> wings;
        std::vector<hr::Ref<hr::GameObject>> riders;  // index 0 … 6
        hr::Ref<hr::Animator> horseAnimator, riderAnimator;
    };

    std::function<Model(hr::Engine&)> model;
    hr::Ref<Level_Manager> manager;  // the coats, saddles and hairs by index

    bool shown = false;  // the ghost is in the scene and riding
    int horse = -1;      // the best run's horse and rider; -1 until there is a ghost
    int rider = -1;

    void update() override;

private:
    enum class State { Waiting, Riding, Absent };

    bool appear();
    void dress();
    void makeTranslucent();
    void follow();
    void animate(float speed);

    State state_ = State::Waiting;
    std::shared_ptr<const hr::runs::Recording> run_;
    Model model_;
    std::map<const hr::Material*, hr::MaterialPtr> seeThrough_;
    bool moving_ = false;
};
