// Design note. Every built-in step is one row of a table: its name, its usage
// line, a check of its words (run on the whole file before anything runs) and
// its action. `expect` has a table of its own, one row per expectation. A
// step's check and its action sit side by side, so a new step is one row and
// two small functions. Steps added by modules (`ads`, `games`) come from the
// program's commands and check their words when they run.
//
// Every number a step takes has a range, and the message names it: a script
// that asks for 1e300 seconds or a 40-bit coin balance is a mistake to report,
// not a run that never ends or a value saved cut short.
#include "app/Scenario.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/Inspect.h"
#include "app/Program.h"
#include "platform/net/LogSafe.h"

namespace hr {

namespace {

using Words = std::vector<std::string>;

// Ranges of the numbers a script gives.
constexpr double kMaxWaitSeconds = 3600.0;
// A count up to this fits a 32-bit long, which is what std::atol returns in runFramesStep on
// platforms where long is that narrow.
constexpr long long kMaxFrames = 1000000;
constexpr long long kMaxFingerId = 99;
constexpr double kMaxScreenPixels = 100000.0;
constexpr long long kMaxSwipeFrames = 1000;
constexpr double kMaxTiltG = 100.0;
constexpr long long kMaxSceneIndex = 99;
constexpr double kMaxTimeScale = 100.0;
constexpr double kMaxTolerance = 1e9;
// Messages quote at most this much of a word or a shown text.
constexpr std::size_t kMaxEcho = 2000;
// Shown in messages only. Input::keyFromName decides which names are keys, so a change there has
// to be copied into this text by hand.
constexpr const char* kKeyUsage = "key down|up space|up|down|left|right|w|a|s|d|escape";

// Base 10, and the whole word has to be used up: "-12" gives -12, while "12x" and "3e9" give
// nothing. The empty word is turned away first, because strtoll would stop at its terminator at
// once and it would pass as 0.
std::optional<long long> wholeNumber(const std::string& w) {
    if (w.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would make a good number look too large.
    errno = 0;
    long long v = std::strtoll(w.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE)
        return std::nullopt;
    return v;
}

// strtod also reads "inf" and "nan", and turns 1e400 into infinity; the isfinite test refuses all
// three. 1e300 is finite and passes here, so the caller's range has to stop it.
std::optional<double> finiteNumber(const std::string& w) {
    if (w.empty())
        return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads without checking: a word that is no number gives 0. Call it only on words that a step's
// check, or finiteNumber just before, has accepted.
double num(const std::string& w) {
    return std::strtod(w.c_str(), nullptr);
}

// Streams print six significant digits by default, so 0.12345678 is shown as 0.123457 and 1e9 as
// 1e+09. Use the result in messages, not in comparisons.
std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Text from the script or the game, fit to stand in one line of a message.
std::string echo(const std::string& text) {
    return logSafe(text, kMaxEcho);
}

// Checks the words of one line against its usage and keeps the first problem.
class WordCheck {
public:
    // Both arguments are kept by reference or pointer, not copied, so the words and the usage text
    // must outlive the check. The usage lines are string literals in the tables.
    WordCheck(const Words& words, const char* usage) : w_(words), usage_(usage) {}

    const Words& words() const { return w_; }
    std::size_t size() const { return w_.size(); }
    const std::string& operator[](std::size_t i) const { return w_[i]; }
    // Affects failures found from now on; a problem already recorded keeps the usage line it was
    // built with.
    void setUsage(const char* usage) { usage_ = usage; }

    // Between lo and hi words, the verb included.
    bool count(std::size_t lo, std::size_t hi) {
        // The other checks index the words without a bounds test, so each step's check starts with
        // this one and goes on only if it holds.
        return (w_.size() >= lo && w_.size() <= hi) || failUsage();
    }
    bool that(bool ok) { return ok || failUsage(); }
    bool oneOf(std::size_t i, std::initializer_list<const char*> options) {
        for (const char* o : options)
            if (w_[i] == o)
                return true;
        return failUsage();
    }
    // Both ends of the range are allowed. With "wait 5000" the problem becomes "usage: wait
    // SECONDS: SECONDS must be a number from 0 to 3600, not '5000'".
    bool number(std::size_t i, const char* name, double lo, double hi) {
        auto v = finiteNumber(w_[i]);
        if (v && *v >= lo && *v <= hi)
            return true;
        return failUsage(std::string(name) + " must be a number from " + fmt(lo) + " to " +
                         fmt(hi) + ", not '" + w_[i] + "'");
    }
    bool whole(std::size_t i, const char* name, long long lo, long long hi) {
        auto v = wholeNumber(w_[i]);
        if (v && *v >= lo && *v <= hi)
            return true;
        return failUsage(std::string(name) + " must be a whole number from " + std::to_string(lo) +
                         " to " + std::to_string(hi) + ", not '" + w_[i] + "'");
    }
    // A reason of its own, without the usage line.
    bool refuse(std::string reason) {
        // A later failure does not replace the first. The result is always false, so a failing
        // test can return it directly and end an && chain.
        if (problem_.empty())
            problem_ = std::move(reason);
        return false;
    }
    const std::string& problem() const { return problem_; }

private:
    bool failUsage(const std::string& detail = {}) {
        return refuse("usage: " + std::string(usage_) + (detail.empty() ? "" : ": " + detail));
    }

    const Words& w_;
    const char* usage_;
    std::string problem_;
};

// One kind of step: its first word (the second for an expectation), how it
// is written, whether a line's words are one, and what it does. `run` returns
// false with a reason when the step cannot be done or the expectation fails.
struct StepType {
    const char* name;
    const char* usage;
    // Reports through the WordCheck's problem() rather than a result, and sees only the words:
    // anything that depends on the running game has to wait for `run`.
    void (*check)(WordCheck&);
    // Gets words that `check` has already accepted, so it may index and convert them without
    // testing again.
    bool (*run)(Program&, const Words&, std::string& why);
};

// The quit test comes before each frame, so no frame runs once the game has quit, and a long wait
// ends early without counting as a failure.
void runFrames(Program& program, long n) {
    for (long i = 0; i < n && !program.engine().hasQuit(); ++i) program.frame();
}

// --- Numbers a handler call or a saved value takes ------------------------

// A 32-bit integer or a finite 32-bit float, as the saved progress and the
// handlers hold them.
bool savedNumber(WordCheck& c, std::size_t i, const char* name, bool wholeOnly) {
    // A word written as a whole number is held to the int range even where a float would do:
    // 3000000000 is refused, while 3e9 is not whole to wholeNumber and passes as a float.
    if (wholeOnly || wholeNumber(c[i]))
        return c.whole(i, name, INT_MIN, INT_MAX);
    return c.number(i, name, -FLT_MAX, FLT_MAX);
}

// --- Input and time ----------------------------------------------------------

void checkWait(WordCheck& c) {
    // The value of the && chain is dropped on purpose. It only stops at the first failed test, and
    // the problem stays in `c` for checkStep to read.
    c.count(2, 2) && c.number(1, "SECONDS", 0.0, kMaxWaitSeconds);
}
bool runWait(Program& p, const Words& w, std::string&) {
    // Rounds to the nearest frame: at 60 frames a second 0.5 seconds is 30 frames, 0.01 is 0.6 and
    // becomes 1, and 0.008 is 0.48 and runs none.
    runFrames(p, std::lround(num(w[1]) * p.options().fps));
    return true;
}

void checkFrames(WordCheck& c) {
    c.count(2, 2) && c.whole(1, "N", 0, kMaxFrames);
}
bool runFramesStep(Program& p, const Words& w, std::string&) {
    runFrames(p, std::atol(w[1].c_str()));
    return true;
}

void checkTarget(WordCheck& c) {
    // Only the number of words can be judged before the game runs. A target that does not exist is
    // reported by pressControl when the step is reached.
    c.count(2, 2);
}
bool runPress(Program& p, const Words& w, std::string& why) {
    p.input().noteDevice(InputDevice::Pointer);  // a click, as the player would
    return pressControl(p.engine(), w[1], why);
}

void checkToggle(WordCheck& c) {
    c.count(3, 3) && c.oneOf(2, {"on", "off"});
}
bool runToggle(Program& p, const Words& w, std::string& why) {
    return setToggle(p.engine(), w[1], w[2] == "on", why);
}

void checkPointer(WordCheck& c) {
    c.count(3, 3) && c.oneOf(1, {"down", "up"});
}
bool runPointer(Program& p, const Words& w, std::string& why) {
    p.input().noteDevice(InputDevice::Pointer);
    return pointerControl(p.engine(), w[2], w[1] == "down", why);
}

void checkKey(WordCheck& c) {
    Key k;
    // Here keyFromName only tells whether the name is known; the key it fills in is thrown away
    // and runKey looks it up again.
    c.count(3, 3) && c.oneOf(1, {"down", "up"}) && c.that(Input::keyFromName(c[2], k));
}
bool runKey(Program& p, const Words& w, std::string&) {
    Key k{};
    Input::keyFromName(w[2], k);
    p.input().keyEvent(k, w[1] == "down");
    p.input().noteDevice(InputDevice::Keyboard);
    return true;
}

void checkAxis(WordCheck& c) {
    c.count(3, 3) && c.oneOf(1, {"Vertical", "Horizontal"}) && c.number(2, "VALUE", -1.0, 1.0);
}
bool runAxis(Program& p, const Words& w, std::string&) {
    p.input().setAxis(w[1], static_cast<float>(num(w[2])));
    return true;
}

void checkTouch(WordCheck& c) {
    c.count(5, 5) && c.oneOf(1, {"began", "moved", "stationary", "ended", "cancelled"}) &&
        c.whole(2, "ID", 0, kMaxFingerId) &&
        c.number(3, "X", -kMaxScreenPixels, kMaxScreenPixels) &&
        c.number(4, "Y", -kMaxScreenPixels, kMaxScreenPixels);
}
bool runTouch(Program& p, const Words& w, std::string&) {
    // map::at throws for a missing key, so this table must hold every word that checkTouch
    // accepts.
    static const std::map<std::string, TouchPhase> kPhases = {
        {"began", TouchPhase::Began},
        {"moved", TouchPhase::Moved},
        {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},
        {"cancelled", TouchPhase::Canceled}};
    // Only the start of a touch counts as the player turning to the pointer; later phases of the
    // same finger leave the noted device alone.
    if (kPhases.at(w[1]) == TouchPhase::Began)
        p.input().noteDevice(InputDevice::Pointer);
    p.input().touchEvent(std::atoi(w[2].c_str()), kPhases.at(w[1]),
                         {static_cast<float>(num(w[3])), static_cast<float>(num(w[4]))});
    return true;
}

void checkSwipe(WordCheck& c) {
    if (!c.count(5, 6))
        return;
    // The empty first entry stands for the verb, so that a name and its word share one index.
    const char* names[] = {"", "X1", "Y1", "X2", "Y2"};
    for (std::size_t i = 1; i <= 4; ++i)
        if (!c.number(i, names[i], -kMaxScreenPixels, kMaxScreenPixels))
            return;
    if (c.size() == 6)
        c.whole(5, "FRAMES", 1, kMaxSwipeFrames);
}
bool runSwipe(Program& p, const Words& w, std::string&) {
    // One finger: down at the start, moving over FRAMES frames, up at the end.
    Vec2 a{num(w[1]), num(w[2])}, b{num(w[3]), num(w[4])};
    long frames = w.size() == 6 ? std::atol(w[5].c_str()) : 5;
    // This id lies inside the range that `touch` accepts, so a script holding finger 9 down during
    // a swipe would mix the two.
    constexpr int kSwipeFinger = 9;
    Input& input = p.input();
    input.touchEvent(kSwipeFinger, TouchPhase::Began, a);
    runFrames(p, 1);
    for (long i = 1; i <= frames; ++i) {
        // The count starts at 1 because the frame before the loop already showed the start point.
        // From x 0 to 100 in 5 frames the finger is at 20, 40, 60, 80 and 100. With one frame each
        // for down and up, a swipe takes FRAMES + 2 frames. The float division matters: in
        // integers each step before the last would be 0.
        input.touchEvent(kSwipeFinger, TouchPhase::Moved, a + (b - a) * (float(i) / float(frames)));
        runFrames(p, 1);
    }
    input.touchEvent(kSwipeFinger, TouchPhase::Ended, b);
    runFrames(p, 1);
    return true;
}

void checkTilt(WordCheck& c) {
    // Two to four words would also let through X and Y without Z, so three words are refused on
    // their own: it is X alone or all three axes.
    if (!c.count(2, 4) || !c.that(c.size() != 3))
        return;
    const char* names[] = {"", "X", "Y", "Z"};
    for (std::size_t i = 1; i < c.size(); ++i)
        if (!c.number(i, names[i], -kMaxTiltG, kMaxTiltG))
            return;
}
bool runTilt(Program& p, const Words& w, std::string&) {
    // With X alone the other axes get fixed values: "tilt 0.3" sets 0.3, 0, -1.
    p.input().setAcceleration(
        {num(w[1]), w.size() == 4 ? num(w[2]) : 0.0, w.size() == 4 ? num(w[3]) : -1.0});
    return true;
}

void checkOnOff(WordCheck& c) {
    c.count(2, 2) && c.oneOf(1, {"on", "off"});
}
bool runFocus(Program& p, const Words& w, std::string&) {
    Engine& engine = p.engine();
    engine.app().hasFocus = w[1] == "on";
    // Held input is dropped only when focus goes away. Turning focus back on does not press
    // anything again, so a script has to repeat its key or touch steps.
    if (!engine.app().hasFocus)
        p.input().releaseAll();
    return true;
}
bool runNetwork(Program& p, const Words& w, std::string&) {
    p.engine().app().networkReachable = w[1] == "on";
    return true;
}

// --- Saved progress and handlers ---------------------------------------------

void checkPref(WordCheck& c) {
    // The kind is read only after oneOf has accepted it. "pref int coins 1.5" is refused because
    // an int must be whole, while the same value passes for a float.
    c.count(4, 4) && c.oneOf(1, {"int", "float"}) && savedNumber(c, 3, "VALUE", c[1] == "int");
}
bool runPref(Program& p, const Words& w, std::string&) {
    if (w[1] == "int") {
        p.prefs().setInt(w[2], static_cast<int>(*wholeNumber(w[3])));
    } else {
        p.prefs().setFloat(w[2], static_cast<float>(num(w[3])));
    }
    return true;
}

// Neither the type nor the handler is looked up here, and an argument that is not a number passes
// as it is. A word without a dot also gets through and fails in runCall.
void checkCall(WordCheck& c) {
    if (!c.count(2, 3))
        return;
    // A number argument reaches the handler as an int or a float: one that
    // does not fit would arrive changed.
    if (c.size() == 3 && finiteNumber(c[2]))
        savedNumber(c, 2, "ARG", false);
}
bool runCall(Program& p, const Words& w, std::string& why) {
    // The first dot splits the word. Without one, substr up to npos yields the whole word, so the
    // message below names all of it, and the null component returns before `dot + 1` is used.
    std::size_t dot = w[1].find('.');
    Component* c =
        dot == std::string::npos ? nullptr : findInstance(p.engine(), w[1].substr(0, dot));
    if (!c) {
        why = "no component of type '" + w[1].substr(0, dot) + "'";
        return false;
    }
    if (!c->callHandler(w[1].substr(dot + 1), w.size() == 3 ? parseArg(w[2]) : HandlerArg{})) {
        why = w[1].substr(0, dot) + " has no handler '" + w[1].substr(dot + 1) + "'";
        return false;
    }
    return true;
}

void checkAlone(WordCheck& c) {
    c.count(1, 1);
}
bool runQuit(Program& p, const Words&, std::string&) {
    p.engine().quit();
    runFrames(p, 1);
    return true;
}

void checkSay(WordCheck& c) {
    c.count(2, 2);
}
bool runSay(Program&, const Words& w, std::string&) {
    std::fprintf(stdout, "%s\n", w[1].c_str());
    // Output to a pipe or file is buffered, so without the flush a line could appear long after
    // the step that said it.
    std::fflush(stdout);
    return true;
}

// --- Expectations --------------------------------------------------------------

bool expected(std::string& why, const std::string& what, const std::string& found) {
    // Returns false so that a runner can write `pass || expected(...)`: the reason is built only
    // on failure and the result is already right.
    why = "expected " + what + ", found " + found;
    return false;
}

void checkExpectScene(WordCheck& c) {
    c.count(3, 3) && c.whole(2, "N", 0, kMaxSceneIndex);
}
bool runExpectScene(Program& p, const Words& w, std::string& why) {
    int have = p.engine().activeScene().buildIndex;
    return have == std::atoi(w[2].c_str()) ||
           expected(why, "scene " + w[2], "scene " + std::to_string(have));
}

void checkExpectRef(WordCheck& c) {
    c.count(3, 3);
}
bool runExpectActive(Program& p, const Words& w, std::string& why) {
    ResolvedRef r;
    if (!resolveRef(p.engine(), w[2], r, why))
        return false;
    bool active = refActive(r);
    // One runner serves both rows and the second word picks the state wanted. For "inactive" the
    // right side is false, which equals `active` just when the object is inactive.
    return active == (w[1] == "active") ||
           expected(why, w[2] + " " + w[1], w[2] + (active ? " active" : " inactive"));
}

void checkExpectText(WordCheck& c) {
    c.count(4, 4);
}
bool runExpectText(Program& p, const Words& w, std::string& why) {
    ResolvedRef r;
    if (!resolveRef(p.engine(), w[2], r, why))
        return false;
    std::string text;
    if (!refText(r, text))
        return why = w[2] + " shows no text", false;
    return text == w[3] || expected(why, "\"" + w[3] + "\"", "\"" + text + "\"");
}

void checkExpectValue(WordCheck& c) {
    if (!c.count(4, 5))
        return;
    // Whether the field is a boolean or a number is known only when the step runs, so both kinds
    // of value are accepted here and runExpectValue settles the match.
    if (c[3] != "true" && c[3] != "false" && !c.number(3, "VALUE", -FLT_MAX, FLT_MAX))
        return;
    if (c.size() == 5)
        c.number(4, "TOLERANCE", 0.0, kMaxTolerance);
}
bool runExpectValue(Program& p, const Words& w, std::string& why) {
    ResolvedRef r;
    if (!resolveRef(p.engine(), w[2], r, why))
        return false;
    // A reference can resolve to something other than a field, and then there is nothing to read.
    // The comma sets the reason and returns false in one statement.
    if (!r.field)
        return why = w[2] + " is not a field", false;
    FieldValue v = r.field->get(*r.component);
    if (v.kind == FieldKind::Bool) {
        // The first test is needed: any word but "true" compares as false, so without it "0" would
        // pass against a field that is false.
        bool pass = (w[3] == "true" || w[3] == "false") && (w[3] == "true") == v.flag;
        return pass || expected(why, w[3], v.flag ? "true" : "false");
    }
    if (v.kind == FieldKind::Number) {
        double tolerance = w.size() == 5 ? num(w[4]) : 1e-4;
        // checkExpectValue also lets "true" and "false" through. num would read either as 0 and
        // match a field holding 0, so finiteNumber has to refuse them first.
        bool pass = finiteNumber(w[3]) && std::fabs(v.number - num(w[3])) <= tolerance;
        return pass || expected(why, w[3], fmt(v.number));
    }
    return why = w[2] + " is not a number or a boolean", false;
}

void checkExpectPref(WordCheck& c) {
    c.count(4, 4) && savedNumber(c, 3, "VALUE", false);
}
bool runExpectPref(Program& p, const Words& w, std::string& why) {
    PrefMap map = p.prefs().snapshot();
    bool pass = false;
    std::string found;
    // The stored kind picks the comparison: a float may differ by up to 1e-4, anything else is
    // compared exactly as an integer.
    if (auto f = map.findFloat(w[2])) {
        pass = std::fabs(*f - num(w[3])) <= 1e-4;
        found = fmt(*f);
    } else {
        // A missing key counts as 0, so "expect pref coins 0" passes before coins was ever saved.
        // "expect pref coins 5" then fails with "found coins = 0 (absent)".
        long have = map.findInt(w[2]).value_or(0);
        // Empty for a word such as 1.5, so a fraction never equals a stored integer.
        auto want = wholeNumber(w[3]);
        pass = want && have == *want;
        found = std::to_string(have) + (map.contains(w[2]) ? "" : " (absent)");
    }
    return pass || expected(why, w[2] + " = " + w[3], w[2] + " = " + found);
}

void checkExpectLog(WordCheck& c) {
    c.count(3, 3);
}
bool runExpectLog(Program& p, const Words& w, std::string& why) {
    return p.logRecord().contains(w[2]) || expected(why, "a log line \"" + w[2] + "\"", "none");
}

void checkExpectTimescale(WordCheck& c) {
    c.count(3, 3) && c.number(2, "VALUE", 0.0, kMaxTimeScale);
}
bool runExpectTimescale(Program& p, const Words& w, std::string& why) {
    double have = p.engine().timeScale();
    // Much tighter than the 1e-4 used for fields: a time scale of 0.00005 does not count as 0
    // here.
    return std::fabs(have - num(w[2])) <= 1e-7 ||
           expected(why, "time scale " + w[2], "time scale " + fmt(have));
}

// A new row also needs its name added to the usage line of `expect` in kSteps, which spells the
// list out by hand.
const StepType kExpectations[] = {
    {"scene", "expect scene N", checkExpectScene, runExpectScene},
    {"active", "expect active|inactive REF", checkExpectRef, runExpectActive},
    {"inactive", "expect active|inactive REF", checkExpectRef, runExpectActive},
    {"text", "expect text REF \"TEXT\"", checkExpectText, runExpectText},
    {"value", "expect value REF VALUE [TOLERANCE]", checkExpectValue, runExpectValue},
    {"pref", "expect pref KEY VALUE", checkExpectPref, runExpectPref},
    {"log", "expect log \"TEXT\"", checkExpectLog, runExpectLog},
    {"timescale", "expect timescale VALUE", checkExpectTimescale, runExpectTimescale},
};

const StepType* findExpectation(const std::string& name) {
    for (const StepType& e : kExpectations)
        if (name == e.name)
            return &e;
    return nullptr;
}

void checkExpect(WordCheck& c) {
    // Only the expectation's name has to be there at this point; the upper limit is left to the
    // row's own check.
    if (!c.count(2, SIZE_MAX))
        return;
    const StepType* e = findExpectation(c[1]);
    if (!e) {
        c.refuse("unknown expectation '" + c[1] + "'");
        return;
    }
    // Set before the row's check runs, so that "expect scene x" is answered with "usage: expect
    // scene N" and not with the list of all expectations.
    c.setUsage(e->usage);
    e->check(c);
}
bool runExpect(Program& p, const Words& w, std::string& why) {
    // findExpectation returns null for an unknown name. It is used without a test because
    // checkExpect has refused such a line before any step ran.
    return findExpectation(w[1])->run(p, w, why);
}

const StepType kSteps[] = {
    {"wait", "wait SECONDS", checkWait, runWait},
    {"frames", "frames N", checkFrames, runFramesStep},
    {"press", "press TARGET", checkTarget, runPress},
    {"toggle", "toggle TARGET on|off", checkToggle, runToggle},
    {"pointer", "pointer down|up TARGET", checkPointer, runPointer},
    {"key", kKeyUsage, checkKey, runKey},
    {"axis", "axis Vertical|Horizontal VALUE", checkAxis, runAxis},
    {"touch", "touch began|moved|stationary|ended|cancelled ID X Y", checkTouch, runTouch},
    {"swipe", "swipe X1 Y1 X2 Y2 [FRAMES]", checkSwipe, runSwipe},
    {"tilt", "tilt X [Y Z]", checkTilt, runTilt},
    {"focus", "focus on|off", checkOnOff, runFocus},
    {"network", "network on|off", checkOnOff, runNetwork},
    {"pref", "pref int|float KEY VALUE", checkPref, runPref},
    {"call", "call Type.handler [ARG]", checkCall, runCall},
    {"quit", "quit", checkAlone, runQuit},
    {"say", "say \"TEXT\"", checkSay, runSay},
    {"expect", "expect scene|active|inactive|text|value|pref|log|timescale …", checkExpect,
     runExpect},
};

const StepType* findStep(const std::string& name) {
    for (const StepType& s : kSteps)
        if (name == s.name)
            return &s;
    return nullptr;
}

// Why a line's words are not a step; empty when they are.
std::string checkStep(const Words& w, const std::vector<std::string>& extra) {
    // The caller must pass at least one word. Built-in steps are looked up first, here and in
    // runStep, so a module verb with the same name would not be reached.
    if (const StepType* s = findStep(w[0])) {
        WordCheck c(w, s->usage);
        s->check(c);
        return c.problem();
    }
    for (const std::string& verb : extra)
        if (verb == w[0])
            return {};
    return "unknown step '" + w[0] + "'";
}

// A control byte in a line, other than tab and the CR of a CRLF ending, is
// refused: it would cut a key or a message short where it stands.
std::string checkBytes(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and fall below 0x20.
        // Unsigned, they pass, so UTF-8 text is allowed.
        auto byte = static_cast<unsigned char>(line[i]);
        // A CR is accepted only as the last byte of the line; splitWords then skips it as a blank.
        bool lineEnd = byte == '\r' && i + 1 == line.size();
        if ((byte < 0x20 && byte != '\t' && !lineEnd) || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            return std::string("control byte ") + hex + " at column " + std::to_string(i + 1) +
                   " (only tab is allowed)";
        }
    }
    return {};
}

std::string where(const std::string& file, int line) {
    return echo(file) + ":" + std::to_string(line) + ": ";
}

}  // namespace

// Quotes and `#` count only where a word starts: a#b is one word, and ab"c d" splits into ab"c and
// d". A closing quote ends its word even with no blank after it, and "" gives an empty word. On
// failure `words` keeps what was read before the fault.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // The next character is taken as it stands, so \n gives the letter n and not a
                // line break. A backslash at the very end of the line has nothing to escape and is
                // added itself; the text is then unterminated.
                if (d == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    w += d;
                }
            }
            if (!closed)
                return error = "unterminated text in double quotes", false;
            words.push_back(std::move(w));
        } else {
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

bool parseScenario(const std::string& file, const std::string& text, Scenario& out,
                   std::string& error, const std::vector<std::string>& extra) {
    out.file = file;
    out.steps.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches the line in the file.
        ++number;
        ScenarioStep step{number, {}};
        std::string why = checkBytes(line);
        if (why.empty() && splitWords(line, step.words, why) && !step.words.empty())
            why = checkStep(step.words, extra);
        // Reasons quote words of the script raw, so they are made fit for one line here, in a
        // single place. On failure `out` keeps the steps of the lines before.
        if (!why.empty())
            return error = where(file, number) + echo(why), false;
        // Lines without words leave no step, which is why the runner may read words[0] without a
        // test.
        if (!step.words.empty())
            out.steps.push_back(std::move(step));
    }
    return true;
}

bool loadScenario(const std::string& file, Scenario& out, std::string& error,
                  const std::vector<std::string>& extra) {
    // Binary mode hands over the bytes unchanged, so checkBytes judges what is really in the file,
    // CR included.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return error = echo(file) + ": cannot be read", false;
    std::stringstream text;
    // Inserting an empty file sets the stream's fail bit, but str() still gives an empty text,
    // which parses as a scenario without steps.
    text << in.rdbuf();
    return parseScenario(file, text.str(), out, error, extra);
}

bool ScenarioRunner::runSetup(std::string& error) {
    for (; next_ < scenario_.steps.size(); ++next_) {
        const ScenarioStep& s = scenario_.steps[next_];
        // Returns without moving next_, so runRest starts with this very step. A script with no
        // wait or frames runs completely here and leaves runRest nothing to do.
        if (s.words[0] == "wait" || s.words[0] == "frames")
            return true;
        if (!runStep(s, error))
            return false;
    }
    return true;
}

bool ScenarioRunner::runRest(std::string& error) {
    for (; next_ < scenario_.steps.size(); ++next_) {
        const ScenarioStep& s = scenario_.steps[next_];
        // Expectations may still look at the state the game ended in. Any other step fails, also
        // when the game quit by itself during an earlier wait.
        if (program_.engine().hasQuit() && s.words[0] != "expect") {
            error = where(scenario_.file, s.line) + "the game has already quit";
            return false;
        }
        if (!runStep(s, error))
            return false;
    }
    return true;
}

bool ScenarioRunner::runStep(const ScenarioStep& step, std::string& error) {
    std::string why;
    bool ok = false;
    if (const StepType* s = findStep(step.words[0])) {
        ok = s->run(program_, step.words, why);
    } else {
        // at() throws if the verb is missing, so the verbs given to the parser as extra must all
        // be in the program's commands.
        ok = program_.commands().at(step.words[0])(step.words, why);
    }
    if (!ok)
        error = where(scenario_.file, step.line) + echo(why);
    return ok;
}

}  // namespace hr
