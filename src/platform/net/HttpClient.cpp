// Design note. The client's frame-thread side, the same in every build; the
// transport under it (HttpTransport.h) only moves bytes.
//
// Per transfer id the core keeps the owner's weak handle and its callback
// (pending_). A cancel() erases that entry at once and tells the transport,
// so a result that still arrives finds no one and is dropped. poll() takes
// every finished result out of the transport before any callback runs, which
// is what makes callbacks safe to start, cancel or drop requests (their own
// included). A request refused at get() (bad options, too many in flight, no
// transport) waits in refused_ and completes in the next poll() like any
// other, so get() never fails synchronously.
//
// Pictures ride on an inner HttpRequest owned by the ImageRequest. A finished
// download hands its bytes to the DecodeWorker; poll() collects the decoded
// results. The image's callback lives in images_ on the main thread only.
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/DecodeWorker.h"
#include "platform/net/HttpTransport.h"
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

// Header values may come from server answers (the ad's promotion code), so a
// line break in one would let the server write our request for us. Links come
// from answers too (the ad's picture) and must not reach another protocol.
std::string validate(const HttpRequestOptions& options, bool checkScheme) {
    if (options.url.empty())
        return "invalid request: empty URL";
    if (hasLineBreakOrNul(options.url))
        return "invalid request: control character in URL";
    if (checkScheme && !startsWithNoCase(options.url, "http://") &&
        !startsWithNoCase(options.url, "https://"))
        return "invalid request: only http and https are fetched";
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

}  // namespace

TransferResult answeredResult(std::uint64_t id, long status, std::string body) {
    TransferResult r{.id = id, .outcome = RequestOutcome::Ok, .status = status};
    if (status < 200 || status > 299) {
        r.outcome = RequestOutcome::HttpError;
        r.error = "HTTP error " + std::to_string(status);
    }
    r.body = std::move(body);
    return r;
}

std::string tooLargeError(std::size_t maxBodyBytes) {
    return "answer larger than " + std::to_string(maxBodyBytes) + " bytes";
}

long timeoutMilliseconds(double seconds) {
    const double ms = std::ceil(seconds * 1000.0);
    return ms > 1e9 ? 1000000000L : static_cast<long>(ms);
}

class HttpClientCore {
public:
    explicit HttpClientCore(HttpClientConfig config)
        : config_(config), transport_(makeHttpTransport(config)) {}
    ~HttpClientCore() { shutDown(); }
    HttpClientCore(const HttpClientCore&) = delete;
    HttpClientCore& operator=(const HttpClientCore&) = delete;

    void start(const std::shared_ptr<HttpClientCore>& self,
               const std::shared_ptr<HttpRequest>& request, HttpRequestOptions options,
               HttpClient::Callback onDone);
    void startImage(const std::shared_ptr<HttpClientCore>& self,
                    const std::shared_ptr<ImageRequest>& image, HttpRequestOptions options,
                    HttpClient::ImageCallback onDone);
    void cancelTransfer(std::uint64_t id);
    void cancelImage(std::uint64_t id);
    void poll();
    void shutDown();
    std::size_t inFlight() const { return pending_.size() + decodesRunning_; }

private:
    // Who waits for each transfer.
    struct Pending {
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

    void refuse(const std::shared_ptr<HttpRequest>& request, HttpClient::Callback onDone,
                std::string error);
    void deliverRefused();
    void deliverResults();
    void onDownloaded(std::uint64_t imageId, HttpRequest& download);
    void deliverDecoded();
    void finishImage(std::uint64_t imageId, RequestOutcome outcome, long status, std::string error,
                     RgbaImage image);

    HttpClientConfig config_;
    std::unique_ptr<HttpTransport> transport_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Pending> pending_;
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

void HttpClientCore::refuse(const std::shared_ptr<HttpRequest>& request,
                            HttpClient::Callback onDone, std::string error) {
    refused_.push_back({request, std::move(onDone), std::move(error)});
}

void HttpClientCore::start(const std::shared_ptr<HttpClientCore>& self,
                           const std::shared_ptr<HttpRequest>& request, HttpRequestOptions options,
                           HttpClient::Callback onDone) {
    request->core_ = self;
    request->transferId_ = nextId_++;
    if (std::string error = validate(options, !transport_->refusesOtherSchemes()); !error.empty()) {
        return refuse(request, std::move(onDone), std::move(error));
    }
    if (inFlight() >= config_.maxInFlight) {
        return refuse(request, std::move(onDone), "too many requests in flight");
    }
    if (!transport_->available())
        return refuse(request, std::move(onDone), "HTTP client unavailable");
    if (std::string error = transport_->start(request->transferId_, std::move(options));
        !error.empty()) {
        return refuse(request, std::move(onDone), std::move(error));
    }
    pending_.emplace(request->transferId_, Pending{request, std::move(onDone)});
}

void HttpClientCore::cancelTransfer(std::uint64_t id) {
    if (pending_.erase(id) != 0)
        transport_->cancel(id);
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
    if (polling_)
        return;
    polling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{polling_};

    deliverRefused();
    deliverResults();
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

void HttpClientCore::deliverResults() {
    std::vector<TransferResult> results = transport_->takeFinished();
    // Every finished transfer leaves pending_ before any callback runs.
    std::vector<std::pair<Pending, TransferResult>> finished;
    for (TransferResult& result : results) {
        const auto it = pending_.find(result.id);
        if (it == pending_.end())
            continue;  // cancelled after it finished
        finished.emplace_back(std::move(it->second), std::move(result));
        pending_.erase(it);
    }
    for (auto& [waiter, result] : finished) {
        const auto owner = waiter.owner.lock();
        if (!owner || owner->isDone())
            continue;  // dropped, or cancelled by an earlier callback
        owner->finish(result.outcome, result.status, std::move(result.error),
                      std::move(result.body));
        if (waiter.onDone)
            waiter.onDone(*owner);
    }
}

// --- Pictures ----------------------------------------------------------------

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
    // deliverResults() still holds it, so the reference it passed stays valid.
    image->finish(outcome, status, std::move(error), std::move(pixels));
    if (pending.onDone)
        pending.onDone(*image);
}

void HttpClientCore::shutDown() {
    transport_->shutDown();  // it lets go of every transfer on its way out
    // Detach every owner first: finishing one may drop others' last handles.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (auto& [id, waiter] : pending_) {
        if (auto owner = waiter.owner.lock())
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
    pending_.clear();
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
