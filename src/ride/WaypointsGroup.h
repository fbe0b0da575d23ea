// Collects the path markers below it; its first marker is where every rider
// of the group starts and where it returns after the end of a chain.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"
#include "ride/Waypoint.h"

class WaypointsGroup : public hr::Component {
    HR_COMPONENT(WaypointsGroup)
public:
    static void describe(hr::TypeBuilder<WaypointsGroup>& t) {
        t.field("waypoints", &WaypointsGroup::waypoints);
    }

    // Every active marker on the group object and below it, in hierarchy
    // order (the group first, then depth-first, siblings in order).
    std::vector<hr::Ref<Waypoint>> waypoints;

    // The first marker, or nullptr before the group starts or when it has none.
    Waypoint* firstWaypoint() const;

    void start() override;
};
