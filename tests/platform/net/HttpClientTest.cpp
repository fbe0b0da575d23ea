/*
 * Runs HttpClient against a TestService in the same process and checks both ends: what the request
 * handle reports and what the server recorded. Requests move only while the client is polled, so
 * the tests start one with get() and then drive poll() through pollUntil or pollFor. Faults set on
 * the service produce errors, delays, redirects and oversize bodies. The later tests cover
 * lifetime: cancelling, dropping handles, acting from inside a callback and destroying the client
 * with a request pending.
 */
#include "platform/net/HttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "PollUntil.h"
#include "platform/net/JsonRecord.h"
#include "platform/net/TestService.h"

namespace hr {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// The order matters: the tests compare this list as a whole with what the server received.
const HttpHeaders kFetchHeaders{{"publisherID", "0123456789abcdef0123456789abcd"},
                                {"deviceId", "device-42"},
                                {"creative", "native"},
                                {"placementID", "4"},
                                {"appPackage", "com.example.horse"}};

class HttpClientTest : public ::testing::Test {
protected:
    HttpRequestOptions options(std::string path) {
        HttpRequestOptions result;
        result.url = service_.url(path);
        return result;
    }
    // Returns the handle even when the wait runs out; the failed expectation then marks the test,
    // and the caller's own checks run on an unfinished request.
    std::shared_ptr<HttpRequest> fetch(HttpRequestOptions request) {
        auto handle = client_.get(std::move(request));
        EXPECT_TRUE(pollUntil(client_, [&] { return handle->isDone(); }));
        return handle;
    }
    std::shared_ptr<HttpRequest> fetch(std::string path) { return fetch(options(std::move(path))); }

    // Only the headers the test sent, in the order the server saw them.
    static HttpHeaders ourHeaders(const RecordedRequest& request, const HttpHeaders& sent) {
        HttpHeaders seen;
        for (const auto& header : request.headers) {
            // Matching is by name only, so a header whose value was changed or that was sent twice
            // stays in the list and makes the caller's comparison fail.
            const bool ours = std::any_of(sent.begin(), sent.end(),
                                          [&](const auto& s) { return s.first == header.first; });
            if (ours)
                seen.push_back(header);
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the client goes before the service it talks to.
    TestService service_;
    HttpClient client_;
};

TEST_F(HttpClientTest, SendsHeadersInTheGivenOrderAndReadsTheAnswer) {
    auto request = options("api/app_get");
    request.headers = kFetchHeaders;
    const auto answer = fetch(request);

    ASSERT_TRUE(answer->succeeded()) << answer->error();
    EXPECT_EQ(answer->status(), 200);
    EXPECT_EQ(answer->error(), "");
    const auto record = readJsonRecord(answer->body(), {"msg", "creative_img", "pro_code"});
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("msg"), "Success");
    EXPECT_EQ(record->get("creative_img"), service_.url("picture.png"));
    EXPECT_EQ(record->get("pro_code"), "DEMO-PRO-1");

    const auto seen = service_.recorded();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/api/app_get");
    EXPECT_EQ(seen[0].query, "");
    EXPECT_EQ(ourHeaders(seen[0], kFetchHeaders), kFetchHeaders);
}

TEST_F(HttpClientTest, SendsAnEmptyHeaderValueRatherThanDroppingIt) {
    // If the empty proCode were dropped, the server would have seen four of these five headers and
    // the comparison at the end would fail.
    const HttpHeaders sent{{"publisherID", "p"},
                           {"deviceId", "d"},
                           {"action", "click"},
                           {"proCode", ""},
                           {"appPackage", "a"}};
    auto request = options("api/app_statistics");
    request.headers = sent;
    const auto answer = fetch(request);

    ASSERT_TRUE(answer->succeeded()) << answer->error();
    EXPECT_EQ(readJsonRecord(answer->body(), {"msg"})->get("msg"), "Success");
    EXPECT_EQ(ourHeaders(service_.recorded().at(0), sent), sent);
}

TEST_F(HttpClientTest, SendsTheQueryUnchangedAndReturnsThePlainTextBody) {
    const auto answer = fetch("get_version.php?package=com.example.horse");
    ASSERT_TRUE(answer->succeeded()) << answer->error();
    EXPECT_EQ(answer->body(), "1.2");
    EXPECT_EQ(service_.recorded().at(0).query, "package=com.example.horse");
}

// One fault and what the handle must then report. Outcome and status are separate: a redirect loop
// is a NetworkError that still carries 302, the status of the last answer received.
struct FaultCase {
    const char* name;
    FaultMode mode;
    const char* path;
    RequestOutcome outcome;
    long status;
    const char* errorPart;  // "" when the error must be empty
    std::function<void(const HttpRequest&)> checkBody;
};

TEST_F(HttpClientTest, ReportsEachFaultOfTheServiceAsItIs) {
    const std::vector<FaultCase> cases{
        {"http500", FaultMode::Http500, "get_version.php?package=x", RequestOutcome::HttpError, 500,
         "500",
         [](const HttpRequest& r) {
             EXPECT_EQ(r.body(), "Internal Server Error\n");
         }},
        {"empty", FaultMode::Empty, "get_version.php?package=x", RequestOutcome::Ok, 200, "",
         [](const HttpRequest& r) {
             EXPECT_EQ(r.body(), "");
         }},
        {"nul bytes", FaultMode::NulBytes, "get_version.php?package=x", RequestOutcome::Ok, 200, "",
         [](const HttpRequest& r) {
             // The length is given because a plain literal would end at the NUL: 3 bytes of "1.2",
             // the NUL and 9 bytes of "after-nul" make 13.
             EXPECT_EQ(r.body(), std::string("1.2\0after-nul", 13));
         }},
        {"malformed json", FaultMode::MalformedJson, "api/app_get", RequestOutcome::Ok, 200, "",
         [](const HttpRequest& r) {
             // Broken JSON is still a successful request with status 200; the client does not
             // judge the body, and the reader is what turns it down.
             EXPECT_FALSE(readJsonRecord(r.body(), {"msg"}));
         }},
        {"redirect loop", FaultMode::RedirectLoop, "api/app_get", RequestOutcome::NetworkError, 302,
         "redirect",
         [](const HttpRequest& r) {
             EXPECT_EQ(r.body(), "");
         }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        service_.setFault({.mode = c.mode});
        const auto answer = fetch(c.path);
        EXPECT_EQ(answer->outcome(), c.outcome);
        EXPECT_EQ(answer->status(), c.status);
        // An empty error needs its own comparison, since every string contains the empty string
        // and HasSubstr would accept any message.
        if (*c.errorPart == '\0') {
            EXPECT_EQ(answer->error(), "");
        } else {
            EXPECT_THAT(answer->error(), HasSubstr(c.errorPart));
        }
        c.checkBody(*answer);
    }
}

TEST_F(HttpClientTest, GivesUpARedirectLoopAfterTheRedirectLimit) {
    service_.setFault({.mode = FaultMode::RedirectLoop});
    auto request = options("get_version.php?package=x");
    request.maxRedirects = 3;
    const auto answer = fetch(request);
    EXPECT_TRUE(answer->networkFailed());
    EXPECT_EQ(service_.recorded().size(), 4u);  // the first request and three redirects
}

TEST_F(HttpClientTest, ReportsARefusedConnectionAsANetworkFailure) {
    HttpRequestOptions request;
    request.url = "http://127.0.0.1:" + std::to_string(TestService::closedPort()) + "/";
    const auto answer = fetch(request);
    EXPECT_TRUE(answer->networkFailed());
    // No answer ever arrived, so there is no HTTP status to report and it stays 0.
    EXPECT_EQ(answer->status(), 0);
    EXPECT_THAT(answer->error(), HasSubstr("connect"));
}

TEST_F(HttpClientTest, EndsASlowAnswerAtTheTotalTimeout) {
    service_.setFault({.mode = FaultMode::Slow, .delayMs = 5000});
    auto request = options("get_version.php?package=x");
    // The server would answer after 5 s and the limit is 0.3 s. Ending within 3 s therefore proves
    // that the timeout, not the answer, finished the request.
    request.totalTimeoutSeconds = 0.3;
    const auto started = std::chrono::steady_clock::now();
    const auto answer = fetch(request);
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_TRUE(answer->networkFailed());
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_THAT(answer->error(), HasSubstr("imeout"));
    EXPECT_LT(took, 3s);
}

// Waits until the server's count of body bytes sent stops growing.
std::size_t settledBytesSent(TestService& service) {
    // The largest possible value cannot equal a real count, so even a first count of 0 needs a
    // second look 50 ms later before it is taken as settled. After 40 rounds, about 2 s, the last
    // count is returned even if it is still growing.
    std::size_t last = static_cast<std::size_t>(-1);
    for (int i = 0; i < 40; ++i) {
        const auto seen = service.recorded();
        const std::size_t now = seen.empty() ? 0 : seen.back().bytesSent;
        if (now == last)
            return now;
        last = now;
        std::this_thread::sleep_for(50ms);
    }
    return last;
}

TEST_F(HttpClientTest, AbortsAnOversizeAnswerEarly) {
    constexpr std::size_t kServed = 64u * 1024 * 1024;
    for (const FaultMode mode : {FaultMode::Oversize, FaultMode::OversizeDeclared}) {
        SCOPED_TRACE(std::string(faultName(mode)));
        // Clearing leaves only this round's request in the record, so the byte count read below
        // cannot come from the mode before it.
        service_.clearRecorded();
        service_.setFault({.mode = mode, .oversizeBytes = kServed});
        const auto answer = fetch("api/app_get");

        EXPECT_TRUE(answer->networkFailed());
        EXPECT_THAT(answer->error(), HasSubstr("larger than 65536 bytes"));
        // The part received before the abort is thrown away, so a caller never sees a truncated
        // body.
        EXPECT_EQ(answer->body(), "");
        // Socket buffers hold a few megabytes at most; the rest was never sent.
        EXPECT_LT(settledBytesSent(service_), kServed / 4);
    }
}

TEST_F(HttpClientTest, AcceptsABodyOfExactlyTheCap) {
    // The cap is inclusive: a body of exactly this many bytes is accepted whole.
    service_.setFault({.mode = FaultMode::Oversize, .oversizeBytes = kTextBodyLimitBytes});
    const auto answer = fetch("api/app_get");
    ASSERT_TRUE(answer->succeeded()) << answer->error();
    EXPECT_EQ(answer->body().size(), kTextBodyLimitBytes);
}

TEST_F(HttpClientTest, RefusesUnsafeRequestsWithoutSendingThem) {
    struct Case {
        const char* name;
        std::string url;
        HttpHeaders headers;
        const char* errorPart;
    };
    // The header cases use an address that works, so only the header can be the reason for the
    // refusal.
    const std::string good = service_.url("api/app_statistics");
    const std::vector<Case> cases{
        {"header injection", good, {{"proCode", "x\r\nX-Evil: 1"}}, "line break"},
        {"bare line feed", good, {{"proCode", "x\nX-Evil: 1"}}, "line break"},
        {"bad header name", good, {{"pro Code", "x"}}, "header name"},
        {"empty header name", good, {{"", "x"}}, "header name"},
        {"local file", "file:///etc/passwd", {}, "rotocol"},
        {"other protocol", "ftp://127.0.0.1/x", {}, "rotocol"},
        {"empty url", "", {}, "empty URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequestOptions request;
        request.url = c.url;
        request.headers = c.headers;
        auto answer = client_.get(request);
        // Even a request refused on the spot is reported later, so a caller has its handle stored
        // before the outcome can arrive.
        EXPECT_FALSE(answer->isDone()) << "completes only inside poll()";
        ASSERT_TRUE(pollUntil(client_, [&] { return answer->isDone(); }));
        EXPECT_TRUE(answer->networkFailed());
        EXPECT_THAT(answer->error(), HasSubstr(c.errorPart));
    }
    // The header cases point at this service, so an empty record shows that they were turned away
    // before anything was sent.
    EXPECT_TRUE(service_.recorded().empty());
}

TEST_F(HttpClientTest, NeverCallsBackAfterCancelOrWhenTheHandleIsDropped) {
    service_.setFault({.mode = FaultMode::Slow, .delayMs = 200});
    int callbacks = 0;
    const auto count = [&](HttpRequest&) {
        ++callbacks;
    };

    // Refused at once (empty URL), cancelled before the poll that would report it.
    auto refusedThenCancelled = client_.get(HttpRequestOptions{}, count);
    refusedThenCancelled->cancel();
    auto cancelled = client_.get(options("get_version.php?package=a"), count);
    auto dropped = client_.get(options("get_version.php?package=b"), count);
    // Both requests must have reached the server first, so that answers really are on their way
    // when the handles are cancelled and dropped.
    ASSERT_TRUE(pollUntil(client_, [&] { return service_.recorded().size() == 2; }));

    cancelled->cancel();
    // This was the only handle the test held; letting it go ends the transfer just as cancel()
    // does.
    dropped.reset();
    EXPECT_EQ(client_.inFlight(), 0u) << "transfers leave at once, not at the next poll";
    pollFor(client_, 500ms);  // well past the server's answers

    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(cancelled->outcome(), RequestOutcome::Cancelled);
    EXPECT_EQ(refusedThenCancelled->outcome(), RequestOutcome::Cancelled);
    cancelled->cancel();  // a second cancel is harmless
}

TEST_F(HttpClientTest, ACallbackMayCancelOthersDropItselfAndStartMore) {
    // The delay applies to one path only, so the version request is answered at once and its
    // callback runs while the slow request is still waiting.
    service_.setFault({.mode = FaultMode::Slow, .path = "/api/app_get", .delayMs = 300});
    int slowCallbacks = 0;
    auto slow = client_.get(options("api/app_get"), [&](HttpRequest&) { ++slowCallbacks; });
    std::shared_ptr<HttpRequest> fast;
    std::shared_ptr<HttpRequest> next;
    fast = client_.get(options("get_version.php?package=x"), [&](HttpRequest& self) {
        EXPECT_TRUE(self.succeeded());
        slow->cancel();
        // The lambda goes on using its captures after this, so the client has to keep the request
        // and its callback alive until the call returns.
        fast.reset();  // the last handle of the request being completed
        next = client_.get(options("get_version.php?package=y"));
        client_.poll();  // nested: does nothing
    });

    ASSERT_TRUE(pollUntil(client_, [&] { return next && next->isDone(); }));
    // Longer than the 300 ms delay, so an answer to the cancelled request would have had time to
    // show up.
    pollFor(client_, 400ms);
    EXPECT_TRUE(next->succeeded()) << next->error();
    EXPECT_EQ(slowCallbacks, 0);
    EXPECT_EQ(slow->outcome(), RequestOutcome::Cancelled);
}

TEST_F(HttpClientTest, PollNeverBlocksTheFrame) {
    service_.setFault({.mode = FaultMode::Slow, .delayMs = 1000});
    // Two kinds of waiting are covered: one request has a server that stays silent for 1 s, the
    // other a port where nothing listens.
    auto slow = client_.get(options("api/app_get"));
    HttpRequestOptions refused;
    refused.url = "http://127.0.0.1:" + std::to_string(TestService::closedPort()) + "/";
    auto failing = client_.get(refused);

    auto longest = std::chrono::steady_clock::duration::zero();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!slow->isDone() && std::chrono::steady_clock::now() < deadline) {
        // Only poll() is timed, not the sleep after it, and the longest single call is kept
        // because an average would hide one stalled frame.
        const auto started = std::chrono::steady_clock::now();
        client_.poll();
        longest = std::max(longest, std::chrono::steady_clock::now() - started);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(slow->succeeded()) << slow->error();
    EXPECT_TRUE(failing->networkFailed());
    // A frame guarantee, not a speed target: a blocking wait would take ~1 s,
    // while a loaded machine can hold up any call by some milliseconds.
    EXPECT_LT(longest, 200ms);
}

TEST_F(HttpClientTest, RefusesRequestsBeyondTheInFlightBound) {
    // A client of its own, so that the bound of 2 does not touch the fixture's client.
    HttpClient bounded({.maxInFlight = 2});
    service_.setFault({.mode = FaultMode::Slow, .delayMs = 200});
    auto first = bounded.get(options("get_version.php?package=1"));
    auto second = bounded.get(options("get_version.php?package=2"));
    // The third get() still returns a usable handle, but the request does not count as in flight
    // and fails with an error.
    auto third = bounded.get(options("get_version.php?package=3"));
    EXPECT_EQ(bounded.inFlight(), 2u);

    // The wait names only the first two; the third is not waited for, yet must have been reported
    // by the time they are done.
    ASSERT_TRUE(pollUntil(bounded, [&] { return first->isDone() && second->isDone(); }));
    EXPECT_TRUE(first->succeeded());
    EXPECT_TRUE(second->succeeded());
    EXPECT_TRUE(third->networkFailed());
    EXPECT_THAT(third->error(), HasSubstr("too many"));
    EXPECT_EQ(bounded.inFlight(), 0u);
}

TEST_F(HttpClientTest, RetryingADeadServiceKeepsNothingBehind) {
    HttpRequestOptions dead;
    dead.url = "http://127.0.0.1:" + std::to_string(TestService::closedPort()) + "/get_version.php";
    int failures = 0;
    std::shared_ptr<HttpRequest> current;
    // The function starts itself again from its own callback and captures itself by reference, so
    // it must outlive the requests. Assigning to current also lets go of the handle to the request
    // that is just completing.
    std::function<void(HttpRequest&)> retry = [&](HttpRequest& done) {
        if (done.networkFailed())
            ++failures;
        // The 50th failure starts nothing new, so the count stops at exactly 50 and no transfer
        // may remain.
        if (failures < 50)
            current = client_.get(dead, retry);
    };
    current = client_.get(dead, retry);
    ASSERT_TRUE(pollUntil(client_, [&] { return failures == 50; }));
    EXPECT_EQ(client_.inFlight(), 0u);
}

TEST_F(HttpClientTest, ShuttingDownEndsPendingRequestsWithoutCallbacks) {
    service_.setFault({.mode = FaultMode::Slow, .delayMs = 500});
    int callbacks = 0;
    std::shared_ptr<HttpRequest> pending;
    {
        HttpClient shortLived;
        pending = shortLived.get(options("api/app_get"), [&](HttpRequest&) { ++callbacks; });
        // Waits until the server has the request, so that the client is destroyed with a transfer
        // under way and not one still to be sent.
        pollUntil(shortLived, [&] { return !service_.recorded().empty(); });
    }
    // The handle outlives its client and must already show the final outcome, set when the client
    // was destroyed.
    EXPECT_EQ(pending->outcome(), RequestOutcome::Cancelled);
    EXPECT_EQ(callbacks, 0);
    pending->cancel();  // the client is gone: must not touch it
}

}  // namespace
}  // namespace hr
