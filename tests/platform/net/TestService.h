// Runs the loopback demo service inside the test process on a free port, for
// the tests of the network layer and of the game components built on it.
//
//   hr::TestService service;                       // listening when this returns
//   client.get({service.url("get_version.php?package=x")});
//   service.setFault({.mode = hr::FaultMode::Http500, .count = 2});
//   service.recorded();                            // what arrived, headers in order
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "service/DemoService.h"

namespace hr {

class TestService {
public:
    explicit TestService(DemoServiceOptions options = {}) : service_(std::move(options)) {
        if (service_.bind() <= 0)
            throw std::runtime_error("demo service cannot bind");
        thread_ = std::thread([this] { service_.run(); });
    }
    ~TestService() {
        service_.stop();
        thread_.join();
    }
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    int port() const { return service_.port(); }
    // `path` without the leading slash, e.g. "api/app_get".
    std::string url(std::string_view path) const { return service_.baseUrl() + std::string(path); }
    std::string baseUrl() const { return service_.baseUrl(); }

    void setFault(FaultSettings fault) { service_.setFault(std::move(fault)); }
    void heal() { service_.setFault({}); }
    std::vector<RecordedRequest> recorded() const { return service_.recorded(); }
    void clearRecorded() { service_.clearRecorded(); }
    DemoService& service() { return service_; }

    // A loopback port nothing listens on (free a moment ago), for refused connections.
    static int closedPort() {
        const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = -1;
        if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        ::close(sock);
        return port;
    }

private:
    DemoService service_;
    std::thread thread_;
};

}  // namespace hr
