// The web page's address changes settings for a visit. It may come from a
// shared link, so only the stand-in and debug settings may change, and a bad
// address changes nothing at all.
#include <gtest/gtest.h>

#include "app/PageQuery.h"
#include "app/SettingsFile.h"

namespace hr {
namespace {

// A fresh set for each test or case, since applyPageQuery writes into the Settings it is given and
// a change would otherwise carry over.
Settings defaults() {
    Settings s;
    defineDefaultSettings(s);
    return s;
}

TEST(PageQuery, GoodAddressChangesItsSettingsAndScheme) {
    Settings s = defaults();
    std::vector<std::string> errors;
    // The query also holds an empty part, "&&", which must be passed over without an error, and an
    // escape inside a value: %70 is 'p', so "Skip%70ed" has to arrive as "Skipped".
    PageQuery q = applyPageQuery(
        "standin.ads.latency=0.25&debug.autoplay=crash&standin.ads.rewarded_fill=false&"
        "scheme=touch&&standin.ads.video_result=Skip%70ed",
        s, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(s.getNumber("standin.ads.latency"), 0.25);
    EXPECT_EQ(s.getString("debug.autoplay"), "crash");
    EXPECT_FALSE(s.getBool("standin.ads.rewarded_fill"));
    EXPECT_EQ(s.getString("standin.ads.video_result"), "Skipped");
    EXPECT_EQ(q.touchScheme, true);
    EXPECT_EQ(applyPageQuery("scheme=keys", s, errors).touchScheme, false);
    // With no scheme in the address the optional stays empty, which differs from the false that
    // "scheme=keys" gives.
    EXPECT_FALSE(applyPageQuery("", s, errors).touchScheme.has_value());
}

TEST(PageQuery, AnyBadPartLeavesEverySettingAlone) {
    // Where a row pairs a good latency=0.25 with a bad part, applying parts as they are read would
    // leave 0.25 behind.
    const struct {
        const char* query;
        const char* mentions;
    } cases[] = {
        {"standin.ads.latency=0.25&nonsense", "not name=value"},
        {"standin.ads.latency=0.25&standin.ads.latency=%zz", "not name=value"},
        {"standin.ads.latency=0.25&standin.ads.latency=%4", "not name=value"},
        {"standin.ads.latency=0.25&no.such.key=1", "there is no setting 'no.such.key'"},
        {"standin.ads.latency=0.25&services.version_base_url=http%3A%2F%2Fx", "cannot be changed"},
        {"standin.ads.latency=0.25&app.privacy_link=x", "cannot be changed"},
        {"standin.ads.latency=fast", "no value for 'standin.ads.latency'"},
        {"standin.ads.rewarded_fill=yes", "no value"},
        {"standin.ads.video_result=Maybe", "no value"},
        {"scheme=mouse&standin.ads.latency=0.25", "scheme must be touch or keys"},
    };
    for (const auto& c : cases) {
        Settings s = defaults();
        std::vector<std::string> errors;
        PageQuery q = applyPageQuery(c.query, s, errors);
        // Must stop here when nothing was reported, because errors.front() below needs an element.
        ASSERT_FALSE(errors.empty()) << c.query;
        bool found = false;
        for (const std::string& e : errors)
            found = found || e.find(c.mentions) != std::string::npos;
        EXPECT_TRUE(found) << c.query << ": " << errors.front();
        // 0.5 is the default latency, so this number has to follow any change to that default.
        EXPECT_EQ(s.getNumber("standin.ads.latency"), 0.5) << c.query;
        EXPECT_FALSE(q.touchScheme.has_value()) << c.query;
    }
}

TEST(PageQuery, ShownTextIsPrintableAndShort) {
    Settings s = defaults();
    std::vector<std::string> errors;
    // Decoded, the name is "<script>", a newline and 200 x's, 209 characters in all, so a message
    // under 140 cannot repeat it whole.
    applyPageQuery("%3Cscript%3E%0A" + std::string(200, 'x') + "=1", s, errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    EXPECT_LT(errors[0].size(), 140u);
}

}  // namespace
}  // namespace hr
