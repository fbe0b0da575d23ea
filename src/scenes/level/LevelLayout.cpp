/*
 * Turns the text of a course layout into a LevelLayout plus a list of error messages. The text is
 * cut into lines and words; a Reader takes one line at a time and either sets a property of the
 * whole place or adds to the course. Order matters within the text: a segment line opens a
 * segment, and the item lines after it go to the latest one accepted. A rejected line adds a
 * message and reading goes on, so the caller gets a layout even when there are errors.
 */
#include "scenes/level/LevelLayout.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/TextWords.h"

namespace hr::levelscene {

namespace {

// Matches the exact lower-case word; on an unknown one it returns false and leaves out untouched.
bool kindOf(std::string_view word, HurdleKind& out) {
    if (word == "forward")
        out = HurdleKind::Forward;
    else if (word == "left")
        out = HurdleKind::Left;
    else if (word == "bars")
        out = HurdleKind::Bars;
    else
        return false;
    return true;
}

class Reader {
public:
    explicit Reader(LevelLayoutResult& result) : result_(result) {}

    // Handles one line; w must hold at least one word, since w[0] is read unchecked. A repeated
    // setting replaces the earlier one, and a rejected setting leaves the earlier value or the
    // default in place.
    void line(int number, const std::vector<std::string_view>& w) {
        lineNumber_ = number;
        const std::string_view key = w[0];
        LevelLayout& l = result_.layout;
        // Scratch space for numbers(), sized for the longest settings, which read six. A key that
        // needs more must enlarge it.
        float v[6] = {};
        if (key == "environment") {
            if (w.size() != 2)
                return error("'environment' needs one name");
            l.environment = std::string(w[1]);
        } else if (key == "width") {
            if (numbers(w, 1, v) && positive(v[0], "the width"))
                l.width = v[0];
        } else if (key == "sky") {
            if (numbers(w, 6, v)) {
                l.skyTop = {v[0], v[1], v[2]};
                l.skyHorizon = {v[3], v[4], v[5]};
            }
        } else if (key == "fog") {
            if (numbers(w, 5, v)) {
                l.fogColor = {v[0], v[1], v[2]};
                l.fogStart = v[3];
                l.fogEnd = v[4];
            }
        } else if (key == "ground") {
            if (numbers(w, 6, v)) {
                l.ground = {v[0], v[1], v[2]};
                l.groundSecond = {v[3], v[4], v[5]};
            }
        } else if (key == "track") {
            if (numbers(w, 6, v)) {
                l.track = {v[0], v[1], v[2]};
                l.trackSecond = {v[3], v[4], v[5]};
            }
        } else if (key == "foliage") {
            if (numbers(w, 3, v))
                l.foliage = {v[0], v[1], v[2]};
        } else if (key == "clouds") {
            if (numbers(w, 4, v)) {
                // Checked before either field is stored, so a bad cover also leaves the cloud
                // colour as it was.
                if (v[0] < 0.0f || v[0] > 1.0f)
                    return error("the cloud cover must be from 0 to 1");
                l.cloudCover = v[0];
                l.cloudColor = {v[1], v[2], v[3]};
            }
        } else if (key == "ambient") {
            if (numbers(w, 3, v))
                l.ambient = {v[0], v[1], v[2]};
        } else if (key == "scenery") {
            if (w.size() == 2 && w[1] == "meadow")
                l.scenery = Scenery::Meadow;
            else if (w.size() == 2 && w[1] == "valley")
                l.scenery = Scenery::Valley;
            else
                return error("'scenery' needs meadow or valley");
        } else if (key == "segment") {
            segmentLine(w);
        } else {
            itemLine(key, w);
        }
    }

private:
    void error(const std::string& what) {
        result_.errors.push_back("line " + std::to_string(lineNumber_) + ": " + what);
    }

    // Reads count numbers from word first onwards into out. Words beyond those are ignored here,
    // so callers that want an exact length check it themselves. A failure midway leaves out partly
    // filled, which is why callers read into scratch and copy only on success.
    bool numbers(const std::vector<std::string_view>& w, std::size_t count, float* out,
                 std::size_t first = 1) {
        if (w.size() < first + count) {
            error("'" + std::string(w[0]) + "' needs " + std::to_string(count) + " numbers");
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            if (!hr::textNumber(w[first + i], out[i])) {
                error("'" + std::string(w[first + i]) + "' is not a number");
                return false;
            }
        return true;
    }

    bool positive(float v, const char* what) {
        if (v > 0.0f)
            return true;
        error(std::string(what) + " must be above 0");
        return false;
    }

    void segmentLine(const std::vector<std::string_view>& w) {
        float v[3] = {};
        if (w.size() != 5)
            return error("'segment' needs a name, a start, a length and a rise");
        // The numbers start at word 2, after the name. positive() runs only once they have all
        // been read, so one bad line gives one message.
        if (!numbers(w, 3, v, 2) || !positive(v[1], "a segment's length"))
            return;
        LevelLayout::Segment s;
        s.name = std::string(w[1]);
        s.startZ = v[0];
        s.length = v[1];
        s.rise = v[2];
        result_.layout.segments.push_back(std::move(s));
    }

    void itemLine(std::string_view key, const std::vector<std::string_view>& w) {
        // A new item needs both an entry here and a branch below; with the entry alone its lines
        // would be accepted without effect.
        static constexpr std::string_view kItems[] = {"step",   "hurdle", "coins", "grass",
                                                      "finish", "trees",  "rocks"};
        bool known = false;
        for (std::string_view k : kItems) known = known || k == key;
        if (!known)
            return error("unknown item '" + std::string(key) + "'");
        // Must come before back(), which is undefined on an empty vector.
        if (result_.layout.segments.empty())
            return error("'" + std::string(key) + "' before the first segment");
        LevelLayout::Segment& s = result_.layout.segments.back();
        float v[4] = {};
        if (key == "step") {
            if (numbers(w, 1, v))
                s.steps.push_back(v[0]);
        } else if (key == "finish") {
            if (numbers(w, 1, v))
                s.finishes.push_back(v[0]);
        } else if (key == "hurdle") {
            LevelLayout::Hurdle h;
            if (w.size() != 4)
                return error("'hurdle' needs a place, a kind and a tag");
            if (!numbers(w, 1, v))
                return;
            if (!kindOf(w[2], h.kind))
                return error("a hurdle is forward, left or bars, not '" + std::string(w[2]) + "'");
            // Both spellings are accepted and the tag is kept as written, because it decides which
            // clean-up trigger clears the hurdle.
            if (w[3] != "hurdle" && w[3] != "Hurdle")
                return error("a hurdle's tag is hurdle or Hurdle, not '" + std::string(w[3]) + "'");
            h.z = v[0];
            h.tag = std::string(w[3]);
            s.hurdles.push_back(std::move(h));
        } else if (key == "coins") {
            if (!numbers(w, 4, v))
                return;
            // Refuses fractions before the cast would drop them: 3.5 differs from its floor, 3,
            // and is an error, while 3 passes.
            if (v[1] < 1.0f || v[1] != std::floor(v[1]))
                return error("a coin row needs a whole count of at least 1");
            s.coins.push_back({v[0], static_cast<int>(v[1]), v[2], v[3]});
        } else if (key == "grass") {
            if (numbers(w, 2, v))
                s.grass.push_back({v[0], v[1]});
        } else if (key == "trees" || key == "rocks") {
            if (!numbers(w, 1, v))
                return;
            // Zero is allowed here, unlike for coins. A second line for the same key replaces the
            // count, whereas the other items add up.
            if (v[0] < 0.0f || v[0] != std::floor(v[0]))
                return error("'" + std::string(key) + "' needs a whole count");
            (key == "trees" ? s.trees : s.rocks) = static_cast<int>(v[0]);
        }
    }

    LevelLayoutResult& result_;
    int lineNumber_ = 0;
};

}  // namespace

LevelLayoutResult parseLevelLayout(std::string_view text) {
    LevelLayoutResult result;
    Reader reader(result);
    int number = 0;
    std::size_t at = 0;
    // Each pass moves at just past a line break, or past the end after the last line. For "a\nb",
    // of size 3, at goes 0, 2, 4 and the loop stops.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        // Blank lines are counted too, so the numbers in messages match the file.
        ++number;
        const auto w = hr::textWords(text.substr(at, end - at));
        if (!w.empty())
            reader.line(number, w);
        at = end + 1;
    }
    if (result.layout.segments.empty())
        result.errors.push_back("no segment");
    return result;
}

LevelLayoutResult loadLevelLayout(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        LevelLayoutResult result;
        result.errors.push_back("cannot read " + path);
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lives until parsing returns, and the result holds its own copies of the
    // words it keeps, so no view into the text outlives it.
    return parseLevelLayout(text.str());
}

}  // namespace hr::levelscene
