// The house-ad widget: an image on one of the game's screens that shows a
// cross-promotion ad from the maker's own service. Each time it is enabled it
// fetches an ad for its placement, downloads the ad's picture, shows it and
// reports an impression; a tap reports a click and opens the ad's link.
//
// Everything the service sends is untrusted. Bodies reach the log only through
// logSafe() (one bounded line), the picture only once the decoder has accepted
// it (size checked before any pixel is allocated), and the click link only if
// the link opener's rules allow it. Fetch and picture failures retry every 3
// seconds of real time while the widget is enabled; statistics never retry.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ImageDecoder.h"
#include "services/brivex/PlacementID.h"

namespace hr {
class HttpClient;
class Image;

// A picture made from downloaded pixels: the whole texture, its pivot and scale.
struct DownloadedSprite {
    Vec4 rect{0.0f};  // x, y, width, height in texture pixels
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 72.0f;
    std::shared_ptr<const RgbaImage> texture;
};
}  // namespace hr

namespace Brivex {

class NativeAd : public hr::Component {
    HR_COMPONENT(NativeAd)
public:
    static void describe(hr::TypeBuilder<NativeAd>& t);

    struct SettingKeys {
        // Base link of the service, ending in "/"; empty leaves every widget idle.
        static constexpr const char* baseUrl = "services.house_ads_base_url";
        // The publisher id, unless the scene gives the widget its own.
        static constexpr const char* publisherId = "services.publisher_id";
        // The device's identifier as the platform reports it.
        static constexpr const char* deviceId = "services.device_id";
    };

    // The placement is known before the widget wakes, so its first fetch asks
    // for the right screen.
    explicit NativeAd(PlacementID placement = PlacementID::Exit) : placementID(placement) {}

    std::string publisherID;
    PlacementID placementID;
    std::string mediaURL;
    std::string clickURL;
    std::string proCode;
    hr::Ref<hr::Image> icon;

    // Hides the ad; taps are ignored until the next picture has loaded.
    void destroy();
    // A tap on the widget.
    void OnPointerClick();

    // The picture shown while the ad is showing; null before the first one.
    const hr::DownloadedSprite* picture() const { return picture_.get(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    hr::Routine FetechAd();
    hr::Routine LoadAd();
    hr::Routine ReportClick();

private:
    bool ready();
    hr::HttpClient* http() const;
    std::string setting(const char* key) const;
    std::string deviceId() const;
    hr::HttpRequestOptions fetchRequest() const;
    hr::HttpRequestOptions statisticsRequest(const char* action) const;
    void show(const hr::RgbaImage& image);
    void openClickUrl();
    hr::Ref<hr::Image> ownImage();
    void setIconEnabled(bool enabled);
    bool iconEnabled() const;
    void logError(const std::string& text) const;

    std::unique_ptr<hr::DownloadedSprite> picture_;
    bool idleLogged_ = false;
};

}  // namespace Brivex
