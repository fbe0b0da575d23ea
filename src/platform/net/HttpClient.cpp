// Design note. HttpClientCore owns every libcurl handle. A request handle
// (HttpRequest/ImageRequest) holds the core weakly plus an id, and the core
// holds each handle weakly, so neither keeps the other alive:
//
//   get() -> Transfer (easy handle, body buffer) in transfers_, keyed by id
//   poll() -> curl_multi_perform -> finished transfers leave transfers_ first,
//             then each live, still-pending owner gets its result, then its
//             callback runs.
//
// Taking a finished transfer out of the map before any callback runs is what
// makes callbacks safe to start, cancel or drop requests (their own included).
// A cancel() erases the transfer, which detaches its easy handle from the
// multi handle there and then; its write callback can only run inside
// curl_multi_perform, so nothing touches the freed buffer afterwards.
//
// Pictures ride on an inner HttpRequest owned by the ImageRequest. A finished
// download hands its bytes to the DecodeWorker; poll() collects the decoded
// results. The image's callback lives in images_ on the main thread only.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/net/DecodeWorker.h"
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

// Header values may come from server answers (the ad's promotion code), so a
// line break in one would let the server write our request for us.
std::string validate(const HttpRequestOptions& options) {
    if (options.url.empty())
        return "invalid request: empty URL";
    if (hasLineBreakOrNul(options.url))
        return "invalid request: control character in URL";
    for (const auto& [name, value] : options.headers) {
        if (name.empty() || !std::all_of(name.begin(), name.end(), isTokenChar)) {
            return "invalid request: bad header name \"" + logSafe(name, 40) + "\"";
        }
        if (hasLineBreakOrNul(value))
            return "invalid request: line break in header " + name;
    }
    if (!(options.connectTimeoutSeconds > 0) || !(options.totalTimeoutSeconds > 0)) {
        return "invalid request: timeouts must be positive";
    }
    if (options.maxBodyBytes == 0)
        return "invalid request: zero body cap";
    return {};
}

long toMilliseconds(double seconds) {
    const double ms = std::ceil(seconds * 1000.0);
    return ms > 1e9 ? 1000000000L : static_cast<long>(ms);
}

}  // namespace

class HttpClientCore {
public:
    explicit HttpClientCore(HttpClientConfig config);
    ~HttpClientCore();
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
        ~Transfer();
        Transfer(const Transfer&) = delete;
        Transfer& operator=(const Transfer&) = delete;

        std::uint64_t id = 0;
        CURL* easy = nullptr;
        CURLM* attachedTo = nullptr;
        curl_slist* headers = nullptr;
        std::size_t maxBodyBytes = 0;
        bool tooLarge = false;
        std::string body;
        char errorText[CURL_ERROR_SIZE] = {};
        std::weak_ptr<HttpRequest> owner;
        HttpClient::Callback onDone;
    };

    // A request refused at get(): it completes in the next poll() like any other.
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

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    std::string configure(Transfer& transfer, const HttpRequestOptions& options);
    void refuse(const std::shared_ptr<HttpRequest>& request, HttpClient::Callback onDone,
                std::string error);
    void deliverRefused();
    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> takeFinishedTransfers();
    void complete(Transfer& transfer, CURLcode code);
    void onDownloaded(std::uint64_t imageId, HttpRequest& download);
    void deliverDecoded();
    void finishImage(std::uint64_t imageId, RequestOutcome outcome, long status, std::string error,
                     RgbaImage image);

    HttpClientConfig config_;
    CURLM* multi_ = nullptr;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<Refused> refused_;
    std::unordered_map<std::uint64_t, PendingImage> images_;
    std::size_t decodesRunning_ = 0;
    bool polling_ = false;
    DecodeWorker decoder_;  // last: joined before the maps it reports into go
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

HttpClientCore::HttpClientCore(HttpClientConfig config) : config_(config) {
    // Reference-counted and thread-safe in the libcurl we build against.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (multi_ != nullptr)
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, config_.maxCachedConnections);
}

HttpClientCore::~HttpClientCore() {
    shutDown();
    if (multi_ != nullptr)
        curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

HttpClientCore::Transfer::~Transfer() {
    if (attachedTo != nullptr)
        curl_multi_remove_handle(attachedTo, easy);
    if (easy != nullptr)
        curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

std::size_t HttpClientCore::onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxBodyBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;  // anything but `bytes` aborts the transfer here and now
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::string HttpClientCore::configure(Transfer& transfer, const HttpRequestOptions& options) {
    CURL* easy = transfer.easy;
    for (const auto& [name, value] : options.headers) {
        // "Name:" would tell libcurl to drop the header; "Name;" sends it empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl_slist_append(transfer.headers, line.c_str());
        if (grown == nullptr)
            return "out of memory";
        transfer.headers = grown;
    }
    bool ok = true;
    const auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, options.url.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_HTTPHEADER, transfer.headers);
    // Links come from server answers too (the ad's picture): never let one
    // reach a local file or another protocol, directly or by a redirect.
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(options.connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT_MS, toMilliseconds(options.totalTimeoutSeconds));
    set(CURLOPT_NOSIGNAL, 1L);
    // A declared Content-Length over the cap fails before any body arrives;
    // onBody() catches answers that don't declare one.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &HttpClientCore::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_ERRORBUFFER, transfer.errorText);
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    return ok ? std::string() : "could not set up the request";
}

void HttpClientCore::refuse(const std::shared_ptr<HttpRequest>& request,
                            HttpClient::Callback onDone, std::string error) {
    refused_.push_back({request, std::move(onDone), std::move(error)});
}

void HttpClientCore::start(const std::shared_ptr<HttpClientCore>& self,
                           const std::shared_ptr<HttpRequest>& request, HttpRequestOptions options,
                           HttpClient::Callback onDone) {
    request->core_ = self;
    request->transferId_ = nextId_++;
    if (std::string error = validate(options); !error.empty()) {
        return refuse(request, std::move(onDone), std::move(error));
    }
    if (inFlight() >= config_.maxInFlight) {
        return refuse(request, std::move(onDone), "too many requests in flight");
    }
    if (multi_ == nullptr)
        return refuse(request, std::move(onDone), "HTTP client unavailable");

    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr)
        return refuse(request, std::move(onDone), "out of memory");
    transfer->maxBodyBytes = options.maxBodyBytes;
    if (std::string error = configure(*transfer, options); !error.empty()) {
        return refuse(request, std::move(onDone), std::move(error));
    }
    if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        return refuse(request, std::move(onDone), "could not start the request");
    }
    transfer->attachedTo = multi_;
    transfer->id = request->transferId_;
    transfer->owner = request;
    transfer->onDone = std::move(onDone);
    transfers_.emplace(request->transferId_, std::move(transfer));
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
    // The download belongs to the image, so this runs only while both live.
    start(self, image->download_, std::move(options),
          [this, imageId](HttpRequest& download) { onDownloaded(imageId, download); });
}

void HttpClientCore::cancelImage(std::uint64_t id) {
    const auto it = images_.find(id);
    if (it == images_.end())
        return;
    // A decode already under way still occupies the worker; it is counted
    // until its result comes back and is thrown away.
    if (it->second.decoding && decoder_.drop(id))
        --decodesRunning_;
    images_.erase(it);
}

void HttpClientCore::poll() {
    if (polling_ || multi_ == nullptr)
        return;
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};

    deliverRefused();
    int running = 0;
    curl_multi_perform(multi_, &running);
    for (auto& [transfer, code] : takeFinishedTransfers()) complete(*transfer, code);
    deliverDecoded();
}

void HttpClientCore::deliverRefused() {
    for (Refused& refused : std::exchange(refused_, {})) {
        const auto owner = refused.owner.lock();
        if (!owner || owner->isDone())
            continue;  // dropped or cancelled meanwhile
        owner->finish(RequestOutcome::NetworkError, 0, std::move(refused.error), {});
        if (refused.onDone)
            refused.onDone(*owner);
    }
}

std::vector<std::pair<std::unique_ptr<HttpClientCore::Transfer>, CURLcode>>
HttpClientCore::takeFinishedTransfers() {
    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode code = message->data.result;
        Transfer* raw = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
        // The message is invalid once its handle is removed, so read it first.
        if (raw == nullptr)
            continue;
        const auto it = transfers_.find(raw->id);
        if (it == transfers_.end() || it->second.get() != raw)
            continue;
        curl_multi_remove_handle(multi_, raw->easy);
        raw->attachedTo = nullptr;
        finished.emplace_back(std::move(it->second), code);
        transfers_.erase(it);
    }
    return finished;
}

void HttpClientCore::complete(Transfer& transfer, CURLcode code) {
    const auto owner = transfer.owner.lock();
    if (!owner || owner->isDone())
        return;  // dropped, or cancelled by an earlier callback

    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        owner->finish(RequestOutcome::NetworkError, status,
                      "answer larger than " + std::to_string(transfer.maxBodyBytes) + " bytes", {});
    } else if (code != CURLE_OK) {
        std::string_view detail(transfer.errorText);
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) {
            detail.remove_suffix(1);
        }
        std::string text = curl_easy_strerror(code);
        if (!detail.empty())
            text += std::string(": ") + std::string(detail);
        owner->finish(RequestOutcome::NetworkError, status, logSafe(text), {});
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
    if (!download.succeeded()) {
        return finishImage(imageId, download.outcome(), download.status(), download.error(), {});
    }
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
            continue;  // cancelled while decoding
        const auto image = it->second.owner.lock();
        const long status = image ? image->status_ : 0;
        if (done.result.ok()) {
            finishImage(done.id, RequestOutcome::Ok, status, {}, std::move(done.result.image));
        } else {
            finishImage(done.id, RequestOutcome::DecodeError, status, std::move(done.result.error),
                        {});
        }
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
    // finish() drops the image's download; when we got here from its callback,
    // complete() still holds it, so the reference it passed stays valid.
    image->finish(outcome, status, std::move(error), std::move(pixels));
    if (pending.onDone)
        pending.onDone(*image);
}

void HttpClientCore::shutDown() {
    // Detach every owner first: finishing one may drop others' last handles.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (auto& [id, transfer] : transfers_) {
        if (auto owner = transfer->owner.lock())
            requests.push_back(std::move(owner));
    }
    for (Refused& refused : refused_) {
        if (auto owner = refused.owner.lock())
            requests.push_back(std::move(owner));
    }
    std::vector<std::shared_ptr<ImageRequest>> images;
    for (auto& [id, pending] : images_) {
        if (auto owner = pending.owner.lock())
            images.push_back(std::move(owner));
    }
    transfers_.clear();
    refused_.clear();
    images_.clear();
    for (const auto& request : requests) {
        if (!request->isDone()) {
            request->finish(RequestOutcome::Cancelled, 0, std::string(kShutDownText), {});
        }
    }
    for (const auto& image : images) {
        if (!image->isDone()) {
            image->finish(RequestOutcome::Cancelled, 0, std::string(kShutDownText), {});
        }
    }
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
