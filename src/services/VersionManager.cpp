/*
 * Runs the version check as a single coroutine. start() launches startUp(), which registers the
 * manager, reads the installed version, requests the online one and leaves both in public fields,
 * where HasReliableInfo() and UpdateAvailable() pick them up. Both texts pass through
 * applyVersionRule(), so they share one parsingFailed flag. Only a failed request loops; a missing
 * link or client, or any request that succeeds, ends the run.
 */
#include "services/VersionManager.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LogSafe.h"
#include "platform/net/ServiceLink.h"

namespace {

constexpr float kRetrySeconds = 3.0f;  // real time
// A body this short cannot be a version name (an empty answer, a stray byte).
constexpr std::size_t kMinimumAnswerBytes = 2;

}  // namespace

void VersionManager::describe(hr::TypeBuilder<VersionManager>& t) {
    t.instance(&VersionManager::_instance);
    t.field("installedVersionString", &VersionManager::installedVersionString)
        .field("onlineVersionString", &VersionManager::onlineVersionString)
        .field("parsingFailed", &VersionManager::parsingFailed)
        .field("onlineVersionFetched", &VersionManager::onlineVersionFetched);
}

VersionManager& VersionManager::Instance(hr::Engine& engine) {
    if (VersionManager* registered = _instance.get())
        return *registered;
    hr::GameObject& object = engine.createObject("VersionManager");
    object.setDontDestroyOnLoad(true);
    auto* manager = object.addComponent<VersionManager>();
    // startUp() registers the manager as well, but only once start() has run. Registering here
    // keeps a second Instance() call made before then from creating another object.
    _instance = manager->ref<VersionManager>();
    return *manager;
}

void VersionManager::start() {
    startCoroutine(startUp());
}

// Each failed attempt starts over from the top, re-registering and re-reading
// the installed version, as a fresh run would.
hr::Routine VersionManager::startUp() {
    hr::Log& log = engine().log();
    for (;;) {
        gameObject().setDontDestroyOnLoad(true);
        _instance = ref<VersionManager>();
        installedVersionString = engine().app().versionName;
        installedVersion = applyVersionRule(installedVersionString);
        log.info("Installed Version: " + hr::logSafe(installedVersion.text()));

        const std::string url = requestUrl();
        hr::HttpClient* client = http();
        if (url.empty() || !client) {
            log.info(url.empty() ? "Version check not configured (no services.version_base_url)"
                                 : "Version check not available (no HTTP client)");
            co_return;
        }
        std::shared_ptr<hr::HttpRequest> request = client->get({.url = url});
        co_await hr::untilDone(request);
        if (!request->succeeded()) {
            log.error("ERROR: " + hr::logSafe(request->error()));
            request.reset();
            co_await hr::WaitForSecondsRealtime{kRetrySeconds};
            continue;
        }
        // Too short an answer still ends the run: "2" alone leaves onlineVersionFetched false with
        // no retry, so HasReliableInfo() stays false, while "2\n" has two bytes and counts.
        if (request->body().size() >= kMinimumAnswerBytes) {
            onlineVersionString = request->body();
            onlineVersion = applyVersionRule(onlineVersionString);
            onlineVersionFetched = true;
        }
        log.info("Online Version: " + hr::logSafe(onlineVersion.text()));
        co_return;
    }
}

hr::VersionNumber VersionManager::applyVersionRule(const std::string& text) {
    hr::VersionNumber::Reading reading = hr::VersionNumber::read(text);
    // The flag is only ever set, so a bad installed version also makes a good online answer
    // unreliable. The parts that could be read are returned all the same: "1.2b" gives 1 and sets
    // the flag.
    if (reading.parsingFailed)
        parsingFailed = true;
    return std::move(reading.number);
}

// The package id goes in unescaped: the service expects it as the platform
// reports it, and the HTTP client refuses a link with control bytes anyway.
std::string VersionManager::requestUrl() const {
    const std::string& base = engine().services().settings->getString(SettingKeys::baseUrl);
    if (base.empty())
        return {};
    return hr::serviceUrl(base, "get_version.php?package=" + engine().app().packageId);
}

hr::HttpClient* VersionManager::http() const {
    return engine().services().http;
}
