// Small pieces the level-run components share: the preference store, null-safe
// activation and text, and the top-level object of a collider.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

#include "game/GameKeys.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Ui.h"

namespace hr::level {

inline PrefStore* prefs(const Component& c) {
    return c.engine().services().prefs;
}

// An absent store reads like an empty one: every key 0.
inline int readInt(const Component& c, std::string_view key) {
    const PrefStore* p = prefs(c);
    return p ? p->getInt(key) : 0;
}
inline void writeInt(const Component& c, std::string_view key, int value) {
    if (PrefStore* p = prefs(c))
        p->setInt(key, value);
}

inline void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get())
        o->setActive(active);
}
inline void setActive(GameObject* object, bool active) {
    if (object)
        object->setActive(active);
}

// The number in decimal, written into the label's own storage so that a label
// refreshed every frame does not allocate.
inline void showNumber(const Ref<Text>& label, long long value) {
    Text* t = label.get();
    if (!t)
        return;
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc{})
        t->text.assign(buffer, end);
}

// Scores and distances show and store their integer part (toward zero).
inline int truncated(float value) {
    return static_cast<int>(std::trunc(value));
}

inline GameObject& topLevel(GameObject& object) {
    GameObject* o = &object;
    while (o->parent()) o = o->parent();
    return *o;
}

}  // namespace hr::level
