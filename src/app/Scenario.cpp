#include "app/Scenario.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Inspect.h"
#include "app/Program.h"

namespace hr {

namespace {

bool isNumber(const std::string& w) {
    if (w.empty())
        return false;
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    return *end == '\0' && std::isfinite(v);
}
bool isInt(const std::string& w) {
    if (w.empty())
        return false;
    char* end = nullptr;
    std::strtol(w.c_str(), &end, 10);
    return *end == '\0';
}
double num(const std::string& w) {
    return std::strtod(w.c_str(), nullptr);
}
bool oneOf(const std::string& w, std::initializer_list<const char*> options) {
    for (const char* o : options)
        if (w == o)
            return true;
    return false;
}

// Why a line's words are not a step; empty when they are.
std::string checkStep(const std::vector<std::string>& w, const std::vector<std::string>& extra) {
    const std::string& v = w[0];
    auto n = w.size();
    auto want = [&](bool ok, const char* usage) {
        return ok ? std::string() : std::string("usage: ") + usage;
    };
    if (v == "wait")
        return want(n == 2 && isNumber(w[1]) && num(w[1]) >= 0, "wait SECONDS");
    if (v == "frames")
        return want(n == 2 && isInt(w[1]) && num(w[1]) >= 0, "frames N");
    if (v == "press")
        return want(n == 2, "press TARGET");
    if (v == "toggle")
        return want(n == 3 && oneOf(w[2], {"on", "off"}), "toggle TARGET on|off");
    if (v == "pointer")
        return want(n == 3 && oneOf(w[1], {"down", "up"}), "pointer down|up TARGET");
    if (v == "key") {
        Key k;
        return want(n == 3 && oneOf(w[1], {"down", "up"}) && Input::keyFromName(w[2], k),
                    "key down|up space|up|down|left|right|w|a|s|d|escape");
    }
    if (v == "axis")
        return want(n == 3 && oneOf(w[1], {"Vertical", "Horizontal"}) && isNumber(w[2]),
                    "axis Vertical|Horizontal VALUE");
    if (v == "touch")
        return want(n == 5 && oneOf(w[1], {"began", "moved", "stationary", "ended", "cancelled"}) &&
                        isInt(w[2]) && isNumber(w[3]) && isNumber(w[4]),
                    "touch began|moved|stationary|ended|cancelled ID X Y");
    if (v == "swipe")
        return want((n == 5 || n == 6) && isNumber(w[1]) && isNumber(w[2]) && isNumber(w[3]) &&
                        isNumber(w[4]) && (n == 5 || (isInt(w[5]) && num(w[5]) >= 1)),
                    "swipe X1 Y1 X2 Y2 [FRAMES]");
    if (v == "tilt")
        return want(
            (n == 2 || n == 4) && isNumber(w[1]) && (n == 2 || (isNumber(w[2]) && isNumber(w[3]))),
            "tilt X [Y Z]");
    if (v == "focus" || v == "network")
        return want(n == 2 && oneOf(w[1], {"on", "off"}), "focus|network on|off");
    if (v == "pref")
        return want(n == 4 && oneOf(w[1], {"int", "float"}) &&
                        (w[1] == "int" ? isInt(w[3]) : isNumber(w[3])),
                    "pref int|float KEY VALUE");
    if (v == "call")
        return want(n == 2 || n == 3, "call Type.handler [ARG]");
    if (v == "quit")
        return want(n == 1, "quit");
    if (v == "say")
        return want(n == 2, "say \"TEXT\"");
    if (v == "expect") {
        if (n < 2)
            return "usage: expect scene|active|inactive|text|value|pref|log|timescale …";
        const std::string& e = w[1];
        if (e == "scene")
            return want(n == 3 && isInt(w[2]), "expect scene N");
        if (e == "active" || e == "inactive")
            return want(n == 3, "expect active|inactive REF");
        if (e == "text")
            return want(n == 4, "expect text REF \"TEXT\"");
        if (e == "value")
            return want((n == 4 || n == 5) && (isNumber(w[3]) || oneOf(w[3], {"true", "false"})) &&
                            (n == 4 || isNumber(w[4])),
                        "expect value REF VALUE [TOLERANCE]");
        if (e == "pref")
            return want(n == 4 && isNumber(w[3]), "expect pref KEY VALUE");
        if (e == "log")
            return want(n == 3, "expect log \"TEXT\"");
        if (e == "timescale")
            return want(n == 3 && isNumber(w[2]), "expect timescale VALUE");
        return "unknown expectation '" + e + "'";
    }
    for (const std::string& verb : extra)
        if (verb == v)
            return {};
    return "unknown step '" + v + "'";
}

bool nearlyEqual(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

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
        ++number;
        ScenarioStep step{number, {}};
        std::string why;
        if (!splitWords(line, step.words, why))
            return error = file + ":" + std::to_string(number) + ": " + why, false;
        if (step.words.empty())
            continue;
        why = checkStep(step.words, extra);
        if (!why.empty())
            return error = file + ":" + std::to_string(number) + ": " + why, false;
        out.steps.push_back(std::move(step));
    }
    return true;
}

bool loadScenario(const std::string& file, Scenario& out, std::string& error,
                  const std::vector<std::string>& extra) {
    std::ifstream in(file);
    if (!in)
        return error = file + ": cannot be read", false;
    std::stringstream text;
    text << in.rdbuf();
    return parseScenario(file, text.str(), out, error, extra);
}

bool ScenarioRunner::runSetup(std::string& error) {
    for (; next_ < scenario_.steps.size(); ++next_) {
        const ScenarioStep& s = scenario_.steps[next_];
        if (s.words[0] == "wait" || s.words[0] == "frames")
            return true;
        if (!runStep(s, error))
            return false;
    }
    return true;
}

bool ScenarioRunner::runRest(std::string& error) {
    for (; next_ < scenario_.steps.size(); ++next_) {
        if (program_.engine().hasQuit() && scenario_.steps[next_].words[0] != "expect") {
            error = scenario_.file + ":" + std::to_string(scenario_.steps[next_].line) +
                    ": the game has already quit";
            return false;
        }
        if (!runStep(scenario_.steps[next_], error))
            return false;
    }
    return true;
}

void ScenarioRunner::runFrames(long n) {
    for (long i = 0; i < n && !program_.engine().hasQuit(); ++i) program_.frame();
}

bool ScenarioRunner::runStep(const ScenarioStep& step, std::string& error) {
    const auto& w = step.words;
    const std::string& v = w[0];
    Engine& engine = program_.engine();
    Input& input = program_.input();
    std::string why;
    bool ok = true;
    if (v == "wait") {
        runFrames(std::lround(num(w[1]) * program_.options().fps));
    } else if (v == "frames") {
        runFrames(std::atol(w[1].c_str()));
    } else if (v == "press") {
        input.noteDevice(InputDevice::Pointer);  // a click, as the player would
        ok = pressControl(engine, w[1], why);
    } else if (v == "toggle") {
        ok = setToggle(engine, w[1], w[2] == "on", why);
    } else if (v == "pointer") {
        input.noteDevice(InputDevice::Pointer);
        ok = pointerControl(engine, w[2], w[1] == "down", why);
    } else if (v == "key") {
        Key k{};
        Input::keyFromName(w[2], k);
        input.keyEvent(k, w[1] == "down");
        input.noteDevice(InputDevice::Keyboard);
    } else if (v == "axis") {
        input.setAxis(w[1], static_cast<float>(num(w[2])));
    } else if (v == "touch") {
        static const std::map<std::string, TouchPhase> kPhases = {
            {"began", TouchPhase::Began},
            {"moved", TouchPhase::Moved},
            {"stationary", TouchPhase::Stationary},
            {"ended", TouchPhase::Ended},
            {"cancelled", TouchPhase::Canceled}};
        if (kPhases.at(w[1]) == TouchPhase::Began)
            input.noteDevice(InputDevice::Pointer);
        input.touchEvent(std::atoi(w[2].c_str()), kPhases.at(w[1]),
                         {static_cast<float>(num(w[3])), static_cast<float>(num(w[4]))});
    } else if (v == "swipe") {
        // One finger: down at the start, moving over FRAMES frames, up at the end.
        Vec2 a{num(w[1]), num(w[2])}, b{num(w[3]), num(w[4])};
        long frames = w.size() == 6 ? std::atol(w[5].c_str()) : 5;
        constexpr int kSwipeFinger = 9;
        input.touchEvent(kSwipeFinger, TouchPhase::Began, a);
        runFrames(1);
        for (long i = 1; i <= frames; ++i) {
            input.touchEvent(kSwipeFinger, TouchPhase::Moved,
                             a + (b - a) * (float(i) / float(frames)));
            runFrames(1);
        }
        input.touchEvent(kSwipeFinger, TouchPhase::Ended, b);
        runFrames(1);
    } else if (v == "tilt") {
        input.setAcceleration(
            {num(w[1]), w.size() == 4 ? num(w[2]) : 0.0, w.size() == 4 ? num(w[3]) : -1.0});
    } else if (v == "focus") {
        engine.app().hasFocus = w[1] == "on";
        if (!engine.app().hasFocus)
            input.releaseAll();
    } else if (v == "network") {
        engine.app().networkReachable = w[1] == "on";
    } else if (v == "pref") {
        if (w[1] == "int") {
            program_.prefs().setInt(w[2], std::atoi(w[3].c_str()));
        } else {
            program_.prefs().setFloat(w[2], static_cast<float>(num(w[3])));
        }
    } else if (v == "call") {
        std::size_t dot = w[1].find('.');
        Component* c =
            dot == std::string::npos ? nullptr : findInstance(engine, w[1].substr(0, dot));
        if (!c) {
            ok = false;
            why = "no component of type '" + w[1].substr(0, dot) + "'";
        } else if (!c->callHandler(w[1].substr(dot + 1),
                                   w.size() == 3 ? parseArg(w[2]) : HandlerArg{})) {
            ok = false;
            why = w[1].substr(0, dot) + " has no handler '" + w[1].substr(dot + 1) + "'";
        }
    } else if (v == "quit") {
        engine.quit();
        runFrames(1);
    } else if (v == "say") {
        std::fprintf(stdout, "%s\n", w[1].c_str());
        std::fflush(stdout);
    } else if (v == "expect") {
        return expect(step, error);
    } else {
        ok = program_.commands().at(v)(w, why);
    }
    if (!ok)
        error = scenario_.file + ":" + std::to_string(step.line) + ": " + why;
    return ok;
}

bool ScenarioRunner::expect(const ScenarioStep& step, std::string& error) {
    const auto& w = step.words;
    const std::string& e = w[1];
    Engine& engine = program_.engine();
    std::string expected, found, why;
    bool pass = false;
    auto fail = [&](std::string reason) {
        error = scenario_.file + ":" + std::to_string(step.line) + ": " + reason;
        return false;
    };
    if (e == "scene") {
        pass = engine.activeScene().buildIndex == std::atoi(w[2].c_str());
        expected = "scene " + w[2];
        found = "scene " + std::to_string(engine.activeScene().buildIndex);
    } else if (e == "active" || e == "inactive") {
        ResolvedRef r;
        if (!resolveRef(engine, w[2], r, why))
            return fail(why);
        bool active = refActive(r);
        pass = active == (e == "active");
        expected = w[2] + " " + e;
        found = w[2] + (active ? " active" : " inactive");
    } else if (e == "text") {
        ResolvedRef r;
        if (!resolveRef(engine, w[2], r, why))
            return fail(why);
        std::string text;
        if (!refText(r, text))
            return fail(w[2] + " shows no text");
        pass = text == w[3];
        expected = "\"" + w[3] + "\"";
        found = "\"" + text + "\"";
    } else if (e == "value") {
        ResolvedRef r;
        if (!resolveRef(engine, w[2], r, why))
            return fail(why);
        if (!r.field)
            return fail(w[2] + " is not a field");
        FieldValue v = r.field->get(*r.component);
        expected = w[3];
        if (v.kind == FieldKind::Bool) {
            pass = (w[3] == "true") == v.flag && (w[3] == "true" || w[3] == "false");
            found = v.flag ? "true" : "false";
        } else if (v.kind == FieldKind::Number) {
            double tol = w.size() == 5 ? num(w[4]) : 1e-4;
            pass = isNumber(w[3]) && nearlyEqual(v.number, num(w[3]), tol);
            found = fmt(v.number);
        } else {
            return fail(w[2] + " is not a number or a boolean");
        }
    } else if (e == "pref") {
        PrefMap map = program_.prefs().snapshot();
        double want = num(w[3]);
        expected = w[3];
        if (auto f = map.findFloat(w[2])) {
            pass = nearlyEqual(*f, want, 1e-4);
            found = fmt(*f);
        } else {
            long have = map.findInt(w[2]).value_or(0);
            pass = isInt(w[3]) && have == std::atol(w[3].c_str());
            found = std::to_string(have) + (map.contains(w[2]) ? "" : " (absent)");
        }
        expected = w[2] + " = " + expected;
        found = w[2] + " = " + found;
    } else if (e == "log") {
        pass = program_.logRecord().contains(w[2]);
        expected = "a log line \"" + w[2] + "\"";
        found = "none";
    } else if (e == "timescale") {
        pass = nearlyEqual(engine.timeScale(), num(w[2]), 1e-7);
        expected = "time scale " + w[2];
        found = "time scale " + fmt(engine.timeScale());
    }
    if (pass)
        return true;
    return fail("expected " + expected + ", found " + found);
}

}  // namespace hr
