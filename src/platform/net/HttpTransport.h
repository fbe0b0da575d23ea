// The one piece of the HTTP client that differs between builds: what moves
// the bytes (libcurl on a network thread of its own on the desktop,
// CurlHttpClient.cpp; the browser's fetch on the web, FetchHttpClient.cpp).
// Everything a caller can see — request checks, caps, the in-flight bound,
// who waits for which transfer, when callbacks run, pictures — is decided
// once, in HttpClient.cpp, on top of this.
//
// Every call comes from the frame thread. A transport may finish transfers
// elsewhere, but hands their results over only through takeFinished(). The
// transport is owned by the client's core and outlives every call into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"

namespace hr {

// A finished transfer, as the transport saw it.
struct TransferResult {
    std::uint64_t id = 0;
    RequestOutcome outcome = RequestOutcome::NetworkError;
    long status = 0;
    std::string error;  // bounded, one line, fit for the log
    std::string body;   // moved, never copied, on its way to the owner
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // False when the transport could not be set up; every request is then
    // refused as "HTTP client unavailable".
    virtual bool available() const = 0;
    // libcurl is told to speak http and https only, redirects included; the
    // browser would fetch any scheme it knows, so the client checks for it.
    virtual bool refusesOtherSchemes() const = 0;

    // Starts transfer `id` from checked options. Returns an error when it
    // could not even be started (the request is then refused); otherwise its
    // result arrives through takeFinished(), unless cancel() comes first.
    virtual std::string start(std::uint64_t id, HttpRequestOptions options) = 0;
    // Stops transfer `id` at once. A result already on its way may still
    // arrive; the client drops it.
    virtual void cancel(std::uint64_t id) = 0;
    // The transfers finished since the last call.
    virtual std::vector<TransferResult> takeFinished() = 0;
    // Stops every transfer; nothing runs in the transport afterwards.
    virtual void shutDown() = 0;
};

// Made once per client, in the file of the build's transport.
std::unique_ptr<HttpTransport> makeHttpTransport(const HttpClientConfig& config);

// The result of a transfer that got a complete answer: Ok for a 2xx status,
// HttpError (body kept) for any other.
TransferResult answeredResult(std::uint64_t id, long status, std::string body);
// The error of an answer cut off at the body cap.
std::string tooLargeError(std::size_t maxBodyBytes);
// A timeout in whole milliseconds, rounded up, at most 1e9.
long timeoutMilliseconds(double seconds);

}  // namespace hr
