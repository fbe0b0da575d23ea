/*
 * Passes a link on to the browser and logs an error when the browser does not open it.
 */
#include "platform/web/WebLinkOpener.h"

#include "platform/web/BrowserPage.h"

namespace hr::android {

bool WebLinkOpener::launch(const std::string& url) {
    if (browserOpenLink(url))
        return true;
    log().error("Link opener: the browser did not open the link");
    return false;
}

}  // namespace hr::android
