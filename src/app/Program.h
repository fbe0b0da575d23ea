// One run of the game: the engine, the outside pieces it reaches, the data
// folder and the log, wired together. main() makes one; tests may make
// several. The headless loop lives here too; the desktop loop belongs to the
// desktop backend and drives the same engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/ads/AdStandIn.h"
#include "platform/android/LinkOpener.h"
#include "platform/android/StandInJavaBridge.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/games/GamesStandIn.h"
#include "platform/input/Input.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefStore.h"
#include "platform/runs/RunArchive.h"

namespace hr {

class Program {
public:
    // A scenario verb added by a module ("ads", "games"): gets the words of the
    // line, returns false with a reason when they do not apply.
    using Command = std::function<bool(const std::vector<std::string>& words, std::string& error)>;

    explicit Program(Options options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Reads the settings and makes the outside pieces; false with a message on
    // bad input. Opens the saved progress too, unless the caller will, once it
    // has checked the rest of its input (see openSavedProgress).
    bool init(std::string& error, bool openProgress = true);
    // Opens the saved progress (after the command line and the scenario were
    // found sound, so bad input never touches it); inMemory keeps it off disk.
    // False with a message when the saved progress is there but cannot be
    // read: the game must not start from zero over it.
    bool openSavedProgress(std::string& error, bool inMemory = false);
    // Builds the first scene (--scene, default 0).
    bool startFirstScene(std::string& error);

    // Headless: one frame of 1/fps real seconds. The hook, if set, hears how
    // long the frame took to compute (wall-clock seconds).
    void frame();
    void setAfterFrame(std::function<void(double computeSeconds)> hook) {
        afterFrame_ = std::move(hook);
    }
    double frameSeconds() const { return 1.0 / options_.fps; }
    // Orderly quit: application-quit and destroy callbacks, then the store is saved.
    void shutdown();
    // After shutdown(): whether the last save of the progress worked (true
    // when there was nothing to save or the progress is kept in memory).
    bool progressSaved() const { return progressSaved_; }
    // A short notice for the player about saving ("" when none is up): shown
    // the first time a save fails in a run, and when saving works again.
    const std::string& saveNotice() const { return saveNotice_; }

    Engine& engine() { return *engine_; }
    Input& input() { return input_; }
    PrefStore& prefs() { return *prefs_; }
    Settings& settings() { return settings_; }
    RecordingSink& logRecord() { return record_; }
    ads::AdStandIn* adStandIn() { return ads_.get(); }
    games::GamesStandIn* gamesStandIn() { return games_.get(); }
    android::StandInJavaBridge* javaBridge() { return bridge_.get(); }
    android::CheckedLinkOpener* links() { return links_.get(); }
    runs::RunArchive* runArchive() { return runs_.get(); }
    // The last share chooser the game started, until its dialog is closed.
    const std::optional<android::StartedActivity>& pendingShare() const { return pendingShare_; }
    void clearPendingShare() { pendingShare_.reset(); }
    const Options& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::map<std::string, Command>& commands() const { return commands_; }
    void addCommand(std::string verb, Command command) {
        commands_[std::move(verb)] = std::move(command);
    }

    static std::filesystem::path defaultDataDir();

private:
    void wireServices();
    bool makeStandIns(std::string& error);
    bool lockDataDir(std::string& error);
    void openLogFile();
    void updateSaveNotice(double realNow);

    // A folder made for this run alone, removed when the program goes. The first
    // member, so it goes last: the stand-ins still save into it as they close.
    struct ScratchFolder {
        std::filesystem::path path;  // empty: the player's own folder is in use
        ~ScratchFolder();
    };
    ScratchFolder scratch_;
    Options options_;
    std::filesystem::path dataDir_;
    Settings settings_;
    RecordingSink record_;
    std::unique_ptr<StreamSink> stderrSink_;
    std::unique_ptr<FileLogSink> fileSink_;
    int dataDirLock_ = -1;  // held (flock) for the whole run
    Input input_;
    AudioSystem audio_;
    // Before the engine: its colliders unregister from the world when the engine tears down.
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ads::AdStandIn> ads_;
    std::unique_ptr<games::GamesStandIn> games_;
    std::unique_ptr<android::StandInJavaBridge> bridge_;
    std::unique_ptr<android::CheckedLinkOpener> links_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<runs::RunArchive> runs_;
    std::optional<android::StartedActivity> pendingShare_;
    std::function<void(double)> afterFrame_;
    std::map<std::string, Command> commands_;
    bool shutDown_ = false;
    bool progressSaved_ = true;
    std::string saveNotice_;
    double saveNoticeUntil_ = 0.0;
    std::uint64_t saveFailuresNoticed_ = 0;
    std::uint64_t saveRecoveriesNoticed_ = 0;  // when the failure was noticed
    bool saveRecoveryNoticed_ = false;
};

}  // namespace hr
