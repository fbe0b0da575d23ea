#include "app/Program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/SettingsFile.h"
#include "platform/ads/AdCommands.h"
#include "platform/engine/TextLines.h"
#include "platform/games/GamesCommands.h"
#include "platform/net/ServiceLink.h"
#include "platform/prefs/FilePrefStore.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "scenes/Scenes.h"
#include "services/VersionManager.h"
#include "services/brivex/NativeAd.h"

// The system's link opener: a new browser tab on the web, xdg-open elsewhere.
#if defined(__EMSCRIPTEN__)
#include "platform/web/WebLinkOpener.h"
using SystemLinkOpener = hr::android::WebLinkOpener;
#else
#include "platform/desktop/DesktopLinkOpener.h"
using SystemLinkOpener = hr::DesktopLinkOpener;
#endif

namespace hr {

namespace {

// The machine's id, salted with the game's name and hashed (FNV-1a, 64 bits),
// so the id sent out is stable for this installation and names nothing else.
std::string installationId(const std::filesystem::path& dataDir) {
    std::string seed = dataDir.string();
    if (std::FILE* f = std::fopen("/etc/machine-id", "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, f))
            seed = buf;
        std::fclose(f);
    }
    std::uint64_t h = 14695981039346656037ull;
    for (char c : "horse-ride:" + seed) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

constexpr const char* kLockFile = "horse-ride.lock";
constexpr const char* kLogFile = "horse-ride.log";
constexpr double kSaveNoticeSeconds = 6.0;

}  // namespace

Program::Program(Options options) : options_(std::move(options)) {
    physics_ = std::make_unique<PhysicsWorld>();
    engine_ = std::make_unique<Engine>(options_.seed);
    engine_->setPhysics(physics_.get());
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
    fileSink_.reset();
    if (dataDirLock_ >= 0)
        ::close(dataDirLock_);
}

Program::ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}

// Two games on one folder would each overwrite the other's progress and clear
// the other's temporary files. The lock is the kernel's: it goes with the
// process however that ends, so a crash never leaves the folder locked.
bool Program::lockDataDir(std::string& error) {
    const std::filesystem::path lockFile = dataDir_ / kLockFile;
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A read-only folder still lets the game run on what it can read.
        engine_->log().error("Data folder: cannot create " + lockFile.string() + ": " +
                             std::strerror(errno) + "; running without the lock");
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            error = "the data folder " + dataDir_.string() +
                    " is in use by another horse-ride; close that one first, or give this one "
                    "another --data-dir";
            return false;
        }
        engine_->log().error("Data folder: cannot lock " + lockFile.string() + ": " +
                             std::strerror(err) + "; running without the lock");
        return true;
    }
    dataDirLock_ = fd;
    return true;
}

void Program::openLogFile() {
    std::string why;
    fileSink_ = FileLogSink::open(dataDir_ / kLogFile, {}, why);
    if (!fileSink_) {
        engine_->log().error("Log: " + why);
        return;
    }
    engine_->log().addSink(fileSink_.get());
    fileSink_->flushOnCrash();
}

std::filesystem::path Program::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "horse-ride";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/horse-ride";
    return std::filesystem::current_path() / ".horse-ride";
}

namespace {

// A base link the HTTP client would refuse would fail every request, and a
// service that fails is retried every few seconds for as long as the game
// runs: better to say so at once, naming the setting.
bool checkServiceLinks(const Settings& settings, std::string& error) {
    for (const char* key :
         {VersionManager::SettingKeys::baseUrl, Brivex::NativeAd::SettingKeys::baseUrl}) {
        const std::string& link = settings.getString(key);
        if (!link.empty() && !isHttpLink(link)) {
            error = std::string("setting '") + key +
                    "' must be an http:// or https:// link, not '" + escapeText(link, 80) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

bool Program::init(std::string& error, bool openProgress) {
    if (!options_.settingsFile.empty() &&
        !loadSettingsFile(options_.settingsFile, settings_, error))
        return false;
    if (!checkServiceLinks(settings_, error))
        return false;

    // A run that keeps its progress in memory (a replay does too) leaves the
    // player's folder alone altogether, its lock and log included: its log and
    // leaderboard go to a scratch folder of its own.
    if (options_.dataDir.empty() && (options_.memoryPrefs || !options_.replay.empty())) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "horse-ride-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a scratch data folder";
            return false;
        }
        dataDir_ = pattern;
        scratch_.path = dataDir_;
    } else {
        dataDir_ =
            options_.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options_.dataDir);
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir_.string() + ": " + ec.message();
        return false;
    }
    // Before anything in the folder is touched, the log included.
    if (!lockDataDir(error))
        return false;
    openLogFile();

    AppInfo& app = engine_->app();
    app.versionName = settings_.getString("app.version_name");
    app.packageId = settings_.getString("app.package_id");
    app.isMobile = options_.mobile;
    app.deviceId = installationId(dataDir_);
    app.seed = options_.seed;
    app.screenWidth = options_.width;
    app.screenHeight = options_.height;
    if (!options_.autoplay.empty() && !settings_.set("debug.autoplay", options_.autoplay, error))
        return false;
    if (!makeStandIns(error))
        return false;
    // A replay records nothing: it must leave the player's runs as they are.
    if (options_.replay.empty())
        runs_ = std::make_unique<runs::RunArchive>(dataDir_ / runs::RunArchive::kFolder,
                                                   app.versionName, &engine_->log());
    wireServices();
    registerScenes(*engine_);
    return !openProgress || openSavedProgress(error);
}

// The local ad networks and games service, configured from the settings and
// ticked first thing in every frame so their answers reach the game through
// the main-thread queue in the same frame.
bool Program::makeStandIns(std::string& error) {
    ads::AdStandInConfig ac;
    ac.bannerFill = settings_.getBool("standin.ads.banner_fill");
    ac.interstitialFill = settings_.getBool("standin.ads.interstitial_fill");
    ac.rewardedFill = settings_.getBool("standin.ads.rewarded_fill");
    ac.loadLatencySeconds = settings_.getNumber("standin.ads.latency");
    ac.displaySeconds = settings_.getNumber("standin.ads.display_seconds");
    ac.focusRequired = settings_.getBool("standin.ads.focus_required");
    ac.closeByUser = !options_.headless;
    if (!settings_.getBool("standin.ads.video_ready"))
        ac.readyPlacements.clear();
    const std::string& result = settings_.getString("standin.ads.video_result");
    if (result == "Finished") {
        ac.videoResult = ads::ShowResult::Finished;
    } else if (result == "Skipped") {
        ac.videoResult = ads::ShowResult::Skipped;
    } else if (result == "Failed") {
        ac.videoResult = ads::ShowResult::Failed;
    } else {
        error = "setting 'standin.ads.video_result' must be Finished, Skipped or Failed, not '" +
                result + "'";
        return false;
    }
    Engine& e = *engine_;
    ads_ = std::make_unique<ads::AdStandIn>(e.mainThread(), ac, [&e] { return e.app().hasFocus; });

    games::GamesStandInConfig gc;
    const std::string& signin = settings_.getString("standin.games.signin");
    if (signin == "ok") {
        gc.signInOutcome = games::SignInOutcome::Success;
    } else if (signin == "fail") {
        gc.signInOutcome = games::SignInOutcome::Failure;
    } else if (signin == "cancel") {
        gc.signInOutcome = games::SignInOutcome::Cancelled;
    } else {
        error = "setting 'standin.games.signin' must be ok, fail or cancel, not '" + signin + "'";
        return false;
    }
    gc.latencySeconds = settings_.getNumber("standin.games.latency");
    games_ = std::make_unique<games::GamesStandIn>(
        e.mainThread(), e.log(), dataDir_ / "leaderboard.json",
        [&e] { return e.app().networkReachable; }, gc);
    bridge_ = std::make_unique<android::StandInJavaBridge>(e.log());
    bridge_->setActivityObserver([this](const android::StartedActivity& a) {
        if (a.chooserTitle)
            pendingShare_ = a;
    });
    // Headless runs record links; only a player's window (or tab) opens them for real.
    if (options_.headless) {
        links_ = std::make_unique<android::HeadlessLinkOpener>(e.log());
    } else {
        links_ = std::make_unique<SystemLinkOpener>(e.log());
    }
    http_ = std::make_unique<HttpClient>();
    e.addPump([this](double now) {
        updateSaveNotice(now);
        http_->poll();
        ads_->tick(now);
        games_->tick(now);
        if (auto* system = dynamic_cast<SystemLinkOpener*>(links_.get()))
            system->reapFinished();
        // Without a background writer (the web build) the store saves from here.
        if (auto* file = dynamic_cast<FilePrefStore*>(prefs_.get()); file && file->writer())
            file->writer()->pump();
    });
    addCommand("ads", [this](const std::vector<std::string>& w, std::string& why) {
        return ads::applyAdsCommand(*ads_, w, why);
    });
    addCommand("games", [this](const std::vector<std::string>& w, std::string& why) {
        return games::applyGamesCommand(*games_, w, why);
    });
    return true;
}

void Program::wireServices() {
    Services& s = engine_->services();
    s.input = &input_;
    s.physics = physics_.get();
    s.audio = &audio_;
    s.settings = &settings_;
    s.ads = &ads_->adSdk();
    s.videoAds = &ads_->videoNetwork();
    s.games = games_.get();
    s.javaBridge = bridge_.get();
    s.links = links_.get();
    s.http = http_.get();
    s.runs = runs_.get();
}

bool Program::openSavedProgress(std::string& error, bool inMemory) {
    if (prefs_)
        return true;
    if (inMemory || options_.memoryPrefs) {
        prefs_ = std::make_unique<MemoryPrefStore>();
    } else {
        auto file = std::make_unique<FilePrefStore>(dataDir_ / "prefs.json", &engine_->log());
        if (!file->openError().empty()) {
            error = "cannot read the saved progress (" + file->openError() +
                    "); nothing was changed: make the file readable, or move it away to start "
                    "afresh";
            return false;
        }
        prefs_ = std::move(file);
    }
    engine_->services().prefs = prefs_.get();
    return true;
}

// Polled once a frame: the writer counts its runs of failures and its
// recoveries, so none is missed between two frames. Once a run is enough to
// tell the player; more would only nag.
void Program::updateSaveNotice(double realNow) {
    const auto* file = dynamic_cast<const FilePrefStore*>(prefs_.get());
    const BackgroundWriter* writer = file ? file->writer() : nullptr;
    if (writer) {
        const std::uint64_t failures = writer->failureRuns();
        const std::uint64_t recoveries = writer->recoveries();
        if (saveFailuresNoticed_ == 0 && failures > 0) {
            saveNotice_ = "Your progress could not be saved. The game keeps trying.";
            saveNoticeUntil_ = realNow + kSaveNoticeSeconds;
            saveFailuresNoticed_ = failures;
            saveRecoveriesNoticed_ = recoveries;
        } else if (saveFailuresNoticed_ > 0 && !saveRecoveryNoticed_ &&
                   recoveries > saveRecoveriesNoticed_ && !writer->failing()) {
            saveNotice_ = "Your progress is saved again.";
            saveNoticeUntil_ = realNow + kSaveNoticeSeconds;
            saveRecoveryNoticed_ = true;
        }
    }
    if (!saveNotice_.empty() && realNow >= saveNoticeUntil_)
        saveNotice_.clear();
}

bool Program::startFirstScene(std::string& error) {
    if (!openSavedProgress(error))
        return false;
    if (!engine_->loadSceneNow(options_.scene)) {
        error = "there is no scene " + std::to_string(options_.scene);
        return false;
    }
    return true;
}

void Program::frame() {
    float dt = static_cast<float>(frameSeconds());
    auto began = std::chrono::steady_clock::now();
    input_.beginFrame(dt);
    engine_->tick(dt);
    if (afterFrame_)
        afterFrame_(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

void Program::shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    engine_->quitNow();
    // The run that just ended is queued; the archive writes it before it goes.
    engine_->services().runs = nullptr;
    runs_.reset();
    if (auto* file = dynamic_cast<FilePrefStore*>(prefs_.get()))
        progressSaved_ = file->close();
    if (fileSink_)
        fileSink_->flush();
}

}  // namespace hr
