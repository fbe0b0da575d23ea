/*
 * Turns a textual reference into a live object, component or field of a running scene, then reads
 * it or works the control behind it. resolveRef does the lookup and fills a ResolvedRef, which
 * refText and refActive read without searching again. pressControl and setToggle try the target
 * first as a field that points at a control, then as a handler binding, and last as an object name
 * or path; pointerControl takes only a name or path. A lookup that fails returns false and leaves
 * its reason in error.
 */
#include "app/Inspect.h"

#include <cstdlib>

#include "platform/ui/Ui.h"

namespace hr {

namespace {

bool splitTypeMember(std::string_view s, std::string_view& type, std::string_view& member) {
    // Splits at the first dot, so "Shop.a.b" gives type "Shop" and member "a.b". Text without a
    // dot, or with nothing on one side of it, is refused and the outputs stay untouched.
    std::size_t dot = s.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= s.size())
        return false;
    type = s.substr(0, dot);
    member = s.substr(dot + 1);
    return true;
}

// Lets a dotted text still be taken as an object name when no component's type is called like the
// part before the dot.
bool typeExists(Engine& engine, std::string_view typeName) {
    for (Component* c : engine.components())
        if (c->type().name() == typeName)
            return true;
    return false;
}

template <class C>
std::vector<C*> activeControls(Engine& engine) {
    std::vector<C*> out;
    for (C* c : engine.findObjectsOfType<C>())
        if (c->isActiveAndEnabled())
            out.push_back(c);
    return out;
}

}  // namespace

// The first live component of the type decides: if its type has a static instance, that one is
// returned even when its object is inactive. Otherwise the first on an active object wins, with
// the first inactive one as the fallback.
Component* findInstance(Engine& engine, std::string_view typeName) {
    Component* firstInactive = nullptr;
    for (Component* c : engine.components()) {
        if (c->type().name() != typeName || c->gameObject().isDestroyed())
            continue;
        if (Component* s = c->type().staticInstance())
            return s;
        if (c->gameObject().activeInHierarchy())
            return c;
        if (!firstInactive)
            firstInactive = c;
    }
    return firstInactive;
}

bool resolveRef(Engine& engine, std::string_view ref, ResolvedRef& out, std::string& error) {
    // Clears what an earlier call left: refText and refActive tell a plain object from a field
    // reference by whether field is null.
    out = {};
    std::size_t colon = ref.find(':');
    std::string_view typeName, fieldName;
    if (colon != std::string_view::npos) {
        // "Menu/Top:Shop.title" means the field title of the Shop component on the object
        // Menu/Top.
        GameObject* o = engine.findAny(ref.substr(0, colon));
        // The comma operator stores the message first and then makes false the returned value.
        if (!o)
            return error = "no object '" + std::string(ref.substr(0, colon)) + "'", false;
        if (!splitTypeMember(ref.substr(colon + 1), typeName, fieldName))
            return error = "expected PATH:Type.field, got '" + std::string(ref) + "'", false;
        out.component = o->getComponent(typeName);
        if (!out.component)
            return error = "object '" + std::string(ref.substr(0, colon)) + "' has no " +
                           std::string(typeName),
                   false;
    } else if (splitTypeMember(ref, typeName, fieldName) && typeExists(engine, typeName)) {
        out.component = findInstance(engine, typeName);
    } else {
        out.object = engine.findAny(ref);
        if (!out.object)
            return error = "no object '" + std::string(ref) + "'", false;
        return true;
    }
    // A field reference also carries its owner's object, so callers can ask for the place of
    // either kind of reference.
    out.object = &out.component->gameObject();
    out.field = out.component->type().findField(fieldName);
    if (!out.field)
        return error = std::string(typeName) + " has no field '" + std::string(fieldName) + "'",
               false;
    return true;
}

bool refText(const ResolvedRef& ref, std::string& text) {
    const GameObject* target = ref.object;
    if (ref.field) {
        FieldValue v = ref.field->get(*ref.component);
        if (v.kind == FieldKind::String)
            return text = v.text, true;
        if (v.kind != FieldKind::Object && v.kind != FieldKind::Component)
            return false;
        // Only the first target of a reference counts; an empty reference has no text.
        auto targets = ref.field->targets(*ref.component);
        target = targets.empty() ? nullptr : targets.front();
    }
    if (!target)
        return false;
    const Text* label = target->getComponent<Text>();
    if (!label)
        return false;
    text = label->text;
    return true;
}

// A reference field is judged by the object it points to, and an empty one is inactive. Other
// fields are judged by their own component, so a number on a disabled component reads as inactive.
bool refActive(const ResolvedRef& ref) {
    if (!ref.field)
        return ref.object && ref.object->activeInHierarchy();
    FieldValue v = ref.field->get(*ref.component);
    if (v.kind == FieldKind::Object || v.kind == FieldKind::Component) {
        auto targets = ref.field->targets(*ref.component);
        const GameObject* t = targets.empty() ? nullptr : targets.front();
        return t && t->activeInHierarchy();
    }
    return ref.component->isActiveAndEnabled();
}

namespace {

enum class FieldTarget { NotAField, Found, Broken };

// For "Type.field" and "PATH:Type.field" naming a field that references an
// object or a component: that object. NotAField when the target names no
// field (it is then a handler binding or an object).
FieldTarget referencedObject(Engine& engine, std::string_view target, GameObject*& out,
                             std::string& error) {
    std::string_view typeName, member;
    // Checked before resolveRef, which would report a plain "Type.handler" as a missing field. A
    // target with a colon skips this check, so its faults end as Broken with a message.
    if (target.find(':') == std::string_view::npos) {
        if (!splitTypeMember(target, typeName, member) || !typeExists(engine, typeName))
            return FieldTarget::NotAField;
        Component* c = findInstance(engine, typeName);
        if (!c || !c->type().findField(member))
            return FieldTarget::NotAField;
    }
    ResolvedRef r;
    if (!resolveRef(engine, target, r, error))
        return FieldTarget::Broken;
    // The field is set here: a target with a colon resolves to a field or fails, and one without
    // has just passed the findField check.
    FieldValue v = r.field->get(*r.component);
    if (v.kind != FieldKind::Object && v.kind != FieldKind::Component) {
        error = std::string(target) + " is not a reference to a control";
        return FieldTarget::Broken;
    }
    auto targets = r.field->targets(*r.component);
    if (targets.empty() || !targets.front()) {
        error = std::string(target) + " references nothing";
        return FieldTarget::Broken;
    }
    // The tools act on the scene the engine owns; the field only hands out a view of it.
    out = const_cast<GameObject*>(targets.front());
    return FieldTarget::Found;
}

// Works the first control found on the object, in the order button, toggle, pointer trigger. A
// toggle is flipped, and a trigger gets its press and release in the same call.
bool pressObject(GameObject* o, std::string_view target, std::string& error) {
    if (!o->activeInHierarchy())
        return error = "'" + std::string(target) + "' is not active", false;
    if (auto* b = o->getComponent<Button>()) {
        if (!b->click())
            return error = "button '" + std::string(target) + "' is not interactable", false;
        return true;
    }
    if (auto* t = o->getComponent<Toggle>())
        return t->setIsOn(!t->isOn), true;
    if (auto* p = o->getComponent<PointerTrigger>()) {
        p->pointerDown();
        p->pointerUp();
        return true;
    }
    return error = "'" + std::string(target) + "' is not a control", false;
}

}  // namespace

bool pressControl(Engine& engine, std::string_view target, std::string& error) {
    GameObject* referenced = nullptr;
    // Broken stops the search, so the message about the faulty reference reaches the caller
    // instead of a later "no object".
    switch (referencedObject(engine, target, referenced, error)) {
        case FieldTarget::Found:
            return pressObject(referenced, target, error);
        case FieldTarget::Broken:
            return false;
        case FieldTarget::NotAField:
            break;
    }
    std::string_view typeName, handler;
    if (splitTypeMember(target, typeName, handler) && typeExists(engine, typeName)) {
        // Buttons are tried before toggles, and only the first interactable match is worked, even
        // if several controls share the handler.
        for (Button* b : activeControls<Button>(engine))
            if (b->interactable && b->bindsTo(typeName, handler))
                return b->click();
        for (Toggle* t : activeControls<Toggle>(engine))
            if (t->interactable && t->bindsTo(typeName, handler))
                return t->setIsOn(!t->isOn), true;
        // Once the type exists, the target is not tried as an object name.
        error = "no active control is bound to " + std::string(target);
        return false;
    }
    GameObject* o = engine.findAny(target);
    if (!o)
        return error = "no object '" + std::string(target) + "'", false;
    return pressObject(o, target, error);
}

bool setToggle(Engine& engine, std::string_view target, bool on, std::string& error) {
    std::string_view typeName, handler;
    Toggle* toggle = nullptr;
    GameObject* referenced = nullptr;
    switch (referencedObject(engine, target, referenced, error)) {
        case FieldTarget::Found:
            toggle = referenced->getComponent<Toggle>();
            break;
        case FieldTarget::Broken:
            return false;
        case FieldTarget::NotAField:
            if (splitTypeMember(target, typeName, handler) && typeExists(engine, typeName)) {
                for (Toggle* t : activeControls<Toggle>(engine))
                    if (t->bindsTo(typeName, handler))
                        toggle = t;
            } else if (GameObject* o = engine.find(target)) {
                toggle = o->getComponent<Toggle>();
            }
            break;
    }
    // One check covers every way of finding the toggle, including an object that has none.
    if (!toggle || !toggle->isActiveAndEnabled())
        return error = "no active toggle '" + std::string(target) + "'", false;
    // Sets the state asked for instead of flipping it, so repeating a step does not undo it.
    toggle->setIsOn(on);
    return true;
}

// Press and release are separate calls, so the caller decides how long the control stays held.
bool pointerControl(Engine& engine, std::string_view target, bool down, std::string& error) {
    GameObject* o = engine.find(target);
    PointerTrigger* p = o ? o->getComponent<PointerTrigger>() : nullptr;
    if (!p)
        return error = "no active held control '" + std::string(target) + "'", false;
    if (down) {
        p->pointerDown();
    } else {
        p->pointerUp();
    }
    return true;
}

// Tries flag, whole number, decimal and then text. For "2.5" strtol stops at the dot, so strtof
// takes it; "7" stays an int, and "7up" stays text because neither parser reaches its end.
HandlerArg parseArg(const std::string& word) {
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    char* end = nullptr;
    long i = std::strtol(word.c_str(), &end, 10);
    if (!word.empty() && *end == '\0')
        return static_cast<int>(i);
    float f = std::strtof(word.c_str(), &end);
    if (!word.empty() && *end == '\0')
        return f;
    return word;
}

}  // namespace hr
