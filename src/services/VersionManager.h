// Asks the version service once which version of the game is current and
// keeps the answer for the rest of the process; CheckForUpdate reads it.
//
// The manager survives scene loads. Until the service has answered it retries
// every 3 seconds of real time, so a check in the pause screen's slowed time
// still sees an answer arrive. With no service base link set it says so once
// and stays idle rather than retrying against nothing.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "services/VersionNumber.h"

namespace hr {
class Engine;
class HttpClient;
}  // namespace hr

class VersionManager : public hr::Component {
    HR_COMPONENT(VersionManager)
public:
    static void describe(hr::TypeBuilder<VersionManager>& t);

    struct SettingKeys {
        // Base link of the version service, ending in "/"; empty leaves the check idle.
        static constexpr const char* baseUrl = "services.version_base_url";
    };

    // The registered manager; the last one to start wins.
    static inline hr::Ref<VersionManager> _instance;

    // The registered manager, or a new one on its own surviving object
    // "VersionManager" when there is none.
    static VersionManager& Instance(hr::Engine& engine);

    std::string installedVersionString;
    std::string onlineVersionString;  // the service's answer as it came
    hr::VersionNumber installedVersion;
    hr::VersionNumber onlineVersion;  // no parts (reads as 0) until fetched
    bool parsingFailed = false;       // never cleared
    bool onlineVersionFetched = false;

    bool HasReliableInfo() const { return !parsingFailed && onlineVersionFetched; }
    bool UpdateAvailable() const { return installedVersion < onlineVersion; }

    void start() override;

private:
    hr::Routine startUp();
    hr::VersionNumber applyVersionRule(const std::string& text);
    std::string requestUrl() const;
    hr::HttpClient* http() const;
};
