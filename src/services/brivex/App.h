// The house-ad service's answer to a fetch: one promoted item. Every member is
// text, read as the server sent it; nothing here is trusted yet (the picture
// link goes through the HTTP client's checks, the click link through the link
// opener's).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brivex {

struct App {
    std::string msg;  // "Success" when an ad is served
    std::string creative_video;
    std::string creative_img;
    std::string click_url;
    std::string creative_type;  // read, not used
    std::string pro_code;

    // No record when the body is not a JSON object. Members that are missing
    // or not strings read as empty.
    static std::optional<App> fromJson(std::string_view body);

    bool served() const { return msg == "Success"; }
    // The picture to show: the image link, else the video link, when it is
    // long enough to be a link at all; else `current`.
    std::string pictureLink(const std::string& current) const;
};

}  // namespace Brivex
