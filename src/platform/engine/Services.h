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
class AdSdk;
class VideoAds;
class GamesService;
class HttpClient;
class JavaBridge;
class LinkOpener;
class Settings;

struct Services {
    PrefStore* prefs = nullptr;
    Input* input = nullptr;
    AudioSystem* audio = nullptr;
    PhysicsWorld* physics = nullptr;
    AdSdk* ads = nullptr;
    VideoAds* videoAds = nullptr;
    GamesService* games = nullptr;
    HttpClient* http = nullptr;
    JavaBridge* javaBridge = nullptr;
    LinkOpener* links = nullptr;
    const Settings* settings = nullptr;
};

}  // namespace hr
