#include "app/Program.h"

#include <cstdlib>

#include "app/SettingsFile.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "scenes/Scenes.h"

namespace hr {

Program::Program(Options options) : options_(std::move(options)) {
    engine_ = std::make_unique<Engine>(options_.seed);
    engine_->log().addSink(&record_);
    stderrSink_ = std::make_unique<StreamSink>(stderr);
    engine_->log().addSink(stderrSink_.get());
    defineDefaultSettings(settings_);
}

Program::~Program() {
    shutdown();
    engine_->log().removeSink(stderrSink_.get());
    if (fileSink_)
        engine_->log().removeSink(fileSink_.get());
    engine_->log().removeSink(&record_);
}

std::filesystem::path Program::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "horse-ride";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/horse-ride";
    return std::filesystem::current_path() / ".horse-ride";
}

bool Program::init(std::string& error) {
    if (!options_.settingsFile.empty() &&
        !loadSettingsFile(options_.settingsFile, settings_, error))
        return false;

    dataDir_ =
        options_.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options_.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir_.string() + ": " + ec.message();
        return false;
    }
    if (std::FILE* f = std::fopen((dataDir_ / "horse-ride.log").c_str(), "w")) {
        fileSink_ = std::make_unique<StreamSink>(f, true);
        engine_->log().addSink(fileSink_.get());
    }
    if (options_.memoryPrefs) {
        prefs_ = std::make_unique<MemoryPrefStore>();
    } else {
        prefs_ = std::make_unique<FilePrefStore>(dataDir_ / "prefs.json", &engine_->log());
    }

    AppInfo& app = engine_->app();
    app.versionName = settings_.getString("app.version_name");
    app.packageId = settings_.getString("app.package_id");
    app.isMobile = options_.mobile;
    app.screenWidth = options_.width;
    app.screenHeight = options_.height;
    wireServices();
    registerScenes(*engine_);
    return true;
}

void Program::wireServices() {
    Services& s = engine_->services();
    s.prefs = prefs_.get();
    s.input = &input_;
    s.audio = &audio_;
    s.settings = &settings_;
}

bool Program::startFirstScene(std::string& error) {
    if (!engine_->loadSceneNow(options_.scene)) {
        error = "there is no scene " + std::to_string(options_.scene);
        return false;
    }
    return true;
}

void Program::frame() {
    float dt = static_cast<float>(frameSeconds());
    input_.beginFrame(dt);
    engine_->tick(dt);
}

void Program::shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    engine_->quitNow();
    for (auto it = teardown_.rbegin(); it != teardown_.rend(); ++it) (*it)();
    if (auto* file = dynamic_cast<FilePrefStore*>(prefs_.get()))
        file->close();
}

}  // namespace hr
