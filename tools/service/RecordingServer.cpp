/*
 * Serves each connection through a stream that copies the bytes it receives, so a handler can ask
 * for the request's headers in the order they were sent. The server creates that stream on the
 * stack for an accepted socket, registers it under the client's port and runs the request through
 * httplib. A handler then looks up its own stream by that port, and the headers are parsed from
 * the copy on demand. The entry lives only as long as the request, and a mutex guards the map
 * because connections are handled on several threads.
 */
#include "service/RecordingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace hr {

namespace {

// Bounds the copy only: httplib still receives every byte, but headers past this point are absent
// from the wire list.
constexpr std::size_t kMaxCapturedBytes = 64 * 1024;

// If the query fails, ip and port keep the caller's values, so callers set their defaults first.
// Another address family leaves port alone but empties ip.
void addressOf(int (*query)(int, sockaddr*, socklen_t*), int sock, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (query(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// A plain socket stream (as httplib's own) that also copies what it reads.
class RecordingServer::CaptureStream : public httplib::Stream {
public:
    CaptureStream(socket_t sock, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {}

    bool is_readable() const override { return ready(POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return ready(POLLOUT, writeTimeoutMs_); }

    // Refills only once the buffer is used up, so a call may return fewer bytes than asked for. A
    // timeout gives -1, and a closed peer gives recv's 0.
    ssize_t read(char* ptr, size_t size) override {
        if (next_ == buffered_.size()) {
            if (!is_readable())
                return -1;
            char chunk[4096];
            const ssize_t got = ::recv(sock_, chunk, sizeof chunk, 0);
            if (got <= 0)
                return got;
            buffered_.assign(chunk, static_cast<std::size_t>(got));
            next_ = 0;
            // With 65000 bytes captured, room is 536, so a 4096-byte chunk adds only its first 536
            // bytes.
            const std::size_t room =
                kMaxCapturedBytes - std::min(kMaxCapturedBytes, captured_.size());
            captured_.append(chunk, std::min(room, static_cast<std::size_t>(got)));
        }
        const std::size_t n = std::min(size, buffered_.size() - next_);
        std::memcpy(ptr, buffered_.data() + next_, n);
        next_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable())
            return -1;
        // Without MSG_NOSIGNAL, a client that hangs up mid-answer would raise SIGPIPE and could
        // end the process.
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(&::getpeername, sock_, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(&::getsockname, sock_, ip, port);
    }
    socket_t socket() const override { return sock_; }

    // The copy may also hold body bytes, hence the cut at the blank line. Repeated names stay
    // separate entries.
    WireHeaders headers() const {
        WireHeaders result;
        std::string_view head(captured_);
        head = head.substr(0, head.find("\r\n\r\n"));
        bool requestLine = true;
        while (!head.empty()) {
            // The last line has no CRLF left. For "A: 1\r\nB: 2", end is 4 both times; 6
            // characters are dropped, then the remaining 4.
            const std::size_t end = std::min(head.find("\r\n"), head.size());
            const std::string_view line = head.substr(0, end);
            head.remove_prefix(std::min(head.size(), end + 2));
            if (std::exchange(requestLine, false))
                continue;
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            result.emplace_back(std::string(line.substr(0, colon)),
                                std::string(trim(line.substr(colon + 1))));
        }
        return result;
    }

private:
    // Timeout and poll failure both give false. A hang-up counts as ready, and the following recv
    // or send reports it.
    bool ready(short events, int timeoutMs) const {
        pollfd entry{sock_, events, 0};
        return ::poll(&entry, 1, timeoutMs) > 0;
    }

    socket_t sock_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::string buffered_;
    std::size_t next_ = 0;
    std::string captured_;
};

WireHeaders RecordingServer::wireHeaders(int remotePort) const {
    std::lock_guard lock(mutex_);
    const auto it = connections_.find(remotePort);
    // The stream belongs to the handler's own thread, which is the caller.
    return it != connections_.end() ? it->second->headers() : WireHeaders{};
}

void RecordingServer::closeListener() {
    // The exchange hands the socket to one caller, so a repeated call cannot close a descriptor
    // number that has since been reused.
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock == INVALID_SOCKET)
        return;
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
}

bool RecordingServer::process_and_close_socket(socket_t sock) {
    bool handled = false;
    {
        const auto toMs = [](time_t sec, time_t usec) {
            // For example, 5 s and 500000 us become 5500 ms.
            return static_cast<int>(sec * 1000 + usec / 1000);
        };
        CaptureStream stream(sock, toMs(read_timeout_sec_, read_timeout_usec_),
                             toMs(write_timeout_sec_, write_timeout_usec_));
        std::string ip;
        int port = -1;
        stream.get_remote_ip_and_port(ip, port);
        {
            std::lock_guard lock(mutex_);
            connections_[port] = &stream;
        }
        bool closed = false;
        handled =
            process_request(stream, /*close_connection=*/true, closed, [](httplib::Request&) {});
        // Unregister before the stream is destroyed, or the map would hold a dangling pointer, and
        // before the socket closes, after which a new connection may reuse the port.
        std::lock_guard lock(mutex_);
        connections_.erase(port);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return handled;
}

}  // namespace hr
