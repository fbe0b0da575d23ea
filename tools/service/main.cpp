// hr-demo-service: the loopback stand-in for the version and cross-promotion
// services, for demos, scripts and tests. Prints the port it listens on as its
// first line, then (with --print-requests) one line per request it receives.
//
//   hr-demo-service [--port N] [--version 1.2] [--fault MODE] [--delay-ms N] ...
//   curl "http://127.0.0.1:PORT/_fault?mode=http500&count=2"   # break the next two answers
//   curl "http://127.0.0.1:PORT/_recorded?clear=1"              # what was received, as JSON
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "platform/net/LogSafe.h"
#include "service/DemoService.h"

namespace {

std::string describe(const hr::RecordedRequest& request) {
    std::string line = request.method + " " + request.path;
    if (!request.query.empty())
        line += "?" + request.query;
    for (const auto& [name, value] : request.headers) line += " | " + name + ": " + value;
    if (request.fault != "none")
        line += " [" + request.fault + "]";
    return hr::logSafe(line, 1000);
}

}  // namespace

int main(int argc, char** argv) {
    hr::DemoServiceOptions options;
    std::string fault = "none";
    bool printRequests = false;

    CLI::App app{"Loopback stand-in for the version and cross-promotion services"};
    app.add_option("--host", options.host, "address to listen on")->capture_default_str();
    app.add_option("--port", options.port, "port to listen on; 0 picks a free one")
        ->capture_default_str();
    app.add_option("--version", options.version, "answer of get_version.php")
        ->capture_default_str();
    app.add_option("--ad-msg", options.adMsg, "\"msg\" of the ad record")->capture_default_str();
    app.add_option("--click-url", options.clickUrl, "\"click_url\" of the ad record");
    app.add_option("--pro-code", options.proCode, "\"pro_code\" of the ad record");
    app.add_option("--fault", fault,
                   "none, http500, slow, malformed-json, oversize, oversize-declared, "
                   "corrupt-picture, redirect-loop, empty, nul-bytes, refuse")
        ->capture_default_str();
    app.add_option("--fault-path", options.fault.path, "break only this path");
    app.add_option("--fault-count", options.fault.count, "break this many answers; -1: all")
        ->capture_default_str();
    app.add_option("--delay-ms", options.fault.delayMs, "delay of the slow fault")
        ->capture_default_str();
    app.add_option("--refuse-ms", options.fault.refuseMs, "length of the refuse fault; 0: forever")
        ->capture_default_str();
    app.add_option("--oversize-bytes", options.fault.oversizeBytes, "body size of oversize faults")
        ->capture_default_str();
    app.add_flag("--print-requests", printRequests, "print every request received");
    CLI11_PARSE(app, argc, argv);

    const auto mode = hr::parseFault(fault);
    if (!mode) {
        std::cerr << "unknown fault mode: " << fault << "\n";
        return 2;
    }
    options.fault.mode = *mode;

    hr::DemoService service(options);
    if (printRequests) {
        service.onRequest([](const hr::RecordedRequest& request) {
            std::printf("%s\n", describe(request).c_str());
            std::fflush(stdout);
        });
    }
    const int port = service.bind();
    if (port <= 0) {
        std::cerr << "cannot listen on " << options.host << ":" << options.port << "\n";
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);

    // Serve on a thread so this one can turn SIGINT/SIGTERM into an orderly stop.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread server([&service] { service.run(); });
    int received = 0;
    sigwait(&signals, &received);
    service.stop();
    server.join();
    return 0;
}
