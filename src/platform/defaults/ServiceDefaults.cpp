/*
 * Creates one default piece for each service it covers and points the engine's empty service slots
 * at them. The constructor makes all the pieces first and then runs installInto, which leaves a
 * slot that is already set alone and so can be run again.
 */
#include "platform/defaults/ServiceDefaults.h"

#include "platform/android/LinkOpener.h"
#include "platform/android/StandInJavaBridge.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPrefStore.h"

namespace hr {

ServiceDefaults::ServiceDefaults(Engine& engine)
    : prefs_(std::make_unique<MemoryPrefStore>()),
      input_(std::make_unique<Input>()),
      audio_(std::make_unique<AudioSystem>()),
      settings_(std::make_unique<Settings>()),
      javaBridge_(std::make_unique<android::StandInJavaBridge>(engine.log())),
      links_(std::make_unique<android::HeadlessLinkOpener>(engine.log())) {
    installInto(engine.services());
}

// Defined here, where the piece types are complete: the header only declares them, and unique_ptr
// needs the full type to delete one.
ServiceDefaults::~ServiceDefaults() = default;

void ServiceDefaults::installInto(Services& s) {
    auto fill = [](auto*& slot, auto* piece) {
        if (!slot)
            slot = piece;
    };
    fill(s.prefs, prefs_.get());
    fill(s.input, input_.get());
    fill(s.audio, audio_.get());
    fill(s.settings, static_cast<const Settings*>(settings_.get()));
    fill(s.javaBridge, static_cast<android::JavaBridge*>(javaBridge_.get()));
    fill(s.links, static_cast<android::LinkOpener*>(links_.get()));
}

}  // namespace hr
