// Design note. The web build's transport under HttpClient (whose interface,
// bounds and request checks are the same in every build): emscripten's fetch
// (the browser's XMLHttpRequest). The browser calls our fetch callbacks between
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
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpTransport.h"
#include "platform/net/LogSafe.h"

namespace hr {

namespace {

// Node (the headless runs) has no XMLHttpRequest for emscripten's fetch.
// clang-format off
EM_JS(int, hr_fetch_available, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });
// clang-format on

class FetchTransport final : public HttpTransport {
public:
    FetchTransport() = default;
    ~FetchTransport() override { shutDown(); }
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    bool available() const override { return hr_fetch_available() != 0; }
    bool refusesOtherSchemes() const override { return false; }
    std::string start(std::uint64_t id, HttpRequestOptions options) override;
    void cancel(std::uint64_t id) override { transfers_.erase(id); }
    std::vector<TransferResult> takeFinished() override;
    void shutDown() override { transfers_.clear(); }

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
    };

    static void onFetchDone(emscripten_fetch_t* fetch);
    static TransferResult resultOf(Transfer& transfer);

    std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
};

// The browser's callback: record the answer; the client's poll() does the rest.
void FetchTransport::onFetchDone(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    transfer->finished = true;
    transfer->status = fetch->status;
    const auto bytes = static_cast<std::size_t>(fetch->numBytes);
    if (fetch->status == 0) {
        transfer->failed = true;
        transfer->error = logSafe(std::string("could not reach the server: ") + fetch->statusText);
    } else if (bytes > transfer->maxBodyBytes) {
        transfer->failed = true;
        transfer->error = tooLargeError(transfer->maxBodyBytes);
    } else if (fetch->data && bytes > 0) {
        transfer->body.assign(fetch->data, bytes);
    }
    transfer->fetch = nullptr;
    emscripten_fetch_close(fetch);
}

std::string FetchTransport::start(std::uint64_t id, HttpRequestOptions options) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBodyBytes = options.maxBodyBytes;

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
    attr.timeoutMSecs = static_cast<unsigned>(timeoutMilliseconds(options.totalTimeoutSeconds));
    attr.userData = transfer.get();
    attr.onsuccess = &FetchTransport::onFetchDone;
    attr.onerror = &FetchTransport::onFetchDone;
    // The header strings are copied by emscripten_fetch before it returns.
    transfer->fetch = emscripten_fetch(&attr, options.url.c_str());
    if (!transfer->fetch)
        return "could not start the request";
    transfers_.emplace(id, std::move(transfer));
    return {};
}

std::vector<TransferResult> FetchTransport::takeFinished() {
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        if (it->second->finished) {
            finished.push_back(std::move(it->second));
            it = transfers_.erase(it);
        } else {
            ++it;
        }
    }
    // The map's order is no order: hand results over in the order requested.
    std::sort(finished.begin(), finished.end(),
              [](const auto& a, const auto& b) { return a->id < b->id; });
    std::vector<TransferResult> results;
    results.reserve(finished.size());
    for (auto& transfer : finished) results.push_back(resultOf(*transfer));
    return results;
}

TransferResult FetchTransport::resultOf(Transfer& transfer) {
    if (transfer.failed) {
        return {transfer.id,
                RequestOutcome::NetworkError,
                transfer.status,
                std::move(transfer.error),
                {}};
    }
    return answeredResult(transfer.id, transfer.status, std::move(transfer.body));
}

}  // namespace

std::unique_ptr<HttpTransport> makeHttpTransport(const HttpClientConfig&) {
    return std::make_unique<FetchTransport>();
}

}  // namespace hr
