/*
 * Reads a course's text line by line into a layout, gathering errors as it goes instead of
 * stopping at the first. Each line loses its comment, is split into words and goes to a Reader,
 * which writes straight into the result being built. Repeatable items are appended in file order;
 * single settings are overwritten, so the last valid one wins, and those never given keep the
 * layout's defaults.
 */
#include "scenes/ride/CourseLayout.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/TextWords.h"

namespace ride {

namespace {

// Holds a reference to the result, so it must not outlive it. The caller advances lineNumber
// before handing over a line.
struct Reader {
    CourseParseResult& result;
    int lineNumber = 0;

    void error(const std::string& what) {
        result.errors.push_back("line " + std::to_string(lineNumber) + ": " + what);
    }

    // Reads `count` numbers after the keyword; false (and one error) otherwise.
    bool numbers(const std::vector<std::string_view>& w, std::size_t count, float* out) {
        // The keyword is word 0, so three numbers need four words. Extra words pass, which lets a
        // hurdle carry its tag after its numbers.
        if (w.size() < count + 1) {
            error("'" + std::string(w[0]) + "' needs " + std::to_string(count) + " numbers");
            return false;
        }
        // Stops at the first bad word, so a line gives one error. out may be partly filled by
        // then; callers use it only on true.
        for (std::size_t i = 0; i < count; ++i)
            if (!hr::textNumber(w[i + 1], out[i])) {
                error("'" + std::string(w[i + 1]) + "' is not a number");
                return false;
            }
        return true;
    }

    // Needs at least one word, as w[0] is read unchecked.
    void line(const std::vector<std::string_view>& w) {
        const std::string_view key = w[0];
        float v[3] = {};
        CourseLayout& layout = result.layout;
        if (key == "terrain") {
            if (!numbers(w, 3, v))
                return;
            // Checked before any field is written, so a rejected line leaves the previous terrain
            // whole.
            if (v[0] <= 0.0f || v[1] <= 0.0f)
                return error("the terrain needs a positive size");
            layout.terrainWidth = v[0];
            layout.terrainLength = v[1];
            layout.terrainStartZ = v[2];
        } else if (key == "start") {
            // The numbers are x, z and yaw: "start 2 5 90" stands at (2, 0, 5), turned 90 degrees.
            if (numbers(w, 3, v))
                layout.start = {{v[0], 0.0f, v[1]}, v[2]};
        } else if (key == "rider") {
            if (numbers(w, 3, v))
                layout.riders.push_back({{v[0], 0.0f, v[1]}, v[2]});
        } else if (key == "hurdle") {
            if (!numbers(w, 2, v))
                return;
            // The size test comes first, since numbers only vouched for three words and w[3] is
            // the fourth.
            if (w.size() < 4 || (w[3] != "hurdle" && w[3] != "Hurdle"))
                return error("a hurdle needs the tag 'hurdle' or 'Hurdle'");
            layout.hurdles.push_back({{v[0], 0.0f, v[1]}, std::string(w[3])});
        } else if (key == "waypoint") {
            if (numbers(w, 3, v))
                layout.waypoints.push_back({v[0], v[1], v[2]});
        } else if (key == "reach") {
            if (!numbers(w, 1, v))
                return;
            if (v[0] <= 0.0f)
                return error("'reach' needs a positive distance");
            layout.waypointDistance = v[0];
        } else if (key == "path") {
            if (w.size() >= 2 && (w[1] == "open" || w[1] == "closed")) {
                layout.closedPath = w[1] == "closed";
            } else {
                error("'path' needs 'open' or 'closed'");
            }
        } else {
            error("unknown item '" + std::string(key) + "'");
        }
    }
};

}  // namespace

CourseParseResult parseCourseLayout(std::string_view text) {
    CourseParseResult result;
    Reader reader{result};
    std::size_t at = 0;
    // The <= gives the last line its turn without a closing newline. For "a\nb", at goes 0, 2, 4
    // and the loop ends; empty text makes one harmless pass.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Blank and comment lines count too, so errors show the file's own numbering.
        ++reader.lineNumber;
        if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto w = hr::textWords(line);
        if (!w.empty())
            reader.line(w);
        at = end + 1;
    }
    return result;
}

CourseParseResult loadCourseLayout(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        CourseParseResult result;
        result.errors.push_back("cannot read the course layout '" + path + "'");
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The temporary string lives until the parse returns, and the result keeps copies of its
    // words, not views.
    return parseCourseLayout(text.str());
}

}  // namespace ride
