#include "level/RunGhost.h"

#include <algorithm>
#include <cmath>

#include "game/GameKeys.h"
#include "level/RunHelpers.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runs/RunArchive.h"
#include "ride/CustomHorseController.h"

namespace runs = hr::runs;

namespace {

const int kRacing = hr::Animator::stringToHash("Racing");
// The share of full speed the horse's gaits are blended by, as the ridden
// horse's animators are given it.
const int kSpeedShare = hr::Animator::stringToHash("Speed");

hr::Vec3 at(const runs::Pose& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// The player's top speed, for the gait's playback speed; the ride's default
// when there is no player horse.
float topSpeed() {
    const CustomHorseController* player = CustomHorseController::HorseController.get();
    return player && player->maxSpeed > 0.0f ? player->maxSpeed : 12.0f;
}

}  // namespace

void RunGhost::describe(hr::TypeBuilder<RunGhost>& t) {
    t.field("shown", &RunGhost::shown)
        .field("horse", &RunGhost::horse)
        .field("rider", &RunGhost::rider);
}

void RunGhost::update() {
    if (state_ == State::Absent)
        return;
    if (state_ == State::Waiting && !appear())
        return;
    follow();
}

// Decided once per run: the setting, then the level's best run, as soon as
// the archive can say what it is.
bool RunGhost::appear() {
    if (prefsOf(*this).getInt(PrefKeys::Ghost) >= 1) {
        state_ = State::Absent;
        return false;
    }
    const runs::RunArchive* archive = engine().services().runs;
    if (!archive || !model) {
        state_ = State::Absent;
        return false;
    }
    if (!archive->loaded())
        return false;
    run_ = archive->best(prefsOf(*this).getInt(PrefKeys::level_number));
    if (!run_ || run_->track.empty()) {
        state_ = State::Absent;
        return false;
    }
    model_ = model(engine());
    horse = run_->horse;
    rider = run_->rider;
    dress();
    makeTranslucent();
    state_ = State::Riding;
    return true;
}

void RunGhost::dress() {
    if (const Level_Manager* m = manager.get())
        m->dressHorse(model_.parts, horse);
    hr::level::setActive(model_.wings, horse == Level_Manager::kWingedHorse);
    // A rider index outside the carousel keeps the model's own rider, as the
    // level does for the player.
    if (rider >= 0 && static_cast<std::size_t>(rider) < model_.riders.size())
        for (std::size_t i = 0; i < model_.riders.size(); ++i)
            hr::level::setActive(model_.riders[i], static_cast<int>(i) == rider);
}

// One see-through copy of each material, shared by every part that wore it,
// so the ghost batches like the horse it copies and the player's horse keeps
// its own.
void RunGhost::makeTranslucent() {
    hr::GameObject* root = model_.root.get();
    if (!root)
        return;
    for (hr::MeshRenderer* r : root->getComponentsInChildren<hr::MeshRenderer>(true)) {
        if (!r->material)
            continue;
        hr::MaterialPtr& copy = seeThrough_[r->material.get()];
        if (!copy) {
            copy = std::make_shared<hr::Material>(*r->material);
            copy->alpha = kAlpha;
            copy->castsShadows = false;
        }
        r->material = copy;
    }
}

// The track runs on the level's own clock, so the ghost is where its run was
// at the same moment of that run, pauses included.
void RunGhost::follow() {
    hr::GameObject* root = model_.root.get();
    if (!root)
        return;
    const double now = time().timeSinceLevelLoad;
    const std::optional<runs::Pose> pose = runs::poseAt(run_->track, now);
    shown = pose.has_value();
    if (root->activeSelf() != shown)
        root->setActive(shown);
    if (!pose)
        return;  // its run ended here
    root->setPosition(at(*pose));
    root->setRotation(hr::quatFromEuler({0.0f, static_cast<float>(pose->yaw), 0.0f}));
    float speed = 0.0f;
    if (const auto before = runs::poseAt(run_->track, now - runs::kTrackPeriod);
        before && now >= runs::kTrackPeriod) {
        hr::Vec3 step = at(*pose) - at(*before);
        step.y = 0.0f;
        speed = glm::length(step) / runs::kTrackPeriod;
    }
    animate(speed);
}

// The gallop while the ghost goes, the stop when it halts; the clips cover the
// same ground per pass at any speed, as the player's do.
void RunGhost::animate(float speed) {
    hr::Animator* horseAnimator = model_.horseAnimator.get();
    hr::Animator* riderAnimator = model_.riderAnimator.get();
    const bool moving = speed > kMovingSpeed;
    const float top = topSpeed();
    const float share = std::clamp(speed / top, 0.0f, 1.0f);
    const float playback = share * 1.4f;
    for (hr::Animator* a : {horseAnimator, riderAnimator}) {
        if (!a)
            continue;
        a->setFloat(kSpeedShare, share);  // walks where its run walked
        if (moving)
            a->speed = playback;
        if (moving != moving_) {
            a->setInteger(kRacing, moving ? 1 : 0);
            a->setInteger(CustomHorseController::Idle, moving ? 0 : 1);
            if (!moving) {
                a->speed = 1.0f;
                a->setTrigger(CustomHorseController::Stop1);
            }
        }
    }
    if (horseAnimator && moving)
        horseAnimator->setFloat(CustomHorseController::Vertical, 1.0f);
    moving_ = moving;
}
