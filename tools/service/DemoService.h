// A loopback stand-in for the game's two web services: the version service
// ("get_version.php") and the cross-promotion service ("api/app_get",
// "api/app_statistics", plus the ad's picture). It records every request with
// its headers in wire order, and breaks on demand so the client's failure
// paths can be exercised: see FaultMode and the /_fault control endpoint.
//
// Threading: run() serves on the calling thread with a pool of handler
// threads; every other call may come from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace hr {

enum class FaultMode {
    None,
    Http500,           // every matching answer is "500 Internal Server Error"
    Slow,              // answers after delayMs
    MalformedJson,     // the JSON endpoints answer broken JSON
    Oversize,          // a body of oversizeBytes, chunked (no declared length)
    OversizeDeclared,  // the same with a Content-Length header
    CorruptPicture,    // the picture keeps its PNG header but does not decode
    RedirectLoop,      // a redirect back to the same link, forever
    Empty,             // 200 with an empty body
    NulBytes,          // the usual body followed by a NUL and more text
    Refuse,            // stop listening for refuseMs, then listen again
};

std::string_view faultName(FaultMode mode);
std::optional<FaultMode> parseFault(std::string_view name);

struct FaultSettings {
    FaultMode mode = FaultMode::None;
    std::string path;     // only requests of this path (e.g. "/api/app_get"); empty = all
    int count = -1;       // how many answers to break before healing; -1 = no end
    int delayMs = 3000;   // Slow
    int refuseMs = 3000;  // Refuse; 0 = until the service stops
    std::size_t oversizeBytes = 8 * 1024 * 1024;
};

struct DemoServiceOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::string version = "1.2";
    std::string adMsg = "Success";
    std::string clickUrl = "https://example.invalid/store/horse-ride";
    std::string proCode = "DEMO-PRO-1";
    int pictureWidth = 64;
    int pictureHeight = 32;
    FaultSettings fault;
};

struct RecordedRequest {
    std::uint64_t id = 0;
    std::string method;
    std::string path;
    std::string query;                                         // without the "?"
    std::vector<std::pair<std::string, std::string>> headers;  // wire order
    std::string fault;          // name of the fault applied to the answer, "none" otherwise
    std::size_t bytesSent = 0;  // body bytes the client accepted (oversize answers)

    // The first value of a header, compared case-insensitively; empty if absent.
    std::string header(std::string_view name) const;
};

// A small RGBA test picture as PNG bytes (a gradient, so pixels are checkable).
std::string makeDemoPng(int width, int height);
// The same picture as a baseline JPEG (lossy: pixels are close, not equal).
std::string makeDemoJpeg(int width, int height);
// The RGBA value makeDemoPng() puts at (x, y).
std::uint32_t demoPixel(int x, int y);

class RecordingServer;

class DemoService {
public:
    explicit DemoService(DemoServiceOptions options = {});
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Binds the listening socket; returns the port, or -1. Connections queue
    // from here on, before run() starts accepting them.
    int bind();
    // Serves until stop(), including Refuse pauses. Call after bind().
    void run();
    // Ends run() from any thread other than a handler's; waits for it.
    void stop();

    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:PORT/"

    void setFault(FaultSettings fault);
    std::vector<RecordedRequest> recorded() const;
    void clearRecorded();
    // Called on a handler thread for every recorded request.
    void onRequest(std::function<void(const RecordedRequest&)> listener);

private:
    void installRoutes(RecordingServer& server);
    std::unique_ptr<RecordingServer> makeServer();
    void serve(RecordingServer& server, const httplib::Request& req, httplib::Response& res);
    void serveOversize(std::uint64_t id, std::size_t total, bool chunked, httplib::Response& res);
    void answer(const RecordedRequest& request, httplib::Response& res) const;
    void interruptListening(std::unique_lock<std::mutex>& lock);
    FaultMode takeFault(std::string_view path, bool isJson, bool isPicture, FaultSettings& used);
    std::uint64_t record(RecordedRequest request);
    void addBytesSent(std::uint64_t id, std::size_t bytes);
    bool sleepUnlessStopping(int ms);

    const DemoServiceOptions options_;
    const std::string picture_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    FaultSettings fault_;
    std::vector<RecordedRequest> recorded_;
    std::uint64_t nextId_ = 1;
    std::function<void(const RecordedRequest&)> listener_;
    int port_ = -1;
    bool stopping_ = false;
    bool running_ = false;
    bool listening_ = false;
    std::optional<int> refuseMs_;
    std::unique_ptr<RecordingServer> server_;
};

}  // namespace hr
