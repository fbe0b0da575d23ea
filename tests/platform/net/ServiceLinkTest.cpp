/*
 * Checks how service addresses are joined from a base and a path, and which links count as HTTP
 * links.
 */
#include "platform/net/ServiceLink.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

TEST(ServiceLink, BaseAndPathMeetAtOneSlashEitherWay) {
    struct Case {
        const char* base;
        const char* path;
        const char* url;
    };
    // The slash may come from the base, the path, both or neither, and the result still has
    // exactly one at the join.
    const Case cases[] = {
        {"https://host/svc", "get_version.php?package=p",
         "https://host/svc/get_version.php?package=p"},
        {"https://host/svc/", "get_version.php?package=p",
         "https://host/svc/get_version.php?package=p"},
        {"https://host", "api/app_get", "https://host/api/app_get"},
        {"https://host/", "/api/app_get", "https://host/api/app_get"},
        {"", "api/app_get", ""},  // not configured stays not configured
    };
    for (const Case& c : cases) EXPECT_EQ(serviceUrl(c.base, c.path), c.url) << c.base;
}

TEST(ServiceLink, OnlyHttpAndHttpsLinksWithAHostPass) {
    for (const char* ok :
         {"http://127.0.0.1:8080/", "https://example.com/svc", "HTTPS://Example.com"})
        EXPECT_TRUE(isHttpLink(ok)) << ok;
    for (const char* bad :
         {"", "example.com/svc", "ftp://example.com/", "file:///etc/passwd", "https:/example.com",
          "https://", "https:///path", "javascript:alert(1)"})
        EXPECT_FALSE(isHttpLink(bad)) << bad;
}

}  // namespace
}  // namespace hr
