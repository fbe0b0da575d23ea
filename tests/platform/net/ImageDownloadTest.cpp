/*
 * Runs the picture client end to end against a demo service on loopback: a request goes out, the
 * test polls the client, and completion shows up through the request's state and its callback.
 * Polling drives that progress, so each test that waits does it through pollUntil or pollFor
 * rather than by sleeping. The fixture covers finished downloads, failures and a cancel while the
 * answer is delayed, and a separate test covers stopping during decoding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "PollUntil.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TestService.h"

namespace hr {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Packs one pixel as 0xRRGGBBAA for comparison with demoPixel. Rows are tightly packed at 4 bytes
// a pixel, so in a picture 40 wide (17, 23) starts at byte (23 * 40 + 17) * 4 = 3748. The
// coordinates must lie inside the picture, as nothing checks them here.
std::uint32_t pixelAt(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

class ImageDownloadTest : public ::testing::Test {
protected:
    // Returns the request once it has finished, whether it succeeded or failed, and expects
    // exactly one callback either way. The checks are EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value.
    std::shared_ptr<ImageRequest> download(std::string url = {}) {
        int callbacks = 0;
        auto image =
            client_.getImage(pictureOptions(url.empty() ? service_.url("picture.png") : url),
                             [&](ImageRequest&) { ++callbacks; });
        // The callback refers to a local counter, so the wait has to come before the return.
        EXPECT_TRUE(pollUntil(client_, [&] { return image->isDone(); }));
        EXPECT_EQ(callbacks, 1);
        return image;
    }

    // Declared before client_ so that it is destroyed after it: the client goes while its service
    // still runs. Width and height differ, so swapping them would show.
    TestService service_{{.pictureWidth = 40, .pictureHeight = 24}};
    HttpClient client_;
};

TEST_F(ImageDownloadTest, DownloadsAndDecodesThePicture) {
    const auto image = download();
    ASSERT_TRUE(image->succeeded()) << image->error();
    EXPECT_EQ(image->status(), 200);
    EXPECT_EQ(image->image().width, 40);
    EXPECT_EQ(image->image().height, 24);
    // The first pixel, the end of the first row and a point in the last row: together they expose
    // swapped axes or a wrong row length.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 0}, std::pair{17, 23}}) {
        EXPECT_EQ(pixelAt(image->image(), x, y), demoPixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(client_.inFlight(), 0u);
}

TEST_F(ImageDownloadTest, FailsLikeARequestWhenThePictureIsUnusable) {
    struct Case {
        const char* name;
        FaultSettings fault;
        RequestOutcome outcome;
        long status;
        const char* errorPart;
    };
    // A failure after the response has begun keeps its HTTP status, so a corrupt, empty or
    // oversized picture still reports 200. The last body is one byte over the limit of 4 * 1024 *
    // 1024 = 4194304.
    const std::vector<Case> cases{
        {"corrupt",
         {.mode = FaultMode::CorruptPicture},
         RequestOutcome::DecodeError,
         200,
         "does not decode"},
        {"empty", {.mode = FaultMode::Empty}, RequestOutcome::DecodeError, 200, "empty"},
        {"http500", {.mode = FaultMode::Http500}, RequestOutcome::HttpError, 500, "500"},
        {"over 4 MiB",
         {.mode = FaultMode::Oversize, .oversizeBytes = kPictureBodyLimitBytes + 1},
         RequestOutcome::NetworkError,
         200,
         "larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service_.setFault(c.fault);
        const auto image = download();
        EXPECT_EQ(image->outcome(), c.outcome);
        EXPECT_TRUE(image->failed());
        EXPECT_EQ(image->status(), c.status);
        EXPECT_THAT(image->error(), HasSubstr(c.errorPart));
        EXPECT_TRUE(image->image().pixels.empty());
    }
}

TEST_F(ImageDownloadTest, ReportsARefusedConnection) {
    const auto image =
        download("http://127.0.0.1:" + std::to_string(TestService::closedPort()) + "/p.png");
    // No response ever arrives, so the outcome is a network error and the status stays 0.
    EXPECT_EQ(image->outcome(), RequestOutcome::NetworkError);
    EXPECT_EQ(image->status(), 0);
}

TEST_F(ImageDownloadTest, ACancelledDownloadNeverCallsBack) {
    service_.setFault({.mode = FaultMode::Slow, .delayMs = 200});
    int callbacks = 0;
    auto image = client_.getImage(pictureOptions(service_.url("picture.png")),
                                  [&](ImageRequest&) { ++callbacks; });
    // Waits until the service has the request, so the cancel hits a download under way and not one
    // still to be sent.
    ASSERT_TRUE(pollUntil(client_, [&] { return !service_.recorded().empty(); }));
    image->cancel();
    // Checked with no poll in between: cancelling takes the request out of the count at once.
    EXPECT_EQ(client_.inFlight(), 0u);
    // Twice the service's 200 ms delay, so a late answer would have time to trigger the callback.
    pollFor(client_, 400ms);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(image->outcome(), RequestOutcome::Cancelled);
}

TEST(ImageDecodeCancelTest, APictureCancelledOrDroppedWhileDecodingNeverCallsBack) {
    // Big enough that decoding outlasts a poll; the status arrives when it starts.
    TestService service({.pictureWidth = 2048, .pictureHeight = 2048});
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "dropped" : "cancelled");
        HttpClient client;
        int callbacks = 0;
        auto image = client.getImage(pictureOptions(service.url("picture.png")),
                                     [&](ImageRequest&) { ++callbacks; });
        // Also stops on isDone(), so a decode that finishes too early fails at the next line
        // instead of running into the time limit.
        ASSERT_TRUE(pollUntil(client, [&] { return image->status() == 200 || image->isDone(); }));
        ASSERT_FALSE(image->isDone()) << "decoded within one poll; the test needs a bigger picture";
        if (drop) {
            // Gives up the test's own handle without calling cancel(); the callback must stay
            // silent all the same.
            image.reset();
        } else {
            image->cancel();
        }
        // Unlike the cancel during transfer above, this one allows further polls before the count
        // has to reach zero.
        ASSERT_TRUE(pollUntil(client, [&] { return client.inFlight() == 0; }));
        pollFor(client, 50ms);
        EXPECT_EQ(callbacks, 0);
    }
}

}  // namespace
}  // namespace hr
