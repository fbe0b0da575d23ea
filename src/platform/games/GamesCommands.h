// Scenario lines that script the local games service. The scenario runner
// forwards a line's words unchanged, "games" first:
//
//   games signin ok|fail|cancel    outcome of the sign-ins answered from now on
//   games leaderboard close        the leaderboard screen's close control
#pragma once

#include <string>
#include <vector>

#include "platform/games/GamesStandIn.h"

namespace hr::games {

// Applies one line. On a malformed line returns false, sets `error` to a
// one-line reason and changes nothing.
bool applyGamesCommand(GamesStandIn& games, const std::vector<std::string>& words,
                       std::string& error);

}  // namespace hr::games
