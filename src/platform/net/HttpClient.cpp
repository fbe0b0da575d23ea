// Design note. Every libcurl handle lives on the client's network thread,
// which alone runs curl_multi_perform: receiving, TLS and the copying of
// bodies never happen on the frame thread, however much or however fast a
// server sends. The frame thread and the network thread meet at two queues
// under one mutex:
//
//   get() -> a Start command (id, options) -> the network thread makes the
//            Transfer (easy handle, body buffer) and adds it to the multi handle
//   cancel() -> a Cancel command; the transfer and its buffer go there
//   the network thread -> a Result (outcome, status, error, body) per finished
//            transfer -> poll() takes them, and each live, still-pending owner
//            gets its result, then its callback runs.
//
// The frame thread keeps, per id, the owner's weak handle and its callback
// (pending_); a cancel() erases that entry at once, so a result that arrives
// later finds no one and is dropped. Taking all results out of the queue
// before any callback runs is what makes callbacks safe to start, cancel or
// drop requests (their own included). A body is moved, never copied, on its
// way to its owner.
//
// Pictures ride on an inner HttpRequest owned by the ImageRequest. A finished
// download hands its bytes to the DecodeWorker; poll() collects the decoded
// results. The image's callback lives in images_ on the main thread only.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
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
    void cancelTransfer(std::uint64_t id);
    void cancelImage(std::uint64_t id);
    void poll();
    void shutDown();
    std::size_t inFlight() const { return pending_.size() + decodesRunning_; }

private:
    // Network thread only.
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
    };
    // From the frame thread to the network thread.
    struct Command {
        std::uint64_t id = 0;
        bool cancel = false;
        HttpRequestOptions options;  // for a start
    };
    // From the network thread to the frame thread.
    struct Result {
        std::uint64_t id = 0;
        RequestOutcome outcome = RequestOutcome::NetworkError;
        long status = 0;
        std::string error;
        std::string body;
    };
    // Frame thread only: who waits for each transfer.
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

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::string configure(Transfer& transfer, const HttpRequestOptions& options);
    void send(Command command);
    void refuse(const std::shared_ptr<HttpRequest>& request, HttpClient::Callback onDone,
                std::string error);
    void deliverRefused();
    void deliverResults();
    void onDownloaded(std::uint64_t imageId, HttpRequest& download);
    void deliverDecoded();
    void finishImage(std::uint64_t imageId, RequestOutcome outcome, long status, std::string error,
                     RgbaImage image);

    // The network thread.
    void run();
    void apply(std::vector<Command>& commands);
    void startTransfer(Command& command);
    void collectFinished();
    static Result resultOf(Transfer& transfer, CURLcode code);

    HttpClientConfig config_;
    CURLM* multi_ = nullptr;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::uint64_t, Pending> pending_;
    std::vector<Refused> refused_;
    std::unordered_map<std::uint64_t, PendingImage> images_;
    std::size_t decodesRunning_ = 0;
    bool polling_ = false;

    std::mutex mutex_;  // guards commands_, results_ and stopping_
    std::vector<Command> commands_;
    std::vector<Result> results_;
    bool stopping_ = false;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;  // network thread
    std::thread network_;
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
    if (multi_ != nullptr) {
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, config_.maxCachedConnections);
        network_ = std::thread([this] { run(); });
    }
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

void HttpClientCore::send(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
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
    if (multi_ == nullptr || !network_.joinable())
        return refuse(request, std::move(onDone), "HTTP client unavailable");
    pending_.emplace(request->transferId_, Pending{request, std::move(onDone)});
    send({.id = request->transferId_, .cancel = false, .options = std::move(options)});
}

void HttpClientCore::cancelTransfer(std::uint64_t id) {
    if (pending_.erase(id) != 0)
        send({.id = id, .cancel = true, .options = {}});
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
    std::vector<Result> results;
    {
        std::lock_guard lock(mutex_);
        results.swap(results_);
    }
    // Every finished transfer leaves pending_ before any callback runs.
    std::vector<std::pair<Pending, Result>> finished;
    for (Result& result : results) {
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

// --- The network thread ------------------------------------------------------

void HttpClientCore::run() {
    std::vector<Command> commands;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                break;
            commands.swap(commands_);
        }
        apply(commands);
        commands.clear();
        int running = 0;
        curl_multi_perform(multi_, &running);
        collectFinished();
        // Wakes on socket activity, a curl timer, or send() and shutDown().
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    transfers_.clear();
}

void HttpClientCore::apply(std::vector<Command>& commands) {
    for (Command& command : commands) {
        if (command.cancel) {
            // Detaches the easy handle there and then: no write callback follows.
            transfers_.erase(command.id);
        } else {
            startTransfer(command);
        }
    }
}

void HttpClientCore::startTransfer(Command& command) {
    auto fail = [&](std::string error) {
        std::lock_guard lock(mutex_);
        results_.push_back({command.id, RequestOutcome::NetworkError, 0, std::move(error), {}});
    };
    auto transfer = std::make_unique<Transfer>();
    transfer->id = command.id;
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr)
        return fail("out of memory");
    transfer->maxBodyBytes = command.options.maxBodyBytes;
    if (std::string error = configure(*transfer, command.options); !error.empty())
        return fail(std::move(error));
    if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK)
        return fail("could not start the request");
    transfer->attachedTo = multi_;
    transfers_.emplace(command.id, std::move(transfer));
}

void HttpClientCore::collectFinished() {
    std::vector<Result> finished;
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
        finished.push_back(resultOf(*raw, code));
        transfers_.erase(it);
    }
    if (finished.empty())
        return;
    std::lock_guard lock(mutex_);
    for (Result& r : finished) results_.push_back(std::move(r));
}

HttpClientCore::Result HttpClientCore::resultOf(Transfer& transfer, CURLcode code) {
    Result r;
    r.id = transfer.id;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.outcome = RequestOutcome::NetworkError;
        r.error = "answer larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        std::string_view detail(transfer.errorText);
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) {
            detail.remove_suffix(1);
        }
        std::string text = curl_easy_strerror(code);
        if (!detail.empty())
            text += std::string(": ") + std::string(detail);
        r.outcome = RequestOutcome::NetworkError;
        r.error = logSafe(text);
    } else if (r.status < 200 || r.status > 299) {
        r.outcome = RequestOutcome::HttpError;
        r.error = "HTTP error " + std::to_string(r.status);
        r.body = std::move(transfer.body);
    } else {
        r.outcome = RequestOutcome::Ok;
        r.body = std::move(transfer.body);
    }
    return r;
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
    // complete() still holds it, so the reference it passed stays valid.
    image->finish(outcome, status, std::move(error), std::move(pixels));
    if (pending.onDone)
        pending.onDone(*image);
}

void HttpClientCore::shutDown() {
    if (network_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        network_.join();  // it lets go of every transfer on its way out
    }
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
