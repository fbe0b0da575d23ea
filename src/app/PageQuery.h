// The web page's address as the game's input: "?standin.ads.latency=0.5&
// scheme=touch" overrides settings of the file shipped with the page, and
// chooses the control scheme. A shared link could carry any address, so only
// the settings that change how the local stand-ins and the debug aids behave
// (and pausing on focus loss) may be changed from it; deployment values
// (service links, ids, store pages) stay as the page's file sets them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Settings.h"

namespace hr {

struct PageQuery {
    std::optional<bool> touchScheme;  // "scheme=touch" or "scheme=keys"; unset: by the device
};

// Applies the query (without its '?') to `settings`, all or nothing: with
// any bad part, settings are left as they were and every problem is in
// `errors`, one line each, fit to show the player.
PageQuery applyPageQuery(std::string_view query, Settings& settings,
                         std::vector<std::string>& errors);

}  // namespace hr
