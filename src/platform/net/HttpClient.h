// The game's HTTP client: asynchronous GETs on libcurl's multi interface,
// run on a network thread of the client's own (in the web build, on the
// browser's fetch: the same interface, checks and caps). The engine calls poll() once
// per frame on the main thread; poll() only hands over finished results, so
// neither a slow or dead server nor a fast one sending a flood ever stalls a
// frame. Requests complete only inside poll(), which is also where
// completion callbacks run, so a timed routine that resumed on isDone() never
// sees a request change behind its back.
//
// Ownership: get() and getImage() return the only strong handle. The client
// keeps a weak one, so a component that drops its handle (or calls cancel())
// removes the transfer at once and is guaranteed that no callback follows.
//
// Bounds: at most HttpClientConfig::maxInFlight transfers and picture decodes
// at a time; one more is refused with an error rather than queued, so retrying
// a dead service every few seconds never grows memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/net/HttpRequest.h"
#include "platform/net/ImageRequest.h"

namespace hr {

struct HttpClientConfig {
    std::size_t maxInFlight = 16;   // transfers plus pictures being decoded
    long maxCachedConnections = 8;  // idle connections kept for reuse
};

class HttpClient {
public:
    // Run from poll() on the main thread, at most once, never after cancel().
    using Callback = std::function<void(HttpRequest&)>;
    using ImageCallback = std::function<void(ImageRequest&)>;

    explicit HttpClient(HttpClientConfig config = {});
    // Requests still running end as Cancelled; their callbacks do not run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. Never fails synchronously: an invalid request (a header
    // with a line break, a scheme other than http/https, too many in flight)
    // completes as NetworkError in the next poll().
    std::shared_ptr<HttpRequest> get(HttpRequestOptions options, Callback onDone = {});

    // Downloads a picture and decodes it on a background thread. The body cap
    // is at most kPictureBodyLimitBytes; see pictureOptions().
    std::shared_ptr<ImageRequest> getImage(HttpRequestOptions options, ImageCallback onDone = {});

    // Advances every transfer without blocking, completes the finished ones and
    // runs their callbacks. Main thread, once per frame. Callbacks may start
    // or cancel requests; a nested poll() from a callback does nothing.
    void poll();

    // Transfers running plus pictures waiting for or in decoding.
    std::size_t inFlight() const;

private:
    std::shared_ptr<HttpClientCore> core_;
};

// Options for a picture download with the picture body cap.
HttpRequestOptions pictureOptions(std::string url);

}  // namespace hr
