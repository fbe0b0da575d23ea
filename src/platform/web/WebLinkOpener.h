// The web build's link opener: a vetted link (the same allow-list as every
// build) opens in a new browser tab, with no access back to the game's page.
#pragma once

#include "platform/android/LinkOpener.h"

namespace hr::android {

class WebLinkOpener final : public CheckedLinkOpener {
public:
    using CheckedLinkOpener::CheckedLinkOpener;
    // A tab needs no reaping; here so the program treats every opener alike.
    void reapFinished() {}

protected:
    bool launch(const std::string& url) override;
};

}  // namespace hr::android
