/*
 * Runs a small local HTTP server that stands in for an ad service: it answers version, ad,
 * statistics and picture requests, logs what arrives, and can misbehave on demand. bind() must
 * come before run(), which blocks in a listen loop until stop(); control calls come in from other
 * threads or through the /_fault and /_recorded routes. A request on the catch-all route flows
 * through serve(): takeFault() picks a fault, record() logs it, answer() builds the normal reply,
 * and body faults then spoil it. One mutex guards the shared state, and one condition variable
 * wakes sleepers when stopping.
 */
#include "service/DemoService.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

#include "service/RecordingServer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace hr {

namespace {

// Single table for both directions: parseFault() reads names from the /_fault route, and
// faultName() writes them into the log. The array size is explicit, so it must grow with a new
// entry.
constexpr std::array<std::pair<FaultMode, std::string_view>, 11> kFaultNames{{
    {FaultMode::None, "none"},
    {FaultMode::Http500, "http500"},
    {FaultMode::Slow, "slow"},
    {FaultMode::MalformedJson, "malformed-json"},
    {FaultMode::Oversize, "oversize"},
    {FaultMode::OversizeDeclared, "oversize-declared"},
    {FaultMode::CorruptPicture, "corrupt-picture"},
    {FaultMode::RedirectLoop, "redirect-loop"},
    {FaultMode::Empty, "empty"},
    {FaultMode::NulBytes, "nul-bytes"},
    {FaultMode::Refuse, "refuse"},
}};

constexpr std::string_view kVersionPath = "/get_version.php";
constexpr std::string_view kAppGetPath = "/api/app_get";
constexpr std::string_view kStatisticsPath = "/api/app_statistics";
constexpr std::string_view kPicturePath = "/picture.png";
// Largest piece handed over per provider call, so the sent-byte count in the log advances in steps
// of at most 16384.
constexpr std::size_t kOversizeChunkBytes = 16 * 1024;

constexpr std::array<std::string_view, 5> kFetchHeaders{"publisherID", "deviceId", "creative",
                                                        "placementID", "appPackage"};
constexpr std::array<std::string_view, 5> kStatisticsHeaders{"publisherID", "deviceId", "action",
                                                             "proCode", "appPackage"};

// The size check comes first because the three-iterator std::equal would otherwise read past the
// end of a shorter b. The casts matter because std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Tests for presence rather than value, so a header sent with an empty value counts as there.
// RecordedRequest::header() can't tell those two cases apart.
bool hasHeader(const RecordedRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [&](const auto& header) { return equalsIgnoringCase(header.first, name); });
}

// The first required header that is absent, or empty when all are there.
template <std::size_t N>
std::string_view missingHeader(const RecordedRequest& request,
                               const std::array<std::string_view, N>& names) {
    for (std::string_view name : names) {
        if (!hasHeader(request, name))
            return name;
    }
    return {};
}

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "-1" parses, while "12x", "+5", an empty string and values
    // too big for int give nullopt.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Output callback for stb_image_write, which may deliver an image in several pieces; context is
// the std::string being filled, so the pieces must be appended, not assigned.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// Keeps the PNG signature and header chunk, so the picture passes a size check
// and fails only once decoding starts.
std::string corrupted(const std::string& png) {
    // The PNG signature is 8 bytes; the IHDR chunk is 25: 4 for length, 4 for type, 13 of data and
    // 4 for the CRC. The result is 33 genuine bytes followed by 64 filler bytes.
    constexpr std::size_t kSignatureAndHeader = 8 + 25;
    return png.substr(0, kSignatureAndHeader) + std::string(64, '\xAB');
}

}  // namespace

std::string_view faultName(FaultMode mode) {
    for (const auto& [value, name] : kFaultNames) {
        if (value == mode)
            return name;
    }
    return "none";
}

std::optional<FaultMode> parseFault(std::string_view name) {
    for (const auto& [value, text] : kFaultNames) {
        if (text == name)
            return value;
    }
    return std::nullopt;
}

// Returns the first match in arrival order, ignoring case, and an empty string when the header is
// absent.
std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return {};
}

// Packs a pixel as RGBA with red in the top byte. Red follows x and green follows y in steps of 8,
// wrapping every 32 pixels; blue and alpha are fixed. For example, (1, 2) gives 0x081080FF.
std::uint32_t demoPixel(int x, int y) {
    const auto red = static_cast<std::uint32_t>((x * 8) & 0xFF);
    const auto green = static_cast<std::uint32_t>((y * 8) & 0xFF);
    return red << 24 | green << 16 | 0x80u << 8 | 0xFFu;
}

std::string makeDemoPng(int width, int height) {
    // The cast makes the whole product size_t arithmetic, so large dimensions don't overflow int;
    // the index computation below does the same.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = demoPixel(x, y);
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Unpacks from the top byte down: the shifts are 24, 16, 8 and 0, giving R, G, B, A in
            // the order stb expects.
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(pixel >> (24 - 8 * c));
        }
    }
    std::string png;
    stbi_write_png_to_func(&appendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

std::string makeDemoJpeg(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = demoPixel(x, y);
            std::uint8_t* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Stops after three channels, which drops the alpha byte, since the buffer is plain
            // RGB.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(pixel >> (24 - 8 * c));
        }
    }
    std::string jpeg;
    stbi_write_jpg_to_func(&appendBytes, &jpeg, width, height, 3, rgb.data(), 90);
    return jpeg;
}

// --- DemoService ---------------------------------------------------------------

DemoService::DemoService(DemoServiceOptions options)
    : options_(std::move(options)),
      picture_(makeDemoPng(options_.pictureWidth, options_.pictureHeight)) {}

// Blocks until a run() on another thread has left its loop, because that loop uses the mutex and
// server that are about to be destroyed.
DemoService::~DemoService() {
    stop();
}

std::unique_ptr<RecordingServer> DemoService::makeServer() {
    auto server = std::make_unique<RecordingServer>();
    installRoutes(*server);
    return server;
}

// Only reserves the port; connections are accepted once run() is called. Returns the chosen port,
// or -1 when binding fails, in which case run() returns at once.
int DemoService::bind() {
    std::lock_guard lock(mutex_);
    server_ = makeServer();
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
    } else {
        port_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    // A refusal is a state of the listener, not of one request, so it is kept apart from fault_.
    // Set here, it makes run() start with the refusal before it ever listens.
    if (options_.fault.mode == FaultMode::Refuse) {
        refuseMs_ = options_.fault.refuseMs;
    } else {
        fault_ = options_.fault;
    }
    return port_;
}

int DemoService::port() const {
    std::lock_guard lock(mutex_);
    return port_;
}

std::string DemoService::baseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(port()) + "/";
}

void DemoService::run() {
    std::unique_lock lock(mutex_);
    if (!server_ || port_ <= 0)
        return;
    // Set under the same lock that stop() takes, so stop() knows whether there is a loop to wait
    // for.
    running_ = true;
    while (!stopping_) {
        if (!refuseMs_) {
            RecordingServer* server = server_.get();
            // Must be set before the lock is released: it tells interruptListening() that the
            // server is, or is about to be, inside listen_after_bind(). It also keeps server_ from
            // being replaced meanwhile.
            listening_ = true;
            // Request handlers lock the same mutex, so holding it while listening would block
            // them.
            lock.unlock();
            server->listen_after_bind();
            lock.lock();
            listening_ = false;
            // Listening can end for a stop, a refusal or a failure; only a pending refusal keeps
            // the loop going.
            if (stopping_ || !refuseMs_)
                break;
        }
        server_->closeListener();
        // Taking the value out clears it, so the next pass listens again. A refusal requested
        // during the wait below sets it anew and is served on the next pass, after the rebind.
        const int ms = *std::exchange(refuseMs_, std::nullopt);
        const auto stopRequested = [this] {
            return stopping_;
        };
        // A positive time is a temporary refusal, while zero or less refuses until stop(). The
        // predicate keeps other notifications from ending the wait early.
        if (ms > 0) {
            changed_.wait_for(lock, std::chrono::milliseconds(ms), stopRequested);
        } else {
            changed_.wait(lock, stopRequested);
        }
        if (stopping_)
            break;
        // SO_REUSEADDR lets us take the same port back at once; retry briefly in
        // case the old socket lingers.
        server_.reset();
        // Up to 50 attempts 20 ms apart, so about one second before giving up. The wait releases
        // the mutex, so server_ can be seen as null by other threads during this time.
        for (int attempt = 0; attempt < 50 && !server_; ++attempt) {
            auto fresh = makeServer();
            if (fresh->bind_to_port(options_.host, port_)) {
                server_ = std::move(fresh);
            } else {
                changed_.wait_for(lock, std::chrono::milliseconds(20), stopRequested);
            }
        }
        if (!server_)
            break;
    }
    running_ = false;
    // Wakes stop(), which waits for running_ to become false.
    changed_.notify_all();
}

// Ends listening whatever stage run() is in. The caller must hold the lock, and it may be released
// and retaken here, so state read before the call can be stale afterwards.
void DemoService::interruptListening(std::unique_lock<std::mutex>& lock) {
    // listen_after_bind() only notices stop() once it is accepting; wait for
    // that if run() has only just let go of the lock.
    while (listening_ && !server_->is_running()) {
        // Polls, because nothing signals the moment the server starts accepting. Since listening_
        // may turn false during the wait, it is tested again below.
        changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    if (listening_) {
        server_->stop();
    } else if (server_) {
        // Bound but not accepting yet (run() has not started): connections
        // would queue on the socket and be reset when run() closes it, where
        // a caller expects them refused.
        server_->closeListener();
    }
}

// Permanent: stopping_ is not reset, so a later run() skips its loop. Without an active run() the
// final wait returns at once.
void DemoService::stop() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    interruptListening(lock);
    changed_.wait(lock, [this] { return !running_; });
}

void DemoService::setFault(FaultSettings fault) {
    std::unique_lock lock(mutex_);
    if (fault.mode == FaultMode::Refuse) {
        // Drops any per-request fault, so the service answers normally once the refusal is over.
        fault_ = {};
        refuseMs_ = fault.refuseMs;
        interruptListening(lock);
    } else {
        fault_ = std::move(fault);
    }
}

std::vector<RecordedRequest> DemoService::recorded() const {
    std::lock_guard lock(mutex_);
    return recorded_;
}

void DemoService::clearRecorded() {
    std::lock_guard lock(mutex_);
    recorded_.clear();
}

void DemoService::onRequest(std::function<void(const RecordedRequest&)> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// Decides whether the current fault applies to this request and uses up one of its count if so.
// Requests that don't match the path or content kind leave the count alone.
FaultMode DemoService::takeFault(std::string_view path, bool isJson, bool isPicture,
                                 FaultSettings& used) {
    std::lock_guard lock(mutex_);
    const FaultMode mode = fault_.mode;
    if (mode == FaultMode::None || fault_.count == 0)
        return FaultMode::None;
    if (!fault_.path.empty() && fault_.path != path)
        return FaultMode::None;
    if (mode == FaultMode::MalformedJson && !isJson)
        return FaultMode::None;
    if (mode == FaultMode::CorruptPicture && !isPicture)
        return FaultMode::None;
    // Copied before the count changes, because the last use resets fault_ and the caller still
    // needs its delay or size.
    used = fault_;
    // A negative count never runs out. With a count of 2, the first match leaves 1, and the second
    // reaches 0 and clears the fault.
    if (fault_.count > 0 && --fault_.count == 0)
        fault_ = {};
    return mode;
}

std::uint64_t DemoService::record(RecordedRequest request) {
    std::function<void(const RecordedRequest&)> listener;
    {
        std::lock_guard lock(mutex_);
        request.id = nextId_++;
        recorded_.push_back(request);
        // The listener is copied and called after the lock is released, so it may call back into
        // the service, for example recorded(), without deadlocking.
        listener = listener_;
    }
    if (listener)
        listener(request);
    return request.id;
}

void DemoService::addBytesSent(std::uint64_t id, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    // If the log was cleared while the body was still being sent, no entry matches and the bytes
    // are dropped.
    for (RecordedRequest& request : recorded_) {
        if (request.id == id)
            request.bytesSent += bytes;
    }
}

// Returns true when the full delay passed and false when stop() cut it short, so a slow reply
// doesn't hold up shutdown.
bool DemoService::sleepUnlessStopping(int ms) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

// Routes are matched in the order of registration, so the catch-all must stay last. The two
// control routes bypass serve(), and are therefore neither logged nor subject to per-request
// faults.
void DemoService::installRoutes(RecordingServer& server) {
    server.Get("/_fault", [this](const httplib::Request& req, httplib::Response& res) {
        const auto mode = parseFault(req.get_param_value("mode"));
        if (!mode) {
            res.status = 400;
            res.set_content("unknown fault mode\n", "text/plain");
            return;
        }
        FaultSettings fault;
        fault.mode = *mode;
        fault.path = req.get_param_value("path");
        // A missing or unparsable number falls back to the default instead of failing the request.
        const auto number = [&](const char* key, int fallback) {
            return req.has_param(key) ? parseInt(req.get_param_value(key)).value_or(fallback)
                                      : fallback;
        };
        fault.count = number("count", -1);
        fault.delayMs = number("delay_ms", fault.delayMs);
        fault.refuseMs = number("refuse_ms", fault.refuseMs);
        // Clamped before the cast, since a negative value would turn into an enormous size_t:
        // bytes=-5 becomes 0.
        fault.oversizeBytes = static_cast<std::size_t>(
            std::max(0, number("bytes", static_cast<int>(fault.oversizeBytes))));
        res.set_content("ok\n", "text/plain");
        // Refusing from here only closes the listening socket; this answer
        // still goes out on its own connection, which must then close too:
        // a client that kept it alive for its next request would be reset
        // mid-request instead of refused.
        if (fault.mode == FaultMode::Refuse)
            res.set_header("Connection", "close");
        setFault(std::move(fault));
    });

    server.Get("/_recorded", [this](const httplib::Request& req, httplib::Response& res) {
        nlohmann::json list = nlohmann::json::array();
        // Iterates over a copy, so the lock isn't held while the JSON is built.
        for (const RecordedRequest& request : recorded()) {
            nlohmann::json headers = nlohmann::json::array();
            // Headers become [name, value] pairs rather than an object, which preserves their
            // order and repeated names.
            for (const auto& [name, value] : request.headers) headers.push_back({name, value});
            list.push_back({{"id", request.id},
                            {"method", request.method},
                            {"path", request.path},
                            {"query", request.query},
                            {"headers", headers},
                            {"fault", request.fault},
                            {"bytes_sent", request.bytesSent}});
        }
        if (req.get_param_value("clear") == "1")
            clearRecorded();
        // Recorded text may hold bytes that aren't valid UTF-8; the replace handler substitutes
        // them where dump() would otherwise throw.
        res.set_content(list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                        "application/json");
    });

    server.Get(".*", [this, &server](const httplib::Request& req, httplib::Response& res) {
        serve(server, req, res);
    });
}

void DemoService::serve(RecordingServer& server, const httplib::Request& req,
                        httplib::Response& res) {
    RecordedRequest request;
    request.method = req.method;
    // Splits the raw target, so path and query are logged undecoded: "/get_version.php?package=a"
    // gives "/get_version.php" and "package=a". Without a question mark the whole target is the
    // path.
    const std::size_t question = req.target.find('?');
    request.path = req.target.substr(0, question);
    if (question != std::string::npos)
        request.query = req.target.substr(question + 1);
    request.headers = server.wireHeaders(req.remote_port);

    const bool isJson = request.path == kAppGetPath || request.path == kStatisticsPath;
    const bool isPicture = request.path == kPicturePath;
    FaultSettings used;
    // Chosen before recording so that the log entry names the fault, and logged before replying so
    // that requests cut off or delayed are still listed.
    FaultMode fault = takeFault(request.path, isJson, isPicture, used);
    request.fault = std::string(faultName(fault));
    const std::uint64_t id = record(request);

    switch (fault) {
        case FaultMode::Slow:
            if (!sleepUnlessStopping(used.delayMs)) {
                res.status = 503;
                return;
            }
            break;
        case FaultMode::Http500:
            res.status = 500;
            res.set_content("Internal Server Error\n", "text/plain");
            return;
        case FaultMode::RedirectLoop:
            // Redirects to the very target requested, so a client that follows it comes straight
            // back.
            res.set_redirect(req.target, 302);
            return;
        case FaultMode::Empty:
            res.status = 200;
            res.set_content("", "text/plain");
            return;
        case FaultMode::Oversize:
        case FaultMode::OversizeDeclared:
            return serveOversize(id, used.oversizeBytes, fault == FaultMode::Oversize, res);
        // The remaining faults alter a finished body, so they wait until answer() has run; status
        // and content type stay as answer() set them.
        default:
            break;
    }

    answer(request, res);
    if (fault == FaultMode::MalformedJson) {
        res.body = R"({"msg": "Success", "creative_img": "http://)";
    } else if (fault == FaultMode::CorruptPicture) {
        res.body = corrupted(picture_);
    } else if (fault == FaultMode::NulBytes) {
        // The explicit length is needed because the literal starts with a NUL; without it the
        // string would be empty.
        res.body += std::string("\0after-nul", 10);
    }
}

void DemoService::serveOversize(std::uint64_t id, std::size_t total, bool chunked,
                                httplib::Response& res) {
    // Called repeatedly with the offset reached so far, after serve() has returned, hence the
    // captures by value. A total of 40000 goes out as 16384, 16384 and 7232 bytes.
    auto provide = [this, id, total](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= total) {
            sink.done();
            return true;
        }
        const std::string chunk(std::min(kOversizeChunkBytes, total - offset), 'x');
        if (!sink.write(chunk.data(), chunk.size()))
            return false;  // the client hung up
        addBytesSent(id, chunk.size());
        return true;
    };
    // Chunked transfer hides the size until the client has read it, whereas the other form
    // announces the total up front in Content-Length.
    if (chunked) {
        res.set_chunked_content_provider("application/octet-stream", provide);
    } else {
        res.set_content_provider(
            total, "application/octet-stream",
            [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return provide(offset, sink);
            });
    }
}

// Must be called without the mutex held, since baseUrl() locks it through port().
void DemoService::answer(const RecordedRequest& request, httplib::Response& res) const {
    const auto json = [&](const nlohmann::json& body) {
        res.set_content(body.dump(), "application/json");
    };
    if (request.path == kVersionPath) {
        // This is a starts-with test, so package has to be the first query parameter.
        if (request.query.rfind("package=", 0) != 0) {
            res.status = 400;
            res.set_content("missing package\n", "text/plain");
            return;
        }
        res.set_content(options_.version, "text/plain");
    } else if (request.path == kAppGetPath) {
        if (const std::string_view missing = missingHeader(request, kFetchHeaders);
            !missing.empty()) {
            // A missing header is reported in msg as ordinary JSON, with no error status set; the
            // first absent name in list order is the one named.
            return json({{"msg", "Missing header: " + std::string(missing)}});
        }
        json({{"msg", options_.adMsg},
              {"creative_img", baseUrl() + std::string(kPicturePath.substr(1))},
              {"creative_video", ""},
              {"click_url", options_.clickUrl},
              {"creative_type", "image"},
              {"pro_code", options_.proCode}});
    } else if (request.path == kStatisticsPath) {
        if (const std::string_view missing = missingHeader(request, kStatisticsHeaders);
            !missing.empty()) {
            return json({{"msg", "Missing header: " + std::string(missing)}});
        }
        const std::string action = request.header("action");
        // The value is compared exactly, unlike header names: "click" succeeds but "Click" is
        // unknown.
        json({{"msg", action == "impression" || action == "click" ? "Success" : "Unknown action"}});
    } else if (request.path == kPicturePath) {
        res.set_content(picture_, "image/png");
    } else {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
    }
}

}  // namespace hr
