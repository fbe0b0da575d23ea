// A loopback web server that answers each path with whatever the test
// scripts: for house-ad answers the demo service does not give (a short image
// link, a picture that lies about its size, a changing promotion code).
#pragma once

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace hr::test {

class ScriptedService {
public:
    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };
    struct Seen {
        std::string path;
        std::string proCode;  // the "proCode" header, if any
    };

    ScriptedService() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            seen_.push_back({req.path, req.get_header_value("proCode")});
            const auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.contentType.c_str());
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("scripted service cannot bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~ScriptedService() {
        // stop() only reaches a server that has begun accepting.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string url(const std::string& path) const { return baseUrl() + path; }

    // `path` with its leading slash, e.g. "/api/app_get".
    void answer(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    std::vector<Seen> seen(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<Seen> out;
        for (const Seen& s : seen_)
            if (s.path == path)
                out.push_back(s);
        return out;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Seen> seen_;
};

}  // namespace hr::test
