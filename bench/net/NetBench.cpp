// What the network layer costs the frame and the decode thread: poll() with
// transfers in flight (paid every frame), picture decoding at the sizes an ad
// may come in (why decoding is off the main thread), and reading and logging
// a server answer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/JsonRecord.h"
#include "platform/net/LogSafe.h"
#include "platform/net/TestService.h"

namespace hr {
namespace {

// One frame's poll() while `state.range(0)` requests wait on a slow server.
void BM_PollWithRequestsInFlight(benchmark::State& state) {
    TestService service;
    service.setFault({.mode = FaultMode::Slow, .delayMs = 60000});
    HttpClient client({.maxInFlight = 64});
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
        HttpRequestOptions options;
        options.url = service.url("get_version.php?package=x");
        options.totalTimeoutSeconds = 120;
        requests.push_back(client.get(options));
    }
    // Let the connections open, so the loop measures the waiting state.
    for (int i = 0; i < 200; ++i) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) client.poll();
    requests.clear();
}
BENCHMARK(BM_PollWithRequestsInFlight)->Arg(0)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// The frame's side of a picture answer far over the cap, sent in chunks
// without a declared length (8 MiB against the 4 MiB cap): the longest
// single poll() and how many polls took over 1 ms. Each iteration is one
// whole download; the time is the frame thread's total in poll().
void BM_PollThroughAnOversizePicture(benchmark::State& state) {
    TestService service;
    service.setFault(
        {.mode = FaultMode::Oversize, .path = "/picture.png", .oversizeBytes = 8u << 20});
    HttpClient client;
    double longestMs = 0.0;
    long over1Ms = 0, polls = 0;
    for (auto _ : state) {
        std::shared_ptr<ImageRequest> image =
            client.getImage(pictureOptions(service.url("picture.png")));
        double inPoll = 0.0;
        while (!image->isDone()) {
            const auto start = std::chrono::steady_clock::now();
            client.poll();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            inPoll += ms;
            longestMs = std::max(longestMs, ms);
            over1Ms += ms > 1.0 ? 1 : 0;
            ++polls;
            std::this_thread::sleep_for(std::chrono::microseconds(500));  // the rest of a frame
        }
        state.SetIterationTime(inPoll / 1000.0);
    }
    state.counters["longest_poll_ms"] = longestMs;
    state.counters["polls_over_1ms"] = static_cast<double>(over1Ms);
    state.counters["polls"] = static_cast<double>(polls);
}
BENCHMARK(BM_PollThroughAnOversizePicture)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_DecodePicture(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string png = makeDemoPng(side, side);
    for (auto _ : state) {
        auto result = decodeImage(png);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(std::to_string(png.size()) + " bytes of PNG");
}
BENCHMARK(BM_DecodePicture)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_RefuseOversizeHeader(benchmark::State& state) {
    // What a hostile 100000 x 100000 claim costs: the header read alone.
    std::string bmp = "BM" + std::string(12, '\0');
    bmp[10] = 54;
    std::string info(40, '\0');
    info[0] = 40;
    info[4] = static_cast<char>(0xA0), info[5] = static_cast<char>(0x86), info[6] = 0x01;
    info[8] = static_cast<char>(0xA0), info[9] = static_cast<char>(0x86), info[10] = 0x01;
    info[12] = 1, info[14] = 24;
    bmp += info;
    for (auto _ : state) {
        auto result = decodeImage(bmp);
        if (result.ok())
            state.SkipWithError("oversize picture accepted");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RefuseOversizeHeader);

void BM_ReadAdRecord(benchmark::State& state) {
    const std::string body =
        R"({"msg":"Success","creative_video":"","creative_img":"https://ads.example/c/123.png",)"
        R"("click_url":"https://store.example/app?id=com.example.other","creative_type":"image",)"
        R"("pro_code":"PRO-12345"})";
    constexpr std::array<std::string_view, 6> kFields{"msg",       "creative_video", "creative_img",
                                                      "click_url", "creative_type",  "pro_code"};
    for (auto _ : state) {
        auto record = readJsonRecord(body, kFields);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadAdRecord);

void BM_LogSafeOfAFullTextBody(benchmark::State& state) {
    const std::string body(kTextBodyLimitBytes, 'a');
    for (auto _ : state) {
        auto line = logSafe(body);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_LogSafeOfAFullTextBody);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
