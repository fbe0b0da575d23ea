// A computer rider's driver of the control record: steers its horse at the
// markers of a waypoint chain and, within the horse's stamina, redraws the
// throttle once a second. It never jumps and never brakes.
#pragma once

#include "platform/engine/Ref.h"
#include "ride/InputControls.h"

class CustomHorseController;
class Waypoint;
class WaypointsGroup;

class AIInputs : public InputControls {
    HR_COMPONENT(AIInputs)
public:
    static void describe(hr::TypeBuilder<AIInputs>& t);

    static constexpr float kSteerPerDegree = 0.05f;
    static constexpr float kRiderStamina = 1000.0f;

    hr::Ref<WaypointsGroup> waypointsGroup;
    hr::Ref<Waypoint> currentWaypoint;
    float waypointDistance = 1.0f;  // horizontal distance at which a marker counts as reached
    hr::Ref<CustomHorseController> _horse;
    bool updateSpeed = false;  // the once-a-second throttle update is running

    // The repeated throttle update.
    void UpdateSpeed();

    void awake() override;
    void start() override;
    void update() override;

private:
    void steerAt(const Waypoint& marker, const CustomHorseController& horse);
};
