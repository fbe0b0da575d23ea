// The games service's one leaderboard: signs the player in on its first frame,
// submits the score at the end of a run and opens the service's board screen.
// It keeps no scores and retries nothing; every outcome is one log line.
//
// The service answers a frame or more later, possibly after the component is
// gone (a duplicate from a reloaded scene, the end of the program), so every
// callback holds a Ref to it and does nothing once that is empty.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr::games {
class GamesService;
}

class LeaderBoard : public hr::Component {
    HR_COMPONENT(LeaderBoard)
public:
    static void describe(hr::TypeBuilder<LeaderBoard>& t);

    // The registered leaderboard; empty until the first one has started.
    static inline hr::Ref<LeaderBoard> instance;

    void SignIn();
    // Signs in first when needed; the board opens only once signed in.
    void ShowLeaderBoard();
    // Dropped, with a log line, when offline or signed out: no sign-in here.
    void ReportScoreToPlayServices(int score);
    bool IsInternetReachable() const;

    void start() override;

private:
    void showBoard();
    std::string boardId() const;
    hr::games::GamesService* games() const;
    // The service when there is one and the network is up; otherwise null,
    // with the no-internet line logged when only the network is missing.
    hr::games::GamesService* reachableGames() const;
    void logInfo(const char* text) const;
};
