// The layout of a ride course as text (assets/courses/*.txt; the format is
// described at the top of ride_course.txt): the ground, the player's start,
// the hurdles, the computer riders and their path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace ride {

struct CourseLayout {
    struct Placement {
        hr::Vec3 position{0.0f};
        float yaw = 0.0f;  // degrees
    };
    struct Hurdle {
        hr::Vec3 position{0.0f};
        std::string tag;  // of its crash trigger: "hurdle" or "Hurdle"
    };

    float terrainWidth = 40.0f;
    float terrainLength = 400.0f;
    float terrainStartZ = -20.0f;
    Placement start;
    std::vector<Hurdle> hurdles;
    std::vector<Placement> riders;
    std::vector<hr::Vec3> waypoints;
    bool closedPath = false;
    float waypointDistance = 1.0f;  // the riders' reach
};

struct CourseParseResult {
    CourseLayout layout;
    // One line per problem, "line N: …"; the layout keeps every line that was
    // readable, so a typo loses one item, not the course.
    std::vector<std::string> errors;
};

CourseParseResult parseCourseLayout(std::string_view text);
// Reads and parses a layout file; a file that cannot be read is one error.
CourseParseResult loadCourseLayout(const std::string& path);

}  // namespace ride
