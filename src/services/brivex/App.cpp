/*
 * Reads the service's JSON answer into plain strings and picks the picture link from them.
 * fromJson() does not look at msg, so callers must ask served() before using the rest.
 */
#include "services/brivex/App.h"

#include "platform/net/JsonRecord.h"

namespace Brivex {

namespace {

// Shorter than any link the service could mean ("a.b/c" is 5).
constexpr std::size_t kMinimumLinkLength = 6;

}  // namespace

std::optional<App> App::fromJson(std::string_view body) {
    const auto record = hr::readJsonRecord(
        body, {"msg", "creative_video", "creative_img", "click_url", "creative_type", "pro_code"});
    if (!record)
        return std::nullopt;
    App app;
    app.msg = record->get("msg");
    app.creative_video = record->get("creative_video");
    app.creative_img = record->get("creative_img");
    app.click_url = record->get("click_url");
    app.creative_type = record->get("creative_type");
    app.pro_code = record->get("pro_code");
    return app;
}

std::string App::pictureLink(const std::string& current) const {
    // Length is the only test here: "a.b/c" has 5 characters and falls through to the video link,
    // then to the caller's own.
    if (creative_img.size() >= kMinimumLinkLength)
        return creative_img;
    if (creative_video.size() >= kMinimumLinkLength)
        return creative_video;
    return current;
}

}  // namespace Brivex
