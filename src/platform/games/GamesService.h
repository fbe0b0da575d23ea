// The games service as the leaderboard component sees it: sign-in of the local
// player, one service-drawn leaderboard screen, and score reports. A phone
// build implements this over the real service; desktop and headless builds
// use GamesStandIn.
//
// Threading: calls on the main thread; callbacks run on the main thread, a
// frame or more after the call (never from inside it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hr::games {

// The client configuration; the game uses the default, with no options set.
struct ClientConfig {};

class GamesService {
public:
    using ResultCallback = std::function<void(bool success)>;

    virtual ~GamesService() = default;
    virtual void setDebugLogging(bool on) = 0;
    virtual void initialize(const ClientConfig& config) = 0;
    // Makes this service the platform through which the local player signs in.
    virtual void activate() = 0;
    virtual bool isAuthenticated() const = 0;
    // done(false) covers a failure and the player cancelling. May be empty.
    virtual void authenticate(ResultCallback done) = 0;
    // Opens the service's own leaderboard screen for the board.
    virtual void showLeaderboard(const std::string& boardId) = 0;
    // done may be empty.
    virtual void reportScore(std::int64_t score, const std::string& boardId,
                             ResultCallback done) = 0;
};

}  // namespace hr::games
