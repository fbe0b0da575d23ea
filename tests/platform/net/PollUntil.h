// Drives an HttpClient the way the frame loop does, for tests.
#pragma once

#include <chrono>
#include <thread>

#include "platform/net/HttpClient.h"

namespace hr {

// Polls about once a millisecond until `done()` holds or `limit` passes.
template <class Done>
bool pollUntil(HttpClient& client, Done done,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps polling for `span` regardless, to give late callbacks their chance.
inline void pollFor(HttpClient& client, std::chrono::milliseconds span) {
    pollUntil(
        client, [] { return false; }, span);
}

}  // namespace hr
