// Small pieces the level-run components share: activation through a pointer,
// numbers shown in labels, and the top-level object of a collider.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

#include "game/GameKeys.h"
#include "game/GameServices.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Ui.h"

namespace hr::level {

using hr::setActive;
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
