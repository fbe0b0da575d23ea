#include "services/brivex/NativeAd.h"

#include "platform/android/LinkOpener.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LogSafe.h"
#include "platform/net/ServiceLink.h"
#include "platform/ui/Ui.h"
#include "services/brivex/App.h"

namespace Brivex {

namespace {

constexpr float kRetrySeconds = 3.0f;  // real time
constexpr const char* kFetchPath = "api/app_get";
constexpr const char* kStatisticsPath = "api/app_statistics";

// The service's answers are logged whole, escaped: the client caps a text
// answer at this size already, so nothing longer ever reaches the log.
std::string loggedBody(const std::string& body) {
    return hr::logSafe(body, hr::kTextBodyLimitBytes);
}

}  // namespace

void NativeAd::describe(hr::TypeBuilder<NativeAd>& t) {
    t.field("publisherID", &NativeAd::publisherID)
        .field("mediaURL", &NativeAd::mediaURL)
        .field("clickURL", &NativeAd::clickURL)
        .field("proCode", &NativeAd::proCode)
        .field("icon", &NativeAd::icon);
    t.handler("destroy", &NativeAd::destroy).handler("OnPointerClick", &NativeAd::OnPointerClick);
}

void NativeAd::awake() {
    icon = ownImage();
    if (publisherID.empty())
        publisherID = setting(SettingKeys::publisherId);
}

void NativeAd::onEnable() {
    icon = ownImage();
    startCoroutine(FetechAd());
}

// Enabling again starts over from the fetch; a run left going would load and
// count a second impression for the same showing.
void NativeAd::onDisable() {
    stopAllCoroutines();
}

void NativeAd::destroy() {
    setIconEnabled(false);
}

void NativeAd::OnPointerClick() {
    if (!iconEnabled() || !isActiveAndEnabled())
        return;
    startCoroutine(ReportClick());
    openClickUrl();
}

hr::Routine NativeAd::FetechAd() {
    for (;;) {
        setIconEnabled(false);
        if (!ready())
            co_return;
        std::shared_ptr<hr::HttpRequest> request = http()->get(fetchRequest());
        co_await hr::untilDone(request);
        if (!request->succeeded()) {
            logError("ERROR: " + hr::logSafe(request->error()));
            request.reset();
            co_await hr::WaitForSecondsRealtime{kRetrySeconds};
            continue;
        }
        logError(loggedBody(request->body()));
        const std::optional<App> app = App::fromJson(request->body());
        if (!app || !app->served())
            co_return;
        mediaURL = app->pictureLink(mediaURL);
        clickURL = app->click_url;
        proCode = app->pro_code;
        startCoroutine(LoadAd());
        co_return;
    }
}

hr::Routine NativeAd::LoadAd() {
    for (;;) {
        logError("url: " + hr::logSafe(mediaURL));
        std::shared_ptr<hr::ImageRequest> download = http()->getImage(hr::pictureOptions(mediaURL));
        co_await hr::untilDone(download);
        // A picture that does not decode (or claims an absurd size) counts as
        // a failed download: nothing unchecked is ever shown.
        if (!download->succeeded()) {
            logError("ERROR: " + hr::logSafe(download->error()));
            download.reset();
            co_await hr::WaitForSecondsRealtime{kRetrySeconds};
            continue;
        }
        show(download->image());
        download.reset();

        std::shared_ptr<hr::HttpRequest> impression = http()->get(statisticsRequest("impression"));
        co_await hr::untilDone(impression);
        if (impression->succeeded()) {
            logError(loggedBody(impression->body()));
        } else {
            logError("ERROR: " + hr::logSafe(impression->error()));
        }
        co_return;
    }
}

hr::Routine NativeAd::ReportClick() {
    if (!ready())
        co_return;
    std::shared_ptr<hr::HttpRequest> click = http()->get(statisticsRequest("click"));
    co_await hr::untilDone(click);
    // An error status still carries the service's answer, which says why.
    if (click->networkFailed()) {
        logError("ERROR: " + hr::logSafe(click->error()));
    } else {
        logError(loggedBody(click->body()));
    }
}

// A widget with no service to ask says so once and stays invisible.
bool NativeAd::ready() {
    const bool configured = !setting(SettingKeys::baseUrl).empty();
    if (configured && http())
        return true;
    if (!idleLogged_) {
        idleLogged_ = true;
        engine().log().info(configured
                                ? "House ads not available (no HTTP client)"
                                : "House ads not configured (no services.house_ads_base_url)");
    }
    return false;
}

hr::HttpClient* NativeAd::http() const {
    return engine().services().http;
}

std::string NativeAd::setting(const char* key) const {
    return engine().services().settings->getString(key);
}

// The deployment may fix the id; otherwise the installation's own.
std::string NativeAd::deviceId() const {
    std::string fixed = setting(SettingKeys::deviceId);
    return fixed.empty() ? engine().app().deviceId : fixed;
}

hr::HttpRequestOptions NativeAd::fetchRequest() const {
    return {.url = hr::serviceUrl(setting(SettingKeys::baseUrl), kFetchPath),
            .headers = {{"publisherID", publisherID},
                        {"deviceId", deviceId()},
                        {"creative", "native"},
                        {"placementID", placementValue(placementID)},
                        {"appPackage", engine().app().packageId}}};
}

// The promotion code comes from the service; the HTTP client refuses a header
// value with a line break, so it cannot add headers of its own.
hr::HttpRequestOptions NativeAd::statisticsRequest(const char* action) const {
    return {.url = hr::serviceUrl(setting(SettingKeys::baseUrl), kStatisticsPath),
            .headers = {{"publisherID", publisherID},
                        {"deviceId", deviceId()},
                        {"action", action},
                        {"proCode", proCode},
                        {"appPackage", engine().app().packageId}}};
}

void NativeAd::show(const hr::RgbaImage& image) {
    auto sprite = std::make_unique<hr::DownloadedSprite>();
    sprite->rect = {0.0f, 0.0f, static_cast<float>(image.width), static_cast<float>(image.height)};
    sprite->texture = std::make_shared<const hr::RgbaImage>(image);
    picture_ = std::move(sprite);
    setIconEnabled(true);
    if (hr::Image* target = icon.get()) {
        target->sprite = "house_ad/" + placementValue(placementID);
        target->picture = std::make_shared<const hr::Picture>(
            hr::Picture{image.width, image.height, image.pixels});
    }
}

// The link comes from the network: only what the opener's rules allow goes
// to the system, whatever the opener behind the interface would do.
void NativeAd::openClickUrl() {
    const hr::android::LinkCheck check = hr::android::checkLink(clickURL);
    if (!check.allowed) {
        logError("Ad link refused (" + check.reason + "): " + hr::logSafe(clickURL));
        return;
    }
    engine().services().links->open(clickURL);
}

hr::Ref<hr::Image> NativeAd::ownImage() {
    hr::Image* image = getComponent<hr::Image>();
    return image ? image->ref<hr::Image>() : hr::Ref<hr::Image>();
}

// A hidden widget lets its picture go, so the next ad never shows the last
// one's pixels and the renderer can free the texture.
void NativeAd::setIconEnabled(bool enabled) {
    hr::Image* target = icon.get();
    if (!target)
        return;
    target->setEnabled(enabled);
    if (!enabled)
        target->picture.reset();
}

bool NativeAd::iconEnabled() const {
    const hr::Image* target = icon.get();
    return target && target->enabled();
}

void NativeAd::logError(const std::string& text) const {
    engine().log().error(text);
}

}  // namespace Brivex
