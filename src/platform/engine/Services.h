// The outside pieces a component may reach, each behind its own interface in
// src/platform/. The engine only carries the pointers; whoever starts the
// engine (the program, a test) owns the pieces and keeps them alive for as
// long as the engine runs. A pointer left null means "not available here".
#pragma once

namespace hr {

class PrefStore;
class Input;
class AudioSystem;
class PhysicsWorld;
class HttpClient;
class Settings;
namespace ads {
class AdSdk;
class VideoAdNetwork;
}  // namespace ads
namespace games {
class GamesService;
}  // namespace games
namespace android {
class JavaBridge;
class LinkOpener;
}  // namespace android
namespace runs {
class RunArchive;
}  // namespace runs

struct Services {
    PrefStore* prefs = nullptr;
    Input* input = nullptr;
    AudioSystem* audio = nullptr;
    PhysicsWorld* physics = nullptr;
    ads::AdSdk* ads = nullptr;
    ads::VideoAdNetwork* videoAds = nullptr;
    games::GamesService* games = nullptr;
    HttpClient* http = nullptr;
    android::JavaBridge* javaBridge = nullptr;
    android::LinkOpener* links = nullptr;
    const Settings* settings = nullptr;
    runs::RunArchive* runs = nullptr;  // recorded runs; null: nothing is recorded
};

}  // namespace hr
