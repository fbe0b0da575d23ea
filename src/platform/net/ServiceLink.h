// Links to the game's online services: a base link from the deployment's
// settings and a fixed path below it.
#pragma once

#include <string>
#include <string_view>

namespace hr {

// Whether text is an http:// or https:// link (the scheme in any case) with a
// host part after it: the only links the HTTP client will fetch.
bool isHttpLink(std::string_view text);

// The base link and the path with exactly one "/" between them, so a base
// written with or without its trailing slash ("…/svc" or "…/svc/") reaches
// the same place. An empty base stays empty: the service is not configured.
std::string serviceUrl(std::string_view base, std::string_view path);

}  // namespace hr
