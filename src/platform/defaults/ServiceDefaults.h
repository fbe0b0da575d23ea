// Working stand-ins for the outside pieces that every component may take for
// granted: an in-memory preference store, an input with nothing held, a
// listener that only keeps its state, empty settings, a link opener that
// only records and the Java-bridge stand-in. Whoever starts an engine (the
// program, a test fixture, a benchmark) installs them before any scene is
// built, so the game reads these slots of engine().services() without checks.
//
// The engine itself cannot make them: it sits below the modules they come
// from. The ad networks, the games service, the HTTP client and the physics
// world are not here; each is an outside connection or a world of its own
// that a run chooses, and the components that use them say what they do
// without one.
//
// Ownership: the set owns its pieces; the engine only points at them. Keep
// the set alive for as long as the engine runs (declare it after the engine).
#pragma once

#include <memory>

namespace hr {

class Engine;
struct Services;
class MemoryPrefStore;
class Input;
class AudioSystem;
class Settings;
namespace android {
class StandInJavaBridge;
class HeadlessLinkOpener;
}  // namespace android

class ServiceDefaults {
public:
    // Fills the engine's empty slots; pieces already installed stay.
    explicit ServiceDefaults(Engine& engine);
    ~ServiceDefaults();
    ServiceDefaults(const ServiceDefaults&) = delete;
    ServiceDefaults& operator=(const ServiceDefaults&) = delete;

    // Fills the empty slots again, after a caller cleared one.
    void installInto(Services& services);

private:
    std::unique_ptr<MemoryPrefStore> prefs_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<android::StandInJavaBridge> javaBridge_;
    std::unique_ptr<android::HeadlessLinkOpener> links_;
};

}  // namespace hr
