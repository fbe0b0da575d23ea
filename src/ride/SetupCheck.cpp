/*
 * Turns a list of required field names into one readable error line. checkRequired gathers the
 * unset fields through missingFields, adds the caller's own findings and logs only when the
 * combined list is not empty.
 */
#include "ride/SetupCheck.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ride {

void appendMissing(std::string& list, std::string_view name) {
    if (!list.empty())
        list += ", ";
    list += name;
}

namespace {
bool isSet(const hr::FieldInfo& f, const hr::Component& c) {
    // A field that cannot report its targets cannot be shown to be set, so it counts as missing.
    if (!f.targets)
        return false;
    const auto targets = f.targets(c);
    if (targets.empty())
        return false;
    for (const hr::GameObject* t : targets)
        if (!t || t->isDestroyed())
            return false;
    return true;
}
}  // namespace

std::string missingFields(const hr::Component& c, std::initializer_list<std::string_view> fields) {
    std::string missing;
    for (std::string_view name : fields) {
        const hr::FieldInfo* f = c.type().findField(name);
        if (!f || !isSet(*f, c))
            appendMissing(missing, name);
    }
    return missing;
}

bool checkRequired(const hr::Component& c, std::initializer_list<std::string_view> fields,
                   std::string extra) {
    std::string missing = missingFields(c, fields);
    // extra may already hold several names; it uses the same separator, so "TiltButtons" and "a
    // main camera" read as "TiltButtons, a main camera".
    if (!extra.empty())
        appendMissing(missing, extra);
    if (missing.empty())
        return true;
    c.engine().log().error("Set-up fault: " + c.type().name() + " on '" +
                           hr::objectPath(&c.gameObject()) + "' lacks " + missing);
    return false;
}

}  // namespace ride
