/*
 * Gathers the waypoints beneath its object once at start and hands out the first as the beginning
 * of the path.
 */
#include "ride/WaypointsGroup.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

void WaypointsGroup::start() {
    waypoints.clear();
    for (Waypoint* w : gameObject().getComponentsInChildren<Waypoint>())
        waypoints.push_back(w->ref<Waypoint>());
    if (waypoints.empty())
        engine().log().error("Set-up fault: WaypointsGroup on '" + hr::objectPath(&gameObject()) +
                             "' has no waypoints");
}

// Null when the list is empty, so callers must check the result.
Waypoint* WaypointsGroup::firstWaypoint() const {
    return waypoints.empty() ? nullptr : waypoints.front().get();
}
