/*
 * Builds house-ad widgets in a simulated engine and follows them from the fetched JSON record
 * through the picture download to the impression report and the tap. Most tests use a demo service
 * whose faults can be aimed at one path, while those needing exact bodies point the widget at a
 * scripted service. Answers arrive as time passes, so a test runs the engine before it reads the
 * recorded requests, log lines or opened links. Tests that loop over cases destroy the widget and
 * clear the log after each one, so that neither old requests nor old lines leak into the next
 * count.
 */
#include "services/brivex/NativeAd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScriptedService.h"
#include "service/DemoService.h"
#include "services/ServiceWidgets.h"
#include "services/brivex/App.h"
#include "services/version/OnlineFixture.h"

namespace hr::test {
namespace {

using Brivex::NativeAd;
using Brivex::PlacementID;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// These paths select recorded requests and also aim faults or scripted answers at a single step of
// the widget's work.
constexpr const char* kFetch = "/api/app_get";
constexpr const char* kStatistics = "/api/app_statistics";
constexpr const char* kPicture = "/picture.png";
constexpr const char* kDemoClick = "https://example.invalid/store/horse-ride";

// The CRC-32 that PNG chunks carry, computed bit by bit. It starts from all ones and inverts the
// result, so an empty string gives 0.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // The bytes must be unsigned: a negative char would be sign-extended and disturb the upper 24
    // bits.
    for (unsigned char b : bytes) {
        crc ^= b;
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only in the first case, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
// PNG stores integers with the highest byte first: 100000, or 0x000186A0, becomes the bytes 00 01
// 86 A0. The list of chars keeps zero bytes, so the result is four bytes long whatever the value.
std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// A PNG signature and header chunk claiming `side` x `side` pixels, and nothing else.
std::string pngClaiming(std::uint32_t side) {
    // The explicit length 5 keeps the NUL bytes that would otherwise end the literal early. With
    // two four-byte sides the chunk's data comes to 13 bytes, the length written in front of it.
    const std::string chunk =
        "IHDR" + bigEndian(side) + bigEndian(side) + std::string("\x08\x06\0\0\0", 5);
    // The checksum covers the chunk's type and data but not its length. It has to be right, or the
    // decoder could reject the picture for a bad checksum and the claimed size would go untested.
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(crc32(chunk));
}

// The values are pasted in without escaping, so they must not contain quotes, backslashes or line
// breaks.
std::string adJson(const std::string& img, const std::string& video, const std::string& proCode,
                   const std::string& msg = "Success", const std::string& click = kDemoClick) {
    return R"({"msg":")" + msg + R"(","creative_img":")" + img + R"(","creative_video":")" + video +
           R"(","click_url":")" + click + R"(","creative_type":"image","pro_code":")" + proCode +
           R"("})";
}

// Leaves out the two general HTTP headers and keeps the rest in order, duplicates included, so a
// comparison also catches extra or reordered headers.
HttpHeaders ours(const RecordedRequest& request) {
    HttpHeaders out;
    for (const auto& header : request.headers)
        if (header.first != "Host" && header.first != "Accept")
            out.push_back(header);
    return out;
}

// Adds widget helpers and the scripted service to the online fixture. gtest builds a new fixture
// for each test, so scripted answers never carry over from one test to another.
class NativeAdTest : public OnlineFixture {
protected:
    NativeAd& widget(PlacementID placement = PlacementID::MainMenu) {
        return buildNativeAdWidget(engine, canvas(), placement);
    }
    static bool showing(const NativeAd& ad) { return ad.icon && ad.icon->enabled(); }
    // Goes through the button on the widget's object, the way a player's tap would.
    static bool tap(NativeAd& ad) { return ad.gameObject().getComponent<Button>()->click(); }
    // Stops at the limit without failing, so a test that depends on the ad must still assert that
    // it is showing.
    void untilShowing(const NativeAd& ad, double limitSeconds = 10.0) {
        // Measured on the real-time clock, which a changed time scale does not stretch.
        const double end = engine.time().realtimeSinceStartup + limitSeconds;
        while (!showing(ad) && engine.time().realtimeSinceStartup < end) step();
    }
    // Lines at the error level, where every line of the widget goes.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const LogLine& line : log.lines())
            if (line.level == LogLevel::Error)
                out.push_back(line.text);
        return out;
    }
    // Tests that call this read arriving requests from scripted.seen, and call it before they
    // build a widget.
    void useScripted() { pointAt(scripted.baseUrl()); }

    ScriptedService scripted;
};

TEST_F(NativeAdTest, FetchesShowsReportsAndOpensTheAdOnATap) {
    // Unequal sides, so a swapped width and height would be noticed.
    serve({.pictureWidth = 64, .pictureHeight = 32});
    NativeAd& ad = widget();
    EXPECT_FALSE(showing(ad));
    untilShowing(ad);
    ASSERT_TRUE(showing(ad));

    EXPECT_EQ(ad.mediaURL, service->url("picture.png"));
    EXPECT_EQ(ad.clickURL, kDemoClick);
    EXPECT_EQ(ad.proCode, "DEMO-PRO-1");
    const DownloadedSprite* sprite = ad.picture();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, Vec4(0.0f, 0.0f, 64.0f, 32.0f));
    EXPECT_EQ(sprite->pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 72.0f);
    ASSERT_EQ(sprite->texture->pixels.size(), 64u * 32u * 4u);
    // Row 3, column 5 of a picture 64 pixels wide with four bytes each: (3 * 64 + 5) * 4 = byte
    // 788.
    const std::uint8_t* p = &sprite->texture->pixels[(3 * 64 + 5) * 4];
    // Packs the four bytes with red on top, as demoPixel does. Widening to 32 bits first matters,
    // because shifting a promoted int by 24 could run into its sign bit.
    EXPECT_EQ(
        std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3],
        demoPixel(5, 3));
    EXPECT_FALSE(ad.icon->sprite.empty());
    // The image itself carries the pixels, so the renderer can draw them.
    const std::shared_ptr<const Picture> shown = ad.icon->picture;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 64);
    EXPECT_EQ(shown->height, 32);
    EXPECT_EQ(shown->rgba, sprite->texture->pixels);

    run(1.0);  // the impression report
    ASSERT_THAT(requests(kStatistics), SizeIs(1));
    EXPECT_EQ(requests(kStatistics)[0].header("action"), "impression");
    const std::vector<std::string> lines = errorLines();
    ASSERT_THAT(lines, SizeIs(3));
    EXPECT_THAT(lines[0], HasSubstr(R"("msg":"Success")"));  // the fetch's body, whole
    EXPECT_THAT(lines[0], HasSubstr(R"("pro_code":"DEMO-PRO-1")"));
    EXPECT_EQ(lines[1], "url: " + ad.mediaURL);
    // The service's answer to the impression report is logged as well, which makes the third line.
    EXPECT_EQ(lines[2], R"({"msg":"Success"})");

    EXPECT_TRUE(tap(ad));
    EXPECT_THAT(links.opened(), ElementsAre(kDemoClick)) << "opened at once, before the report";
    run(1.0);
    ASSERT_THAT(requests(kStatistics), SizeIs(2));
    EXPECT_EQ(requests(kStatistics)[1].header("action"), "click");
    // The fourth line is the answer to the click report.
    EXPECT_THAT(errorLines(), SizeIs(4));

    // An ad on screen is left alone: ten more seconds bring no second fetch or download.
    run(10.0);
    EXPECT_THAT(requests(kFetch), SizeIs(1));
    EXPECT_THAT(requests(kPicture), SizeIs(1));
}

TEST_F(NativeAdTest, SendsTheHeadersAsListedAndInOrder) {
    serve();
    NativeAd& pause = widget(PlacementID::Pause);
    NativeAd& exit = widget(PlacementID::Exit);
    untilShowing(pause);
    untilShowing(exit);
    run(1.0);
    // Tapped a second after both impressions, so the click is reliably the last report recorded.
    tap(exit);
    run(1.0);

    // The two widgets ask at the same time; their requests may arrive in either order.
    auto fetches = requests(kFetch);
    ASSERT_THAT(fetches, SizeIs(2));
    // Puts Pause, placement "2", first and Exit, placement "4", second, so that the checks below
    // can use fixed positions.
    if (fetches[0].header("placementID") == "4")
        std::swap(fetches[0], fetches[1]);
    const auto fetchHeaders = [](const char* placement) {
        return HttpHeaders{{"publisherID", kPublisher},
                           {"deviceId", kDevice},
                           {"creative", "native"},
                           {"placementID", placement},
                           {"appPackage", kPackage}};
    };
    EXPECT_EQ(ours(fetches[0]), fetchHeaders("2"));
    EXPECT_EQ(ours(fetches[1]), fetchHeaders("4"));
    for (const RecordedRequest& r : fetches) EXPECT_EQ(r.query, "");

    const auto statistics = requests(kStatistics);
    ASSERT_THAT(statistics, SizeIs(3));
    const auto statisticsHeaders = [](const char* action) {
        return HttpHeaders{{"publisherID", kPublisher},
                           {"deviceId", kDevice},
                           {"action", action},
                           {"proCode", "DEMO-PRO-1"},
                           {"appPackage", kPackage}};
    };
    // The two impressions carry identical headers, since neither names its placement, so their
    // order of arrival does not matter.
    EXPECT_EQ(ours(statistics[0]), statisticsHeaders("impression"));
    EXPECT_EQ(ours(statistics[1]), statisticsHeaders("impression"));
    EXPECT_EQ(ours(statistics[2]), statisticsHeaders("click"));
}

TEST_F(NativeAdTest, ATapBeforeThePictureHasLoadedDoesNothing) {
    // Only the picture fails. The record has arrived with its click link, so the missing picture
    // alone must hold the tap back.
    serve().setFault({.mode = FaultMode::Http500, .path = kPicture});
    NativeAd& ad = widget();
    run(1.0);
    ASSERT_THAT(requests(kPicture), SizeIs(1));
    tap(ad);
    run(1.0);
    EXPECT_FALSE(showing(ad));
    EXPECT_THAT(links.opened(), IsEmpty());
    EXPECT_THAT(requests(kStatistics), IsEmpty());
}

TEST_F(NativeAdTest, OnlyAnExactSuccessIsAnAd) {
    for (const char* msg : {"success", "SUCCESS", "Success ", "No fill", ""}) {
        SCOPED_TRACE(msg);
        serve({.adMsg = msg});
        NativeAd& ad = widget();
        // Failed fetches are tried again after about three seconds, so seven would have shown two
        // retries.
        run(7.0);
        EXPECT_FALSE(showing(ad));
        EXPECT_THAT(requests(kFetch), SizeIs(1)) << "no retry until enabled again";
        EXPECT_THAT(requests(kPicture), IsEmpty());
        // Removed before the next round, so that this widget cannot add requests or log lines to
        // it.
        engine.destroy(ad.gameObject());
        step();
    }
}

// However long the answer (up to what the client accepts at all), the log
// has all of it on one line, its line breaks escaped.
TEST_F(NativeAdTest, LogsALongAnswerWholeOnOneLine) {
    useScripted();
    scripted.answer("/a.png", {200, "image/png", makeDemoPng(8, 8)});
    // A real line break near the start and the code at the very end: a log line that was cut short
    // would lose the code.
    const std::string body = "{\n\"creative_type\":\"" + std::string(40000, 'x') +
                             R"(","msg":"Success","creative_img":")" + scripted.url("a.png") +
                             R"(","click_url":"c","pro_code":"P-AT-THE-END"})";
    scripted.answer(kFetch, {200, "application/json", body});
    NativeAd& ad = widget();
    untilShowing(ad);
    ASSERT_TRUE(showing(ad));
    EXPECT_EQ(ad.proCode, "P-AT-THE-END");
    run(1.0);  // the impression report, so nothing is left in flight
    const std::vector<std::string> lines = errorLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].size(), body.size() + 1);  // the line break, as two characters
    EXPECT_THAT(lines[0], HasSubstr("{\\n\"creative_type\""));
    EXPECT_THAT(lines[0], HasSubstr(R"("pro_code":"P-AT-THE-END"})"));
}

TEST_F(NativeAdTest, ChoosesTheImageThenTheVideoThenTheLastPicture) {
    useScripted();
    scripted.answer("/a.png", {200, "image/png", makeDemoPng(8, 8)});
    scripted.answer("/b.png", {200, "image/png", makeDemoPng(8, 8)});
    struct Case {
        // `preset` is the address the widget already holds before it starts, standing for the last
        // picture used.
        std::string img, video, preset, expected;
    };
    const std::string a = scripted.url("a.png"), b = scripted.url("b.png");
    // An address counts only when it is longer than five characters. "http:" and "x/b.p" have
    // exactly five and are passed over, while the six of "abcdef" are enough although it is no
    // usable link.
    const std::vector<Case> cases{
        {a, b, "", a},
        {"http:", b, "", b},  // five characters: not a link
        {"", "x/b.p", a, a},  // neither is long enough: the last picture again
        {"abcdef", b, "", "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.img + " | " + c.video);
        scripted.answer(kFetch, {200, "application/json", adJson(c.img, c.video, "P")});
        GameObject& slot = engine.createObject("Slot", &canvas());
        // Kept inactive so the widget does not start before its preset address is in place;
        // activating the slot sets it going.
        slot.setActive(false);
        NativeAd& ad = attachNativeAd(slot, PlacementID::LevelFinish);
        ad.mediaURL = c.preset;
        slot.setActive(true);
        // Shorter than the wait before a retry, so even an address that cannot be downloaded is
        // logged once.
        run(1.0);
        EXPECT_EQ(ad.mediaURL, c.expected);
        EXPECT_EQ(count("url: " + c.expected), 1);
        engine.destroy(slot);
        step();
        clearLog();
    }
}

TEST_F(NativeAdTest, FetchFailuresRetryEveryThreeSecondsAndBadRecordsDoNot) {
    struct Case {
        const char* name;
        FaultSettings fault;
        bool retried;
        // What one try leaves at the service: 1 + 5 = 6 for the redirect loop, so three tries make
        // 18 requests.
        std::size_t requestsPerTry = 1;
    };
    const std::vector<Case> cases{
        {"http 500", {.mode = FaultMode::Http500}, true},
        // The first request and the five redirects the client follows.
        {"redirect loop", {.mode = FaultMode::RedirectLoop}, true, 6},
        {"oversize", {.mode = FaultMode::Oversize, .oversizeBytes = 1 << 20}, true},
        {"malformed json", {.mode = FaultMode::MalformedJson}, false},
        {"empty", {.mode = FaultMode::Empty}, false},
        {"nul bytes", {.mode = FaultMode::NulBytes}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the cases are const and the path is filled in here for all of them.
        FaultSettings fault = c.fault;
        fault.path = kFetch;
        serve().setFault(fault);
        NativeAd& ad = widget();
        // Shows that the wait runs on real time: on the scaled clock three seconds would last
        // 3000, and no retry would arrive during the test.
        engine.setTimeScale(0.001f);
        // Tries fall at about 0, 3.1 and 6.2 seconds; a fourth would come near 9.3.
        run(7.0);

        EXPECT_FALSE(showing(ad));
        EXPECT_THAT(requests(kPicture), IsEmpty());
        const std::vector<double> errors = timesOf("ERROR: ");
        if (c.retried) {
            EXPECT_THAT(requests(kFetch), SizeIs(3 * c.requestsPerTry));
            ASSERT_THAT(errors, SizeIs(3));
            // The engine notices an answer only at a frame, so the spacing may be off by one
            // frame, plus a little for rounding.
            EXPECT_NEAR(errors[1] - errors[0], 3.1, kFrame + 1e-6);
            EXPECT_NEAR(errors[2] - errors[1], 3.1, kFrame + 1e-6);
        } else {
            // The body did arrive, so a record that cannot be read is final: no ERROR line and no
            // second request.
            EXPECT_THAT(requests(kFetch), SizeIs(1));
            EXPECT_THAT(errors, IsEmpty());
        }
        for (const std::string& line : errorLines()) {
            // Holds even for the answer of 1 << 20 bytes: failures are logged in short lines
            // without NUL bytes or line breaks.
            EXPECT_LE(line.size(), 900u);
            EXPECT_EQ(line.find('\0'), std::string::npos);
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
        // Restored at once, so the next case does not begin on the slowed clock.
        engine.setTimeScale(1.0f);
        engine.destroy(ad.gameObject());
        step();
        clearLog();
    }
}

// Nothing reaches the screen that the decoder has not accepted.
TEST_F(NativeAdTest, PictureFailuresRetryAndShowNothing) {
    struct Case {
        const char* name;
        ScriptedService::Answer picture;
    };
    // The truncated picture keeps its first 60 bytes. Signature and header chunk take 8 + 25 = 33
    // of them, so its size is readable and the cut falls later.
    const std::vector<Case> cases{
        {"claims 100000 x 100000", {200, "image/png", pngClaiming(100000)}},
        {"not a picture", {200, "text/html", "<html>hello</html>"}},
        {"truncated", {200, "image/png", makeDemoPng(16, 16).substr(0, 60)}},
        {"http 404", {404, "text/plain", "gone"}},
        {"empty", {200, "image/png", ""}},
    };
    useScripted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted.answer(kFetch, {200, "application/json", adJson(scripted.url("p.png"), "", "P")});
        scripted.answer("/p.png", c.picture);
        // The scripted service keeps its list from case to case, so each case counts from here.
        const std::size_t before = scripted.seen("/p.png").size();
        NativeAd& ad = widget();
        run(4.0);
        EXPECT_FALSE(showing(ad));
        EXPECT_EQ(ad.picture(), nullptr);
        EXPECT_EQ(scripted.seen("/p.png").size() - before, 2u) << "first try and one retry";
        EXPECT_EQ(countPrefix("ERROR: "), 2);
        // An impression is reported only for a picture that was shown, and none has been in any
        // case so far.
        EXPECT_THAT(scripted.seen(kStatistics), IsEmpty());
        engine.destroy(ad.gameObject());
        step();
        clearLog();
    }
}

TEST_F(NativeAdTest, StatisticsFailuresAreLoggedNeverRetriedAndTheAdStays) {
    serve().setFault({.mode = FaultMode::Http500, .path = kStatistics});
    NativeAd& ad = widget();
    untilShowing(ad);
    run(1.0);
    EXPECT_EQ(count("ERROR: HTTP error 500"), 1);

    tap(ad);
    // Long enough for two retries if reports were retried; the total of two is one impression and
    // one click.
    run(7.0);
    EXPECT_TRUE(showing(ad));
    EXPECT_THAT(links.opened(), ElementsAre(kDemoClick));
    EXPECT_THAT(requests(kStatistics), SizeIs(2));
    // The click's error answer is logged as the service's text.
    EXPECT_EQ(count("Internal Server Error\\n"), 1);

    // A click report that cannot reach the service at all is logged too.
    service.reset();
    tap(ad);
    run(1.0);
    EXPECT_THAT(links.opened(), SizeIs(2));
    // The failed impression and the unreachable click; the click answered with status 500 was
    // logged as plain text, without the prefix.
    EXPECT_EQ(countPrefix("ERROR: "), 2);
}

TEST_F(NativeAdTest, DisablingStopsTheRetriesAndEnablingStartsOver) {
    serve().setFault({.mode = FaultMode::Http500, .path = kFetch});
    NativeAd& ad = widget();
    run(1.0);
    ASSERT_THAT(requests(kFetch), SizeIs(1));
    ad.gameObject().setActive(false);  // the screen is left during the retry wait
    // Covers three retry waits, so a timer that survived the disabling would show up as another
    // fetch.
    run(10.0);
    EXPECT_THAT(requests(kFetch), SizeIs(1));

    service->heal();
    ad.gameObject().setActive(true);
    run(1.0);
    EXPECT_THAT(requests(kFetch), SizeIs(2));
    EXPECT_TRUE(showing(ad));

    // The same for the component alone, and once more after an ad is showing:
    // every enabling shows a freshly fetched ad, with one impression each.
    ad.setEnabled(false);
    run(1.0);
    // Holding this pointer keeps the old picture alive, so the new one cannot reuse its address
    // and the later inequality is reliable.
    const std::shared_ptr<const Picture> before = ad.icon->picture;
    // Disabling the component alone does not take the picture away; enabling it again does.
    ASSERT_NE(before, nullptr);
    ad.setEnabled(true);
    EXPECT_FALSE(showing(ad));
    EXPECT_EQ(ad.icon->picture, nullptr) << "no old pixels while the next ad loads";
    run(1.0);
    EXPECT_TRUE(showing(ad));
    EXPECT_NE(ad.icon->picture, before) << "the next ad's own picture";
    EXPECT_THAT(requests(kFetch), SizeIs(3));
    // Three fetches but two impressions, because the first fetch failed and showed nothing.
    EXPECT_THAT(requests(kStatistics), SizeIs(2));
}

TEST_F(NativeAdTest, StatisticsCarryTheCodeOfTheLastServedAd) {
    useScripted();
    scripted.answer("/p.png", {200, "image/png", makeDemoPng(4, 4)});
    scripted.answer(kStatistics, {200, "application/json", R"({"msg":"Success"})"});
    // Replaces the scripted record; a widget sees the change only when it fetches again, hence the
    // switching off and on below.
    const auto serveAd = [&](const char* code, const char* msg = "Success") {
        scripted.answer(kFetch,
                        {200, "application/json", adJson(scripted.url("p.png"), "", code, msg)});
    };
    serveAd("A");
    NativeAd& ad = widget();
    run(1.0);
    serveAd("B");
    ad.gameObject().setActive(false);
    ad.gameObject().setActive(true);
    run(1.0);
    tap(ad);
    run(1.0);
    serveAd("C", "No fill");  // not served: keeps the last ad's code
    ad.gameObject().setActive(false);
    ad.gameObject().setActive(true);
    run(1.0);

    std::vector<std::string> codes;
    for (const auto& s : scripted.seen(kStatistics)) codes.push_back(s.proCode);
    // Impression of A, impression of B, click on B. The unserved third answer adds no report and
    // leaves the code at "B".
    EXPECT_THAT(codes, ElementsAre("A", "B", "B"));
    EXPECT_EQ(ad.proCode, "B");
    EXPECT_FALSE(showing(ad));
}

TEST_F(NativeAdTest, OpensOnlyLinksTheOpenerAllows) {
    struct Case {
        std::string link;
        bool opens;
    };
    const std::vector<Case> cases{
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"https://exa mple.com/", false},
        {"", false},
        {"https://example.com/game", true},
        {"market://details?id=com.example.game", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        serve({.clickUrl = c.link});
        NativeAd& ad = widget();
        untilShowing(ad);
        // Opened links add up over the cases, so only the difference belongs to this one.
        const std::size_t opened = links.opened().size();
        tap(ad);
        run(1.0);
        EXPECT_EQ(links.opened().size() - opened, c.opens ? 1u : 0u);
        EXPECT_EQ(countPrefix("Ad link refused ("), c.opens ? 0 : 1);
        // Serving again starts a new record of requests, so the two are this case's impression and
        // click.
        EXPECT_THAT(requests(kStatistics), SizeIs(2)) << "the click is reported either way";
        EXPECT_THAT(links.refused(), IsEmpty()) << "nothing unvetted reaches the opener";
        engine.destroy(ad.gameObject());
        step();
        clearLog();
    }
}

TEST_F(NativeAdTest, DestroyHidesTheAdAndTapsAreIgnored) {
    serve();
    NativeAd& ad = widget();
    untilShowing(ad);
    ASSERT_NE(ad.icon->picture, nullptr);
    // Called by name, as a scene would bind it. It hides the ad but keeps the object, which can
    // still be inspected and tapped.
    EXPECT_TRUE(ad.callHandler("destroy"));
    EXPECT_FALSE(showing(ad));
    EXPECT_EQ(ad.icon->picture, nullptr) << "a hidden ad lets its pixels go";
    tap(ad);
    run(1.0);
    EXPECT_THAT(links.opened(), IsEmpty());
    EXPECT_THAT(requests(kStatistics), SizeIs(1));  // the impression only
}

TEST_F(NativeAdTest, WithoutABaseLinkItSaysSoOnceAndStaysIdle) {
    serve();
    set(NativeAd::SettingKeys::baseUrl, std::string());
    NativeAd& ad = widget();
    run(4.0);
    // Off and on again: a notice written at every start would appear twice.
    ad.gameObject().setActive(false);
    ad.gameObject().setActive(true);
    run(4.0);
    EXPECT_FALSE(showing(ad));
    EXPECT_TRUE(service->recorded().empty());
    EXPECT_EQ(count("House ads not configured (no services.house_ads_base_url)"), 1);
    // The notice is written below the error level, unlike the widget's other lines.
    EXPECT_THAT(errorLines(), IsEmpty());
}

// Parsing needs no engine or service, so this is a plain test without the fixture.
TEST(AppTest, ReadsTheRecordAndNothingElse) {
    // Unknown keys are ignored, and a field of the wrong type reads as empty without rejecting the
    // whole record.
    const auto app = Brivex::App::fromJson(
        R"({"msg":"Success","creative_img":"i","creative_video":"v","click_url":"c",)"
        R"("creative_type":"image","pro_code":7,"extra":"x"})");
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->served());
    EXPECT_EQ(app->creative_img, "i");
    EXPECT_EQ(app->click_url, "c");
    EXPECT_EQ(app->pro_code, "") << "not a string";
    // Everything that is not exactly one JSON object is refused, including a valid object with a
    // stray character after it.
    for (const char* body : {"", "[]", "\"Success\"", "{", "null", "{\"msg\":\"Success\"}x"})
        EXPECT_FALSE(Brivex::App::fromJson(body)) << body;
}

}  // namespace
}  // namespace hr::test
