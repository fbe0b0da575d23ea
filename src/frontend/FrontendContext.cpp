/*
 * Gives front-end components short access to the engine's services through the component that
 * asks. A missing preference store, settings object or link opener is tolerated: reads give a
 * default, and writes and link requests are dropped.
 */
#include "frontend/FrontendContext.h"

#include "platform/android/LinkOpener.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "platform/prefs/PrefStore.h"

namespace hr::frontend {

// The store is looked up once, here, and the other methods test it before use.
Prefs::Prefs(const Component& owner) : store_(owner.engine().services().prefs) {}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t defaultValue) const {
    return store_ ? store_->getInt(key, defaultValue) : defaultValue;
}

// Can be const because it changes the store, not this wrapper.
void Prefs::setInt(std::string_view key, std::int32_t value) const {
    if (store_)
        store_->setInt(key, value);
}

float Prefs::getFloat(std::string_view key) const {
    return store_ ? store_->getFloat(key) : 0.0f;
}

bool Prefs::hasKey(std::string_view key) const {
    return store_ && store_->hasKey(key);
}

void Prefs::flush() const {
    if (store_)
        store_->flush();
}

// An empty result can also mean that there are no settings at all.
std::string setting(const Component& owner, const char* key) {
    const Settings* settings = owner.engine().services().settings;
    return settings ? settings->getString(key) : std::string();
}

void openLink(const Component& owner, const std::string& url) {
    if (android::LinkOpener* links = owner.engine().services().links)
        links->open(url);
}

// A reference that resolves to no object is ignored.
void setActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get())
        o->setActive(active);
}

// Handed on as it stands, without the null check the other helpers make.
AudioSystem* audioListener(const Component& owner) {
    return owner.engine().services().audio;
}

}  // namespace hr::frontend
