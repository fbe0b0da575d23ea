// One asynchronous GET and its result, as the caller sees it. A request is
// made by HttpClient::get() and shared with the caller through a shared_ptr;
// the client keeps only a weak reference, so dropping the last handle is the
// same as cancel(). Everything here is for the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/AsyncOperation.h"

namespace hr {

class HttpClientCore;

// Server answers are untrusted: text and JSON answers are small, pictures are
// bounded by what the picture decoder accepts anyway.
inline constexpr std::size_t kTextBodyLimitBytes = 64 * 1024;
inline constexpr std::size_t kPictureBodyLimitBytes = 4 * 1024 * 1024;

// Request headers in the order they go on the wire.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequestOptions {
    std::string url;  // http:// or https:// only, used as given (no escaping)
    // Sent after the client's own Host and Accept lines, in this order. An
    // empty value is sent as an empty header, not dropped.
    HttpHeaders headers;
    double connectTimeoutSeconds = 10.0;             // real time
    double totalTimeoutSeconds = 30.0;               // real time, redirects included
    std::size_t maxBodyBytes = kTextBodyLimitBytes;  // larger answers fail early
    int maxRedirects = 5;                            // a longer chain (or a loop) fails
};

enum class RequestOutcome {
    Pending,
    Ok,            // a 2xx answer, body complete
    HttpError,     // the server answered with another status; body kept
    NetworkError,  // no usable answer: refused, timed out, too large, redirect loop...
    DecodeError,   // pictures only: the body is not a picture we accept
    Cancelled,     // cancel() was called first; no callback runs
};

class HttpRequest : public AsyncOperation {
public:
    HttpRequest() = default;
    // Dropping the last handle cancels the transfer at once.
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const override { return outcome_ != RequestOutcome::Pending; }
    RequestOutcome outcome() const { return outcome_; }
    bool succeeded() const { return outcome_ == RequestOutcome::Ok; }
    // Failed before any HTTP status arrived, or the answer was unusable.
    bool networkFailed() const { return outcome_ == RequestOutcome::NetworkError; }
    bool httpFailed() const { return outcome_ == RequestOutcome::HttpError; }

    // The final HTTP status, 0 while pending or when no answer arrived.
    long status() const { return status_; }
    // Empty on success; otherwise a bounded one-line text fit for the log.
    const std::string& error() const { return error_; }
    // The raw answer bytes (may hold NULs), also kept for an HTTP error status.
    const std::string& body() const { return body_; }

    // Stops the transfer now; the completion callback will never run. A no-op
    // once the request is done.
    void cancel();

private:
    friend class HttpClientCore;

    void finish(RequestOutcome outcome, long status, std::string error, std::string body);

    RequestOutcome outcome_ = RequestOutcome::Pending;
    long status_ = 0;
    std::string error_;
    std::string body_;
    std::weak_ptr<HttpClientCore> core_;
    std::uint64_t transferId_ = 0;
};

}  // namespace hr
