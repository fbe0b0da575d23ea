// A marker of a computer rider's path; each names the next one. Its position
// is that of its scene object. (An editor would draw it as a small wire
// sphere with a line to the next marker; the running game draws nothing.)
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TypeInfo.h"

class Waypoint : public hr::Component {
    HR_COMPONENT(Waypoint)
public:
    static void describe(hr::TypeBuilder<Waypoint>& t) {
        t.field("nextWaypoint", &Waypoint::nextWaypoint);
    }

    hr::Ref<Waypoint> nextWaypoint;  // empty on the last marker of a chain
};
