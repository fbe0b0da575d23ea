// Design note. The desktop's transport under HttpClient. Every libcurl
// handle lives on the transport's network thread, which alone runs
// curl_multi_perform: receiving, TLS and the copying of bodies never happen
// on the frame thread, however much or however fast a server sends. The
// frame thread and the network thread meet at two queues under one mutex:
//
//   start() -> a Start command (id, options) -> the network thread makes the
//              Transfer (easy handle, body buffer) and adds it to the multi handle
//   cancel() -> a Cancel command; the transfer and its buffer go there
//   the network thread -> a TransferResult per finished transfer ->
//              takeFinished() hands them to the client's poll().
//
// A transfer that cannot be set up on the network thread is reported through
// the same queue, so start() itself never fails.
#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpTransport.h"
#include "platform/net/LogSafe.h"

namespace hr {

namespace {

class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(const HttpClientConfig& config);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    bool available() const override { return multi_ != nullptr && network_.joinable(); }
    bool refusesOtherSchemes() const override { return true; }
    std::string start(std::uint64_t id, HttpRequestOptions options) override;
    void cancel(std::uint64_t id) override;
    std::vector<TransferResult> takeFinished() override;
    void shutDown() override;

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

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::string configure(Transfer& transfer, const HttpRequestOptions& options);
    void send(Command command);

    // The network thread.
    void run();
    void apply(std::vector<Command>& commands);
    void startTransfer(Command& command);
    void collectFinished();
    static TransferResult resultOf(Transfer& transfer, CURLcode code);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;  // guards commands_, results_ and stopping_
    std::vector<Command> commands_;
    std::vector<TransferResult> results_;
    bool stopping_ = false;
    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;  // network thread
    std::thread network_;
};

CurlTransport::CurlTransport(const HttpClientConfig& config) {
    // Reference-counted and thread-safe in the libcurl we build against.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (multi_ != nullptr) {
        curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, config.maxCachedConnections);
        network_ = std::thread([this] { run(); });
    }
}

CurlTransport::~CurlTransport() {
    shutDown();
    if (multi_ != nullptr)
        curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

CurlTransport::Transfer::~Transfer() {
    if (attachedTo != nullptr)
        curl_multi_remove_handle(attachedTo, easy);
    if (easy != nullptr)
        curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}

std::size_t CurlTransport::onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxBodyBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return 0;  // anything but `bytes` aborts the transfer here and now
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::string CurlTransport::configure(Transfer& transfer, const HttpRequestOptions& options) {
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
    set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMilliseconds(options.connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT_MS, timeoutMilliseconds(options.totalTimeoutSeconds));
    set(CURLOPT_NOSIGNAL, 1L);
    // A declared Content-Length over the cap fails before any body arrives;
    // onBody() catches answers that don't declare one.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &CurlTransport::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_ERRORBUFFER, transfer.errorText);
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    return ok ? std::string() : "could not set up the request";
}

void CurlTransport::send(Command command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    curl_multi_wakeup(multi_);
}

std::string CurlTransport::start(std::uint64_t id, HttpRequestOptions options) {
    send({.id = id, .cancel = false, .options = std::move(options)});
    return {};
}

void CurlTransport::cancel(std::uint64_t id) {
    send({.id = id, .cancel = true, .options = {}});
}

std::vector<TransferResult> CurlTransport::takeFinished() {
    std::vector<TransferResult> results;
    std::lock_guard lock(mutex_);
    results.swap(results_);
    return results;
}

void CurlTransport::shutDown() {
    if (!network_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    network_.join();  // it lets go of every transfer on its way out
}

// --- The network thread ------------------------------------------------------

void CurlTransport::run() {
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

void CurlTransport::apply(std::vector<Command>& commands) {
    for (Command& command : commands) {
        if (command.cancel) {
            // Detaches the easy handle there and then: no write callback follows.
            transfers_.erase(command.id);
        } else {
            startTransfer(command);
        }
    }
}

void CurlTransport::startTransfer(Command& command) {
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

void CurlTransport::collectFinished() {
    std::vector<TransferResult> finished;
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
    for (TransferResult& r : finished) results_.push_back(std::move(r));
}

TransferResult CurlTransport::resultOf(Transfer& transfer, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return {transfer.id,
                RequestOutcome::NetworkError,
                status,
                tooLargeError(transfer.maxBodyBytes),
                {}};
    }
    if (code != CURLE_OK) {
        std::string_view detail(transfer.errorText);
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) {
            detail.remove_suffix(1);
        }
        std::string text = curl_easy_strerror(code);
        if (!detail.empty())
            text += std::string(": ") + std::string(detail);
        return {transfer.id, RequestOutcome::NetworkError, status, logSafe(text), {}};
    }
    return answeredResult(transfer.id, status, std::move(transfer.body));
}

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const HttpClientConfig& config) {
    return std::make_unique<CurlTransport>(config);
}

}  // namespace hr
