/*
 * Connects one surviving component to the games service: it prepares the service, signs the player
 * in, reports scores and opens the board. The first instance to start registers itself in the
 * static reference, and later ones destroy their object while it lives. Each request checks that a
 * service exists, then the network, then the sign-in state, and leaves early with a log line where
 * one applies. Results come back through callbacks that reach the component only by its Ref.
 */
#include "services/LeaderBoard.h"

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/games/GamesService.h"
#include "services/GPGSIds.h"

namespace {

constexpr const char* kNoInternet = "Google player Services: No internet reachibilty....";

// A service callback that runs only while its leaderboard exists.
template <class F>
hr::games::GamesService::ResultCallback whileAlive(hr::Ref<LeaderBoard> self, F onResult) {
    // The lambda owns its Ref and looks the component up at the moment the result arrives, so no
    // raw pointer is kept across the wait. onResult gets the live component as an argument and
    // needs no capture of its own.
    return [self = std::move(self), onResult](bool success) {
        if (LeaderBoard* board = self.get())
            onResult(*board, success);
    };
}

}  // namespace

void LeaderBoard::describe(hr::TypeBuilder<LeaderBoard>& t) {
    t.instance(&LeaderBoard::instance);
    t.handler("SignIn", &LeaderBoard::SignIn)
        .handler("ShowLeaderBoard", &LeaderBoard::ShowLeaderBoard)
        .handler("ReportScoreToPlayServices", &LeaderBoard::ReportScoreToPlayServices);
}

void LeaderBoard::start() {
    LeaderBoard* registered = instance.get();
    // A registered instance whose object is already marked destroyed doesn't count, so a
    // replacement can take over. A duplicate returns before it touches the service, which keeps
    // the setup below from running again.
    if (registered && registered != this && !registered->gameObject().isDestroyed()) {
        engine().destroy(gameObject());
        return;
    }
    instance = ref<LeaderBoard>();
    gameObject().setDontDestroyOnLoad(true);
    if (hr::games::GamesService* service = games()) {
        service->setDebugLogging(true);
        service->initialize(hr::games::ClientConfig{});
        service->activate();
    }
    // Comes last so that the service is configured and activated before it is asked to
    // authenticate. Without a service this does nothing.
    SignIn();
}

void LeaderBoard::SignIn() {
    hr::games::GamesService* service = reachableGames();
    if (!service)
        return;
    if (service->isAuthenticated()) {
        logInfo("Google player Services: Player is already connected...");
        return;
    }
    service->authenticate(whileAlive(ref<LeaderBoard>(), [](LeaderBoard& board, bool success) {
        board.logInfo(success ? "Google player Services: connected with play Services..."
                              : "Google player Services: connection with play services faild...");
    }));
}

void LeaderBoard::ShowLeaderBoard() {
    hr::games::GamesService* service = reachableGames();
    if (!service)
        return;
    if (service->isAuthenticated()) {
        showBoard();
        return;
    }
    // The board opens from this callback, so a failed sign-in ends in a log line and the player
    // has to ask again.
    service->authenticate(whileAlive(ref<LeaderBoard>(), [](LeaderBoard& board, bool success) {
        if (success) {
            board.showBoard();
        } else {
            board.logInfo("Google player Services: lead board faild to show up...");
        }
    }));
}

void LeaderBoard::showBoard() {
    // Fetched anew because this also runs from the sign-in callback, long after the caller's own
    // pointer was obtained.
    if (hr::games::GamesService* service = games()) {
        service->showLeaderboard(boardId());
        logInfo("Google player Services: leader board shown successufly...");
    }
}

void LeaderBoard::ReportScoreToPlayServices(int score) {
    // Uses games() instead of reachableGames() because being offline has its own log line here.
    hr::games::GamesService* service = games();
    if (!service)
        return;
    if (!IsInternetReachable()) {
        logInfo("Google player Services: Internet connection is not reachable...");
        return;
    }
    if (!service->isAuthenticated()) {
        logInfo("Google player Services: Player is not Autenticated...");
        return;
    }
    service->reportScore(
        static_cast<std::int64_t>(score), boardId(),
        whileAlive(ref<LeaderBoard>(), [](LeaderBoard& board, bool success) {
            board.logInfo(success ? "Google player Services: Score successfully submitted..."
                                  : "Google player Services: Score submission faild...");
        }));
}

bool LeaderBoard::IsInternetReachable() const {
    return engine().app().networkReachable;
}

std::string LeaderBoard::boardId() const {
    return GPGSIds::leaderboard_top_riders(engine().services().settings);
}

hr::games::GamesService* LeaderBoard::games() const {
    return engine().services().games;
}

hr::games::GamesService* LeaderBoard::reachableGames() const {
    // A missing service returns null silently; callers need just the one null test for both cases.
    hr::games::GamesService* service = games();
    if (service && !IsInternetReachable()) {
        logInfo(kNoInternet);
        return nullptr;
    }
    return service;
}

void LeaderBoard::logInfo(const char* text) const {
    engine().log().info(text);
}
