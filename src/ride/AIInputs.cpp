/*
 * Drives a horse without a player by writing the steering and throttle values that the horse
 * controller reads from InputControls. Each frame update() turns the horse toward the current
 * marker and moves along the chain as markers are reached, while a repeating handler redraws the
 * throttle. That handler stops itself once stamina is spent, and update() starts it again when
 * enough has come back.
 */
#include "ride/AIInputs.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ride/CustomHorseController.h"
#include "ride/SetupCheck.h"
#include "ride/Waypoint.h"
#include "ride/WaypointsGroup.h"

namespace {

hr::Ref<CustomHorseController> horseOn(const hr::GameObject& object) {
    CustomHorseController* horse = object.getComponent<CustomHorseController>();
    return horse ? horse->ref<CustomHorseController>() : hr::Ref<CustomHorseController>{};
}

// Heading in degrees of a horizontal direction, 0 along +z, growing toward +x.
float headingOf(const hr::Vec3& direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

}  // namespace

void AIInputs::describe(hr::TypeBuilder<AIInputs>& t) {
    // Before the horse controller, like every driver of the control record.
    t.order(-100);
    describeControls(t);
    t.field("waypointsGroup", &AIInputs::waypointsGroup)
        .field("currentWaypoint", &AIInputs::currentWaypoint)
        .field("waypointDistance", &AIInputs::waypointDistance)
        .field("_horse", &AIInputs::_horse)
        .field("updateSpeed", &AIInputs::updateSpeed)
        .handler("UpdateSpeed", &AIInputs::UpdateSpeed);
}

void AIInputs::awake() {
    std::string extra;
    if (!gameObject().getComponent<CustomHorseController>())
        extra = "a CustomHorseController on its object";
    // A rider given its first marker directly needs no group.
    if (currentWaypoint) {
        ride::checkRequired(*this, {}, extra);
    } else {
        ride::checkRequired(*this, {"waypointsGroup"}, extra);
    }
}

void AIInputs::start() {
    _horse = horseOn(gameObject());
    CustomHorseController* horse = _horse.get();
    if (!horse)
        return;
    // One draw scales both limits, so their ratio holds: a maxSpeed of 10 ends up between 9 and
    // 11.
    const float r = engine().randomRange(0.9f, 1.1f);
    horse->maxSpeed *= r;
    horse->minSpeed *= r;
    horse->stamina = kRiderStamina;
    horse->maxStamina = kRiderStamina;
}

void AIInputs::update() {
    const Waypoint* marker = currentWaypoint.get();
    if (!marker) {
        const WaypointsGroup* group = waypointsGroup.get();
        Waypoint* first = group ? group->firstWaypoint() : nullptr;
        // While the group yields no marker, this is tried again each frame and the controls keep
        // their last values.
        currentWaypoint = first ? first->ref<Waypoint>() : hr::Ref<Waypoint>{};
        return;
    }
    const CustomHorseController* horse = _horse.get();
    if (!horse) {
        _horse = horseOn(gameObject());
        return;
    }
    steerAt(*marker, *horse);
    // The flag keeps a second repetition from being queued. With a maxStamina of 1000 the rider
    // sets off again above 333.3, not at the first point regained, so it gallops in long stretches
    // instead of short bursts.
    if (!updateSpeed && horse->stamina > horse->maxStamina / 3.0f) {
        updateSpeed = true;
        invokeRepeating("UpdateSpeed", 1.0f, 1.0f);
    }
}

void AIInputs::steerAt(const Waypoint& marker, const CustomHorseController& horse) {
    const hr::GameObject& self = horse.gameObject();
    const hr::Vec3 position = self.position();
    // Steering and arrival are judged in the horizontal plane.
    hr::Vec3 target = marker.gameObject().position();
    target.y = position.y;
    // An empty next marker sends the rider back to the group's first one next frame.
    if (glm::distance(position, target) < waypointDistance)
        currentWaypoint = marker.nextWaypoint;
    // currentWaypoint may already be the next marker, but this frame still steers at the old one.
    // 20 degrees off gives 1 and 90 gives 4.5; nothing here clamps it.
    const float error = hr::deltaAngle(headingOf(self.forward()), headingOf(target - position));
    Horizontal = error * kSteerPerDegree;
}

void AIInputs::UpdateSpeed() {
    const CustomHorseController* horse = _horse.get();
    if (horse && horse->stamina > 0.0f) {
        Vertical = engine().randomRange(0.75f, 1.0f);
        return;
    }
    // Zero throttle is what lets the controller refill stamina, so ending the repetition must also
    // clear Vertical.
    cancelInvoke("UpdateSpeed");
    updateSpeed = false;
    Vertical = 0.0f;
}
