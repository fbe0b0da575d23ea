/*
 * Answers one question about the running game with a JSON object. The fixed forms for the scene
 * and saved values are tested first, and other text goes through resolveRef, whose failure becomes
 * an answer with its reason. Each branch ends in dumped, so the reply is valid UTF-8.
 */
#include "app/PageProbe.h"

#include <nlohmann/json.hpp>

#include "app/Inspect.h"
#include "app/Program.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Ui.h"

namespace hr {

namespace {

// Texts from the game may hold any bytes; the page gets valid UTF-8.
std::string dumped(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string probePage(Program& program, std::string_view what) {
    nlohmann::json out = nlohmann::json::object();
    if (what == "scene") {
        out["scene"] = program.engine().activeScene().buildIndex;
        return dumped(out);
    }
    if (what.substr(0, 5) == "pref:") {
        const std::string key(what.substr(5));
        const PrefMap map = program.prefs().snapshot();
        // A key holding a float is answered as one; otherwise it is read as an int.
        if (auto f = map.findFloat(key))
            out["pref"] = *f;
        else
            out["pref"] = map.findInt(key).value_or(0);
        return dumped(out);
    }
    ResolvedRef ref;
    std::string error;
    if (!resolveRef(program.engine(), what, ref, error)) {
        out["found"] = false;
        out["error"] = error;
        return dumped(out);
    }
    out["found"] = true;
    out["active"] = refActive(ref);
    if (std::string text; refText(ref, text))
        out["text"] = text;
    // String fields are left out here because refText has already put them under "text".
    if (ref.field) {
        const FieldValue v = ref.field->get(*ref.component);
        if (v.kind == FieldKind::Number)
            out["value"] = v.number;
        else if (v.kind == FieldKind::Bool)
            out["value"] = v.flag;
        else if (v.kind == FieldKind::Vector)
            out["value"] = v.vector;
    }
    if (ref.object) {
        // For a field, this is the object of the component that owns it, while "active" and "text"
        // follow a reference to its target.
        const Vec3 p = ref.object->position();
        out["position"] = {p.x, p.y, p.z};
        if (const auto* rect = ref.object->getComponent<UiRect>()) {
            const Vec4 r = rect->screenRect();
            out["rect"] = {r.x, r.y, r.z, r.w};
        }
    }
    return dumped(out);
}

}  // namespace hr
