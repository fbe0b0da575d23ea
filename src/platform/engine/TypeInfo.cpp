/*
 * Looks up a type's handlers and fields by exact name, and spells an object's place in the scene
 * as a slash-separated path.
 */
#include "platform/engine/TypeInfo.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace hr {

const HandlerInfo* TypeInfo::findHandler(std::string_view name) const {
    // The first of equal names wins. The result points into the vector, so adding a handler later
    // may invalidate it.
    for (const HandlerInfo& h : handlers_)
        if (h.name == name)
            return &h;
    return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

std::string objectPath(const GameObject* object) {
    if (!object)
        return {};
    std::string path = object->name();
    // Grows from the object upwards: "Hand", "Arm/Hand", "Root/Arm/Hand".
    for (const GameObject* p = object->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

const GameObject* objectOf(const Component* component) {
    return component ? &component->gameObject() : nullptr;
}

}  // namespace hr
