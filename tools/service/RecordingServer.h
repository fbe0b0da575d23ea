// cpp-httplib's server with one addition: it remembers the request headers in
// the order they arrived. httplib keeps headers in a name-sorted map, and the
// whole point of recording is to check the order a client sent them in, so
// each connection is read through a stream that keeps a copy of the request's
// head. One request per connection keeps that copy unambiguous.
#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace hr {

using WireHeaders = std::vector<std::pair<std::string, std::string>>;

class RecordingServer : public httplib::Server {
public:
    // Headers of the request now being handled on the connection from
    // `remotePort`, in arrival order. For use inside a handler.
    WireHeaders wireHeaders(int remotePort) const;

    // Closes the listening socket of a server that was bound but is not (or no
    // longer) listening, so the port refuses connections.
    void closeListener();

private:
    class CaptureStream;

    bool process_and_close_socket(socket_t sock) override;

    mutable std::mutex mutex_;
    std::map<int, const CaptureStream*> connections_;  // by client port
};

}  // namespace hr
