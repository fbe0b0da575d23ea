/*
 * Writes a running game out as text in two forms: one JSON document and one indented listing of
 * the active scene. Both walk the engine's objects, then their components, then the fields
 * registered on each component's type, and both turn field values into JSON through fieldJson. The
 * JSON form adds the clock, preferences, log and service snapshots, while the listing adds
 * handlers and control bindings.
 */
#include "app/StateDump.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Program.h"
#include "platform/ui/Ui.h"

namespace hr {

namespace {

// Strings and single references share the text member, and both list kinds share list. A kind that
// no case names gives JSON null.
nlohmann::json fieldJson(const FieldValue& v) {
    switch (v.kind) {
        case FieldKind::Number:
            return v.number;
        case FieldKind::Bool:
            return v.flag;
        case FieldKind::Vector:
            return v.vector;
        case FieldKind::String:
        case FieldKind::Object:
        case FieldKind::Component:
            return v.text;
        case FieldKind::ObjectList:
        case FieldKind::ComponentList:
            return v.list;
    }
    return nullptr;
}

// A binding whose target does not resolve still gets its row, such as "onClick ->
// (missing).DisableAll", so the gap shows in the listing.
void describeBindings(const std::vector<Binding>& list, const char* event, std::ostream& out) {
    for (const Binding& b : list) {
        Component* c = b.target.get();
        out << "      " << event << " -> "
            << (c ? objectPath(&c->gameObject()) + ":" + c->type().name()
                  : std::string("(missing)"))
            << "." << b.handler << "\n";
    }
}

}  // namespace

std::string dumpState(Program& program) {
    Engine& engine = program.engine();
    nlohmann::json j;
    j["scene"] = {{"index", engine.activeScene().buildIndex}, {"name", engine.activeScene().name}};
    j["time"] = engine.time().time;
    j["realtime"] = engine.time().realtimeSinceStartup;
    j["frame"] = engine.time().frameCount;
    j["timescale"] = engine.timeScale();
    nlohmann::json objects = nlohmann::json::array();
    for (GameObject* o : engine.objects()) {
        nlohmann::json jo;
        jo["path"] = objectPath(o);
        jo["active"] = o->activeInHierarchy();
        if (const Text* t = o->getComponent<Text>())
            jo["text"] = t->text;
        // Starts as an empty object because a default json value is null: an object without
        // components would otherwise show null instead of {}.
        nlohmann::json comps = nlohmann::json::object();
        for (const auto& c : o->components()) {
            nlohmann::json fields = nlohmann::json::object();
            for (const FieldInfo& f : c->type().fields()) fields[f.name] = fieldJson(f.get(*c));
            comps[c->type().name()] = fields;
        }
        jo["components"] = comps;
        objects.push_back(jo);
    }
    j["objects"] = objects;
    nlohmann::json prefs = nlohmann::json::object();
    // The visitor is generic, so each preference keeps the type its variant holds and a number is
    // not turned into a string.
    for (const PrefEntry& e : program.prefs().snapshot().sortedEntries())
        std::visit([&](auto v) { prefs[e.key] = v; }, e.value);
    j["prefs"] = prefs;
    nlohmann::json log = nlohmann::json::array();
    for (const LogLine& l : program.logRecord().lines())
        log.push_back({{"level", l.level == LogLevel::Info ? "info" : "error"}, {"text", l.text}});
    j["log"] = log;
    j["saveNotice"] = program.saveNotice();
    nlohmann::json services = nlohmann::json::object();
    // A service the program does not have leaves its key out; with none of them, "services" is
    // still {}.
    if (auto* a = program.adStandIn())
        services["ads"] = a->snapshot();
    if (auto* g = program.gamesStandIn())
        services["games"] = g->snapshot();
    if (auto* b = program.javaBridge())
        services["javaBridge"] = b->snapshot();
    if (auto* l = program.links())
        services["links"] = l->snapshot();
    j["services"] = services;
    // Bytes that are not valid UTF-8 become the replacement character; the library's default
    // handler would throw and lose the whole dump.
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string listScene(Engine& engine) {
    std::ostringstream out;
    out << "scene " << engine.activeScene().buildIndex << " \"" << engine.activeScene().name
        << "\"\n";
    for (GameObject* o : engine.objects()) {
        // Reads the object's own flag, where dumpState reports activeInHierarchy().
        out << objectPath(o) << (o->activeSelf() ? "" : "  (inactive)");
        if (o->tag() != "Untagged")
            out << "  tag=" << o->tag();
        out << "\n";
        for (const auto& c : o->components()) {
            out << "    " << c->type().name() << "\n";
            for (const FieldInfo& f : c->type().fields()) {
                // Dumped below with an indent of -1, which keeps the value on one line: a line
                // break inside a string is written as an escape.
                nlohmann::json v = fieldJson(f.get(*c));
                out << "      ." << f.name << " = "
                    << v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            }
            for (const HandlerInfo& h : c->type().handlers()) out << "      " << h.name << "()\n";
        }
        if (auto* b = o->getComponent<Button>())
            describeBindings(b->onClick, "onClick", out);
        if (auto* t = o->getComponent<Toggle>())
            describeBindings(t->onValueChanged, "onValueChanged", out);
        if (auto* p = o->getComponent<PointerTrigger>()) {
            describeBindings(p->onPointerDown, "onPointerDown", out);
            describeBindings(p->onPointerUp, "onPointerUp", out);
        }
    }
    return out.str();
}

}  // namespace hr
