// The course layout text: what a line means, and what a bad line costs.
#include <gtest/gtest.h>

#include "scenes/ride/CourseLayout.h"

namespace ride {
namespace {

// Start, hurdle and rider lines give x and z with the height left at 0, while a waypoint gives x,
// y and z. The text also holds a trailing comment, an empty line, a Windows line end and a last
// line without a line end.
TEST(CourseLayout, ReadsEveryKindOfItem) {
    const auto r = parseCourseLayout(
        "# a comment\n"
        "terrain 30 200 -5\n"
        "start 1 2 90   # trailing comment\n"
        "\n"
        "hurdle 0 40 hurdle\n"
        "hurdle 0.5 60 Hurdle\n"
        "rider -4 -2 10\n"
        "waypoint -4 1.5 20\r\n"
        "waypoint 4 0 40\n"
        "path closed");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    const CourseLayout& l = r.layout;
    EXPECT_EQ(l.terrainWidth, 30.0f);
    EXPECT_EQ(l.terrainLength, 200.0f);
    EXPECT_EQ(l.terrainStartZ, -5.0f);
    EXPECT_EQ(l.start.position, hr::Vec3(1, 0, 2));
    EXPECT_EQ(l.start.yaw, 90.0f);
    ASSERT_EQ(l.hurdles.size(), 2u);
    EXPECT_EQ(l.hurdles[1].position, hr::Vec3(0.5f, 0, 60));
    // The tag keeps the spelling of the file, as both spellings are accepted.
    EXPECT_EQ(l.hurdles[1].tag, "Hurdle");
    ASSERT_EQ(l.riders.size(), 1u);
    EXPECT_EQ(l.riders[0].yaw, 10.0f);
    ASSERT_EQ(l.waypoints.size(), 2u);
    EXPECT_EQ(l.waypoints[0], hr::Vec3(-4, 1.5f, 20));
    EXPECT_TRUE(l.closedPath);
}

TEST(CourseLayout, ABadLineCostsThatItemOnlyAndNamesItsLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Besides plain words, values a float cannot use as a coordinate are refused: nan, inf, and
    // 2e99, which lies beyond the float range.
    const Case cases[] = {
        {"hurdle 0 x hurdle", "line 2: 'x' is not a number"},
        {"hurdle 0 10 fence", "line 2: a hurdle needs the tag 'hurdle' or 'Hurdle'"},
        {"hurdle 0 10", "line 2: a hurdle needs the tag 'hurdle' or 'Hurdle'"},
        {"waypoint 1 2", "line 2: 'waypoint' needs 3 numbers"},
        {"waypoint 1 nan 2", "line 2: 'nan' is not a number"},
        {"waypoint 1 inf 2", "line 2: 'inf' is not a number"},
        {"waypoint 1 2e99 2", "line 2: '2e99' is not a number"},
        {"terrain 0 100 0", "line 2: the terrain needs a positive size"},
        {"path sideways", "line 2: 'path' needs 'open' or 'closed'"},
        {"bridge 1 2 3", "line 2: unknown item 'bridge'"},
    };
    for (const Case& c : cases) {
        const auto r =
            parseCourseLayout(std::string("hurdle 0 5 hurdle\n") + c.line + "\nwaypoint 0 0 9\n");
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_EQ(r.errors[0], c.error);
        EXPECT_EQ(r.layout.hurdles.size(), 1u) << c.line;
        EXPECT_EQ(r.layout.waypoints.size(), 1u) << c.line;
        // A refused terrain line leaves the default size in place.
        EXPECT_EQ(r.layout.terrainWidth, CourseLayout{}.terrainWidth) << c.line;
    }
}

TEST(CourseLayout, AMissingFileIsOneError) {
    const auto r = loadCourseLayout("/nonexistent/ride_course.txt");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("cannot read"), std::string::npos);
}

// This reads the real asset from the source tree. Hurdles and waypoints have only a lower limit,
// so the course may grow, but the number of riders is fixed at two. errors.front() is evaluated
// only on failure, when the list has an entry.
TEST(CourseLayout, TheShippedCourseReadsCleanly) {
    const auto r = loadCourseLayout(HR_SOURCE_DIR "/assets/courses/ride_course.txt");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_GE(r.layout.hurdles.size(), 3u);
    EXPECT_EQ(r.layout.riders.size(), 2u);
    EXPECT_GE(r.layout.waypoints.size(), 3u);
}

}  // namespace
}  // namespace ride
