// Design note. The web build's HttpClient: the same interface, bounds and
// request checks as the libcurl client, on emscripten's fetch (the
// browser's XMLHttpRequest). The browser calls our fetch callbacks between
// frames; they only record the answer, and poll() completes requests and
// runs the game's callbacks, so as on the desktop nothing completes behind a
// routine's back. Cancelling closes the fetch, which aborts it; its
// callbacks then never run.
//
// What the browser decides for us: it follows redirects itself (at most 20;
// maxRedirects cannot be lowered), it has one timeout for the whole request
// (the total one is used), it sends its own Host and refuses to set a few
// headers (the game sends none of those), and a service on another origin
// must allow the page's origin (CORS) for the answer to be readable.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/DecodeWorker.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LogSafe.h"

namespace hr {

namespace {

constexpr std::string_view kCancelledText = "cancelled";
constexpr std::string_view kShutDownText = "HTTP client shut down";

bool isTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= '0' && u <= '9')
        return true;
    if ((u | 0x20) >= 'a' && (u | 0x20) <= 'z')
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool hasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if ((text[i] | 0x20) != prefix[i])
            return false;
    return true;
}

// As the desktop client checks: header values may come from server answers,
// and links from server answers must not reach another protocol.
std::string validate(const HttpRequestOptions& options) {
    if (options.url.empty())
        return "invalid request: empty URL";
    if (hasLineBreakOrNul(options.url))
        return "invalid request: control character in URL";
    if (!startsWithNoCase(options.url, "http://") && !startsWithNoCase(options.url, "https://"))
        return "invalid request: only http and https are fetched";
    for (const auto& [name, value] : options.headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar))
            return "invalid request: bad header name \"" + logSafe(name, 40) + "\"";
        if (hasLineBreakOrNul(value))
            return "invalid request: line break in header " + name;
    }
    if (!(options.connectTimeoutSeconds > 0) || !(options.totalTimeoutSeconds > 0))
        return "invalid request: timeouts must be positive";
    if (options.maxBodyBytes == 0)
        return "invalid request: zero body cap";
    return {};
}

unsigned toMilliseconds(double seconds) {
    const double ms = std::ceil(seconds * 1000.0);
    return ms > 1e9 ? 1000000000u : static_cast<unsigned>(ms);
}

// Node (the headless runs) has no XMLHttpRequest for emscripten's fetch.
// clang-format off
EM_JS(int, hr_fetch_available, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });
// clang-format on

}  // namespace

class HttpClientCore {
public:
    explicit HttpClientCore(HttpClientConfig config) : config_(config) {}
    ~HttpClientCore() { shutDown(); }
    HttpClientCore(const HttpClientCore&) = delete;
    HttpClientCore& operator=(const HttpClientCore&) = delete;

    void start(const std::shared_ptr<HttpClientCore>& self,
               const std::shared_ptr<HttpRequest>& request, HttpRequestOptions options,
               HttpClient::Callback onDone);
    void startImage(const std::shared_ptr<HttpClientCore>& self,
                    const std::shared_ptr<ImageRequest>& image, HttpRequestOptions options,
                    HttpClient::ImageCallback onDone);
    void cancelTransfer(std::uint64_t id) { transfers_.erase(id); }
    void cancelImage(std::uint64_t id);
    void poll();
    void shutDown();
    std::size_t inFlight() const { return transfers_.size() + decodesRunning_; }

private:
    struct Transfer {
        Transfer() = default;
        ~Transfer() {
            if (fetch)
                emscripten_fetch_close(fetch);  // aborts one still running
        }
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;

        std::uint64_t id = 0;
        emscripten_fetch_t* fetch = nullptr;
        std::size_t maxBodyBytes = 0;
        bool finished = false;
        bool failed = false;
        long status = 0;
        std::string body;
        std::string error;
        std::weak_ptr<HttpRequest> owner;
        HttpClient::Callback onDone;
    };

    struct Refused {
        std::weak_ptr<HttpRequest> owner;
        HttpClient::Callback onDone;
        std::string error;
    };

    struct PendingImage {
        std::weak_ptr<ImageRequest> owner;
        HttpClient::ImageCallback onDone;
        bool decoding = false;
    };

    static void onFetchDone(emscripten_fetch_t* fetch);
    void refuse(const std::shared_ptr<HttpRequest>& request, HttpClient::Callback onDone,
                std::string error) {
        refused_.push_back({request, std::move(onDone), std::move(error)});
    }
    void deliverRefused();
    void complete(Transfer& transfer);
    void onDownloaded(std::uint64_t imageId, HttpRequest& download);
    void deliverDecoded();
    void finishImage(std::uint64_t imageId, RequestOutcome outcome, long status, std::string error,
                     RgbaImage image);

    HttpClientConfig config_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<Refused> refused_;
    std::unordered_map<std::uint64_t, PendingImage> images_;
    std::size_t decodesRunning_ = 0;
    bool polling_ = false;
    DecodeWorker decoder_;
};

// --- HttpRequest / ImageRequest --------------------------------------------

HttpRequest::~HttpRequest() {
    cancel();
}

void HttpRequest::cancel() {
    if (isDone())
        return;
    finish(RequestOutcome::Cancelled, 0, std::string(kCancelledText), {});
    if (auto core = core_.lock())
        core->cancelTransfer(transferId_);
}

void HttpRequest::finish(RequestOutcome outcome, long status, std::string error, std::string body) {
    outcome_ = outcome;
    status_ = status;
    error_ = std::move(error);
    body_ = std::move(body);
}

void ImageRequest::cancel() {
    if (isDone())
        return;
    finish(RequestOutcome::Cancelled, status_, std::string(kCancelledText), {});
    if (auto core = core_.lock())
        core->cancelImage(imageId_);
}

ImageRequest::~ImageRequest() {
    cancel();
}

void ImageRequest::finish(RequestOutcome outcome, long status, std::string error, RgbaImage image) {
    outcome_ = outcome;
    status_ = status;
    error_ = std::move(error);
    image_ = std::move(image);
    download_.reset();
}

// --- HttpClientCore ----------------------------------------------------------

// The browser's callback: record the answer; poll() does the rest.
void HttpClientCore::onFetchDone(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    transfer->finished = true;
    transfer->status = fetch->status;
    const auto bytes = static_cast<std::size_t>(fetch->numBytes);
    if (fetch->status == 0) {
        transfer->failed = true;
        transfer->error = logSafe(std::string("could not reach the server: ") + fetch->statusText);
    } else if (bytes > transfer->maxBodyBytes) {
        transfer->failed = true;
        transfer->error = "answer larger than " + std::to_string(transfer->maxBodyBytes) + " bytes";
    } else if (fetch->data && bytes > 0) {
        transfer->body.assign(fetch->data, bytes);
    }
    transfer->fetch = nullptr;
    emscripten_fetch_close(fetch);
}

void HttpClientCore::start(const std::shared_ptr<HttpClientCore>& self,
                           const std::shared_ptr<HttpRequest>& request, HttpRequestOptions options,
                           HttpClient::Callback onDone) {
    request->core_ = self;
    request->transferId_ = nextId_++;
    if (std::string error = validate(options); !error.empty())
        return refuse(request, std::move(onDone), std::move(error));
    if (inFlight() >= config_.maxInFlight)
        return refuse(request, std::move(onDone), "too many requests in flight");
    if (!hr_fetch_available())
        return refuse(request, std::move(onDone), "HTTP client unavailable");

    auto transfer = std::make_unique<Transfer>();
    transfer->id = request->transferId_;
    transfer->maxBodyBytes = options.maxBodyBytes;
    transfer->owner = request;
    transfer->onDone = std::move(onDone);

    std::vector<const char*> headers;
    for (const auto& [name, value] : options.headers) {
        headers.push_back(name.c_str());
        headers.push_back(value.c_str());
    }
    headers.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = headers.data();
    attr.timeoutMSecs = toMilliseconds(options.totalTimeoutSeconds);
    attr.userData = transfer.get();
    attr.onsuccess = &HttpClientCore::onFetchDone;
    attr.onerror = &HttpClientCore::onFetchDone;
    // The header strings are copied by emscripten_fetch before it returns.
    transfer->fetch = emscripten_fetch(&attr, options.url.c_str());
    if (!transfer->fetch)
        return refuse(request, std::move(transfer->onDone), "could not start the request");
    transfers_.emplace(transfer->id, std::move(transfer));
}

void HttpClientCore::startImage(const std::shared_ptr<HttpClientCore>& self,
                                const std::shared_ptr<ImageRequest>& image,
                                HttpRequestOptions options, HttpClient::ImageCallback onDone) {
    const std::uint64_t imageId = nextId_++;
    image->core_ = self;
    image->imageId_ = imageId;
    images_.emplace(imageId, PendingImage{image, std::move(onDone)});
    options.maxBodyBytes = std::min(options.maxBodyBytes, kPictureBodyLimitBytes);
    image->download_ = std::make_shared<HttpRequest>();
    start(self, image->download_, std::move(options),
          [this, imageId](HttpRequest& download) { onDownloaded(imageId, download); });
}

void HttpClientCore::cancelImage(std::uint64_t id) {
    const auto it = images_.find(id);
    if (it == images_.end())
        return;
    if (it->second.decoding && decoder_.drop(id))
        --decodesRunning_;
    images_.erase(it);
}

void HttpClientCore::poll() {
    if (polling_)
        return;
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};

    deliverRefused();
    // Finished transfers leave the map before any callback runs, so callbacks
    // may start, cancel or drop requests freely.
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (it->second->finished) {
            finished.push_back(std::move(it->second));
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(finished.begin(), finished.end(),
              [](const auto& a, const auto& b) { return a->id < b->id; });
    for (auto& transfer : finished) complete(*transfer);
    deliverDecoded();
}

void HttpClientCore::deliverRefused() {
    for (Refused& refused : std::exchange(refused_, {})) {
        const auto owner = refused.owner.lock();
        if (!owner || owner->isDone())
            continue;
        owner->finish(RequestOutcome::NetworkError, 0, std::move(refused.error), {});
        if (refused.onDone)
            refused.onDone(*owner);
    }
}

void HttpClientCore::complete(Transfer& transfer) {
    const auto owner = transfer.owner.lock();
    if (!owner || owner->isDone())
        return;
    const long status = transfer.status;
    if (transfer.failed) {
        owner->finish(RequestOutcome::NetworkError, status, std::move(transfer.error), {});
    } else if (status < 200 || status > 299) {
        owner->finish(RequestOutcome::HttpError, status, "HTTP error " + std::to_string(status),
                      std::move(transfer.body));
    } else {
        owner->finish(RequestOutcome::Ok, status, {}, std::move(transfer.body));
    }
    if (transfer.onDone)
        transfer.onDone(*owner);
}

void HttpClientCore::onDownloaded(std::uint64_t imageId, HttpRequest& download) {
    const auto it = images_.find(imageId);
    if (it == images_.end())
        return;
    if (!download.succeeded())
        return finishImage(imageId, download.outcome(), download.status(), download.error(), {});
    if (const auto image = it->second.owner.lock())
        image->status_ = download.status();
    it->second.decoding = true;
    ++decodesRunning_;
    decoder_.submit(imageId, std::move(download.body_));
}

void HttpClientCore::deliverDecoded() {
    if (decodesRunning_ == 0)
        return;
    for (DecodeWorker::Finished& done : decoder_.takeFinished()) {
        --decodesRunning_;
        const auto it = images_.find(done.id);
        if (it == images_.end())
            continue;
        const auto image = it->second.owner.lock();
        const long status = image ? image->status_ : 0;
        if (done.result.ok())
            finishImage(done.id, RequestOutcome::Ok, status, {}, std::move(done.result.image));
        else
            finishImage(done.id, RequestOutcome::DecodeError, status, std::move(done.result.error),
                        {});
    }
}

void HttpClientCore::finishImage(std::uint64_t imageId, RequestOutcome outcome, long status,
                                 std::string error, RgbaImage pixels) {
    const auto it = images_.find(imageId);
    if (it == images_.end())
        return;
    PendingImage pending = std::move(it->second);
    images_.erase(it);
    const auto image = pending.owner.lock();
    if (!image || image->isDone())
        return;
    image->finish(outcome, status, std::move(error), std::move(pixels));
    if (pending.onDone)
        pending.onDone(*image);
}

void HttpClientCore::shutDown() {
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (auto& [id, transfer] : transfers_)
        if (auto owner = transfer->owner.lock())
            requests.push_back(std::move(owner));
    for (Refused& refused : refused_)
        if (auto owner = refused.owner.lock())
            requests.push_back(std::move(owner));
    std::vector<std::shared_ptr<ImageRequest>> images;
    for (auto& [id, pending] : images_)
        if (auto owner = pending.owner.lock())
            images.push_back(std::move(owner));
    transfers_.clear();
    refused_.clear();
    images_.clear();
    for (const auto& request : requests)
        if (!request->isDone())
            request->finish(RequestOutcome::Cancelled, 0, std::string(kShutDownText), {});
    for (const auto& image : images)
        if (!image->isDone())
            image->finish(RequestOutcome::Cancelled, 0, std::string(kShutDownText), {});
}

// --- HttpClient --------------------------------------------------------------

HttpClient::HttpClient(HttpClientConfig config) : core_(std::make_shared<HttpClientCore>(config)) {}

HttpClient::~HttpClient() {
    core_->shutDown();
}

std::shared_ptr<HttpRequest> HttpClient::get(HttpRequestOptions options, Callback onDone) {
    auto request = std::make_shared<HttpRequest>();
    core_->start(core_, request, std::move(options), std::move(onDone));
    return request;
}

std::shared_ptr<ImageRequest> HttpClient::getImage(HttpRequestOptions options,
                                                   ImageCallback onDone) {
    auto image = std::make_shared<ImageRequest>();
    core_->startImage(core_, image, std::move(options), std::move(onDone));
    return image;
}

void HttpClient::poll() {
    core_->poll();
}

std::size_t HttpClient::inFlight() const {
    return core_->inFlight();
}

HttpRequestOptions pictureOptions(std::string url) {
    HttpRequestOptions options;
    options.url = std::move(url);
    options.maxBodyBytes = kPictureBodyLimitBytes;
    return options;
}

}  // namespace hr
