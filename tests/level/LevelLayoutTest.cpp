// The level layouts as text: what a line means and what a bad line costs, and
// that the shipped layouts fit the steps their segments jump by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "level/Env_Instantiator.h"
#include "scenes/level/LevelLayout.h"

namespace hr::levelscene {
namespace {

// Checks the text format of the courses from two sides: small layouts written in the test show how
// lines are read and refused, and the shipped files are measured against the constants the running
// level moves its segments by. Parsing yields a layout and a list of errors together, so a bad
// line is reported while the rest stays usable. Items belong to the segment line above them, and
// their z counts from that segment's start.
TEST(LevelLayout, ReadsEveryKindOfItemOntoItsSegment) {
    // The text also mixes in a trailing comment, a doubled space and a line ending in a carriage
    // return, none of which may disturb the values.
    const auto r = parseLevelLayout(
        "environment meadow   # a comment\n"
        "width 24\n"
        "sky 0.1 0.2 0.3  0.4 0.5 0.6\n"
        "fog 0.7 0.7 0.7 10 90\r\n"
        "clouds 0.4 1 0.9 0.8\n"
        "ambient 0.5 0.4 0.3\n"
        "scenery valley\n"
        "segment First 0 100 1\n"
        "step 130\n"
        "hurdle 40 left Hurdle\n"
        "coins 10 3 2.5 -1\n"
        "grass -4 20\n"
        "finish 80\n"
        "trees 6\n"
        "segment Second 100 50 0\n"
        "hurdle 5 bars hurdle\n");
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    const LevelLayout& l = r.layout;
    EXPECT_EQ(l.environment, "meadow");
    EXPECT_EQ(l.width, 24.0f);
    // The horizon is the second of the two colours on the sky line.
    EXPECT_EQ(l.skyHorizon, Vec3(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(l.fogEnd, 90.0f);
    EXPECT_EQ(l.cloudCover, 0.4f);
    EXPECT_EQ(l.cloudColor, Vec3(1.0f, 0.9f, 0.8f));
    EXPECT_EQ(l.ambient, Vec3(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(l.scenery, Scenery::Valley);
    ASSERT_EQ(l.segments.size(), 2u);
    const LevelLayout::Segment& a = l.segments[0];
    EXPECT_EQ(a.name, "First");
    EXPECT_EQ(a.steps, std::vector<float>{130.0f});
    ASSERT_EQ(a.hurdles.size(), 1u);
    EXPECT_EQ(a.hurdles[0].kind, HurdleKind::Left);
    EXPECT_EQ(a.hurdles[0].tag, "Hurdle");
    ASSERT_EQ(a.coins.size(), 1u);
    EXPECT_EQ(a.coins[0].count, 3);
    // The last number of a coins line is the sideways position; the count is the second, after the
    // distance along the segment.
    EXPECT_EQ(a.coins[0].x, -1.0f);
    EXPECT_EQ(a.finishes, std::vector<float>{80.0f});
    EXPECT_EQ(a.trees, 6);
    // Height rises evenly over the segment: halfway along a length of 100 with a rise of 1 it is
    // 0.5.
    EXPECT_FLOAT_EQ(a.heightAt(50.0f), 0.5f);
    EXPECT_EQ(l.segments[1].hurdles[0].kind, HurdleKind::Bars);
}

TEST(LevelLayout, ABadLineCostsThatItemOnlyAndNamesItsLine) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"hurdle 40 sideways hurdle", "forward, left or bars"},
        {"hurdle 40 forward Fence", "hurdle or Hurdle"},
        {"hurdle forty forward hurdle", "not a number"},
        {"coins 10 2.5 3 0", "whole count"},
        {"coins 10 3", "needs 4 numbers"},
        {"segment Broken 0 -5 0", "above 0"},
        {"ramp 3", "unknown item"},
        {"clouds 1.5 1 1 1", "from 0 to 1"},
        {"scenery jungle", "meadow or valley"},
    };
    for (const Case& c : cases) {
        const auto r = parseLevelLayout(std::string("segment S 0 100 0\n") + c.line +
                                        "\nhurdle 60 forward hurdle\n");
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_NE(r.errors[0].find("line 2"), std::string::npos) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.says), std::string::npos) << r.errors[0];
        ASSERT_FALSE(r.layout.segments.empty());
        // For the refused segment line this also shows that no segment was opened: the hurdle
        // after it still lands in S.
        EXPECT_EQ(r.layout.segments[0].hurdles.back().z, 60.0f) << "the next line still counts";
    }
    EXPECT_EQ(parseLevelLayout("hurdle 3 forward hurdle").errors.size(), 2u)
        << "an item before any segment, and no segment";
}

// The horse rides each segment to its end and on into the next; when it
// passes a segment's step (on the next segment), that segment must land
// exactly at the end of the course, at the height the course has reached.
TEST(LevelLayout, TheShippedLayoutsFitTheirStreamingSteps) {
    for (const char* file : {"level01.txt", "level02.txt"}) {
        const auto r = loadLevelLayout(std::string(HR_SOURCE_DIR "/assets/courses/") + file);
        ASSERT_TRUE(r.errors.empty()) << file << ": " << r.errors.front();
        const auto& segments = r.layout.segments;
        ASSERT_GE(segments.size(), 2u) << file;
        float length = 0.0f, rise = 0.0f;
        for (const auto& s : segments) {
            // A segment must start where the lengths before it add up to; a gap or an overlap in
            // the file fails here.
            EXPECT_FLOAT_EQ(s.startZ, length) << file << " " << s.name << " follows on";
            length += s.length;
            rise += s.rise;
        }
        // The first segment's name decides which pair of constants the whole course is held to,
        // since the two kinds jump by different amounts.
        bool rising = segments.front().name == Env_Instantiator::kRisingSegment;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const auto& s = segments[i];
            EXPECT_EQ(s.name == Env_Instantiator::kRisingSegment, rising)
                << file << ": one kind of step for the whole course";
            // A segment jumps by the length of the whole course. With lengths 100 and 50 the first
            // would move from 0 to 150, right behind the end of the second.
            EXPECT_FLOAT_EQ(length,
                            rising ? Env_Instantiator::kRisingStep : Env_Instantiator::kStep)
                << file;
            // A jump also lifts a rising segment by a fixed amount, so the course must climb
            // exactly that much in one round; a flat course must end at the height it began.
            EXPECT_FLOAT_EQ(rise, rising ? Env_Instantiator::kRise : 0.0f) << file;
            ASSERT_EQ(s.steps.size(), 1u) << file << " " << s.name;
            // The remainder wraps round, so the last segment is followed by the first, as it is
            // once the segments have jumped.
            const float next = segments[(i + 1) % segments.size()].length;
            // The step's place counts from its own segment's start but lies on the next one. With
            // lengths 100 and 50 it must fall between 100 and 150, as the 130 in the first test
            // does.
            EXPECT_GT(s.steps[0], s.length) << file << ": the horse has left the segment";
            EXPECT_LT(s.steps[0], s.length + next) << file << ": before the next one ends";
            std::vector<float> hurdles;
            for (const auto& h : s.hurdles) hurdles.push_back(s.startZ + h.z);
            // The file may list hurdles in any order, so they are sorted before neighbours are
            // compared.
            std::sort(hurdles.begin(), hurdles.end());
            // Starting at 1 compares each hurdle with the one before it, and a segment with one
            // hurdle or none passes without a check.
            for (std::size_t k = 1; k < hurdles.size(); ++k)
                EXPECT_GE(hurdles[k] - hurdles[k - 1], 20.0f) << file << ": room to land";
        }
    }
}

}  // namespace
}  // namespace hr::levelscene
