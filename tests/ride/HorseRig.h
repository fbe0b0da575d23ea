// A bare horse for the controller's tests: the controller, a plain control
// record the test fills by hand, and animators whose controller has the
// parameters but no transitions, so every trigger stays visible until the
// test reads it.
#pragma once

#include <memory>

#include "RideWorld.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Ui.h"
#include "ride/CustomHorseController.h"
#include "ride/InputControls.h"

namespace ride::test {

inline std::shared_ptr<const hr::AnimatorController> parameterTable() {
    auto c = std::make_shared<hr::AnimatorController>();
    c->addFloat("Vertical");
    c->addFloat("Horizontal");
    c->addInteger("Idle");
    for (const char* t : {"Stop", "walk", "Die", "DieLeft", "Jump"}) c->addTrigger(t);
    c->addState("Still", nullptr);
    return c;
}

struct HorseRig {
    CustomHorseController* horse = nullptr;
    InputControls* input = nullptr;
    hr::Rigidbody* body = nullptr;
    hr::Animator* animator = nullptr;
    hr::Animator* rider = nullptr;
    hr::AudioSource* hooves = nullptr;
    hr::AudioSource* running = nullptr;
    hr::GameObject* panel = nullptr;
    hr::Text* label = nullptr;
    hr::GameObject* pause = nullptr;
    hr::Text* staminaText = nullptr;
    hr::Image* staminaBar = nullptr;

    // Builds the horse into world as a scene; `tune` runs before it wakes.
    // Driver fills the control record (a plain record the test sets by hand).
    template <class Driver = InputControls, class Tune>
    static HorseRig build(RideWorld& world, Tune tune) {
        HorseRig r;
        world.build([&](hr::Engine& e) {
            auto params = parameterTable();
            hr::GameObject& root = e.createObject("Horse");
            r.body = root.addComponent<hr::Rigidbody>();
            r.animator = root.addComponent<hr::Animator>();
            r.animator->controller = params;
            r.hooves = root.addComponent<hr::AudioSource>();
            r.input = root.addComponent<Driver>();
            r.horse = root.addComponent<CustomHorseController>();
            hr::GameObject& riderObject = e.createObject("Rider", &root);
            r.rider = riderObject.addComponent<hr::Animator>();
            r.rider->controller = params;
            r.running = e.createObject("Running", &root).addComponent<hr::AudioSource>();
            r.panel = &e.createObject("Panel");
            r.label = e.createObject("Label", r.panel).addComponent<hr::Text>();
            r.pause = &e.createObject("Pause");
            r.pause->setActive(false);
            r.staminaText = e.createObject("StaminaText").addComponent<hr::Text>();
            r.staminaBar = e.createObject("StaminaBar").addComponent<hr::Image>();
            r.horse->startTimerPanel = r.panel->ref();
            r.horse->startTimerLabel = r.label->ref<hr::Text>();
            r.horse->pausePanel = r.pause->ref();
            r.horse->riderAnimator = r.rider->ref<hr::Animator>();
            r.horse->staminaTxt = r.staminaText->ref<hr::Text>();
            r.horse->staminaImg = r.staminaBar->ref<hr::Image>();
            r.horse->HorseRunningSound = r.running->ref<hr::AudioSource>();
            tune(r);
        });
        return r;
    }
    static HorseRig build(RideWorld& world) {
        return build<InputControls>(world, [](HorseRig&) {});
    }

    // Runs the first frame and the countdown: the race has just started.
    void startRace(RideWorld& world) const {
        world.runUntil([this] { return horse->raceStarted; }, 3.5f);
    }

    static int id(const char* name) { return hr::Animator::stringToHash(name); }
    bool horseTrigger(const char* name) const { return animator->isTriggerSet(id(name)); }
    bool riderTrigger(const char* name) const { return rider->isTriggerSet(id(name)); }
    void clearTriggers() const {
        for (const char* t : {"Stop", "walk", "Die", "DieLeft", "Jump"}) {
            animator->resetTrigger(id(t));
            rider->resetTrigger(id(t));
        }
    }
};

}  // namespace ride::test
