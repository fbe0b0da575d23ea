// The outside pieces as the game's components reach them. The program and
// every test fixture install a working piece in each of these slots before
// any scene is built (src/platform/defaults), so none of them is null here
// and no component carries a fallback of its own.
#pragma once

#include "platform/android/LinkOpener.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"

inline hr::PrefStore& prefsOf(const hr::Component& c) {
    return *c.engine().services().prefs;
}
inline const hr::Settings& settingsOf(const hr::Component& c) {
    return *c.engine().services().settings;
}
inline hr::android::LinkOpener& linksOf(const hr::Component& c) {
    return *c.engine().services().links;
}
inline hr::AudioSystem& audioOf(const hr::Component& c) {
    return *c.engine().services().audio;
}
inline hr::Input& inputOf(const hr::Component& c) {
    return *c.engine().services().input;
}
