// Finding things in a running scene by the names the game itself uses: the
// references of scenario steps, `call`, `press`, and the state dump.
//
//   Type.field            on the instance the type's static instance field
//                         names, else its first instance, active ones first
//   PATH:Type.field       on the instance of Type on the object PATH
//   NAME or a/b/c         an object, by name or by path from a root
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace hr {

struct ResolvedRef {
    GameObject* object = nullptr;      // the object itself, or the component's object
    Component* component = nullptr;    // set for Type.field references
    const FieldInfo* field = nullptr;  // set for Type.field references
};

// An instance of the type named, chosen as described above; nullptr if none.
Component* findInstance(Engine& engine, std::string_view typeName);
// False with a reason when nothing matches.
bool resolveRef(Engine& engine, std::string_view ref, ResolvedRef& out, std::string& error);
// The text a reference shows: a string field, the Text of a referenced or
// named object. False when it has none.
bool refText(const ResolvedRef& ref, std::string& text);
// Whether a reference is active: the object active in the hierarchy (and,
// for a component reference, the component enabled).
bool refActive(const ResolvedRef& ref);

// Clicks the active control TARGET: a "Type.field" or "PATH:Type.field" that
// references the control, "Type.handler" (the active control bound to that
// handler), an object name or a path. setToggle takes the same targets.
bool pressControl(Engine& engine, std::string_view target, std::string& error);
bool setToggle(Engine& engine, std::string_view target, bool on, std::string& error);
bool pointerControl(Engine& engine, std::string_view target, bool down, std::string& error);

// "7", "2.5", "true", "text": the argument a handler call gets.
HandlerArg parseArg(const std::string& word);

}  // namespace hr
