/*
 * Matches a scenario line word by word, then either changes the live sign-in outcome in the
 * service's config or closes the leaderboard screen.
 */
#include "platform/games/GamesCommands.h"

namespace hr::games {

bool applyGamesCommand(GamesStandIn& games, const std::vector<std::string>& words,
                       std::string& error) {
    if (words.size() == 3 && words[0] == "games" && words[1] == "signin") {
        // Matching against toString() keeps the accepted words equal to the snapshot's; an unknown
        // word falls through to the error.
        for (SignInOutcome outcome :
             {SignInOutcome::Success, SignInOutcome::Failure, SignInOutcome::Cancelled}) {
            if (words[2] == toString(outcome)) {
                games.config().signInOutcome = outcome;
                return true;
            }
        }
    }
    if (words.size() == 3 && words[0] == "games" && words[1] == "leaderboard" &&
        words[2] == "close") {
        games.close();
        return true;
    }
    error = "expected: games signin ok|fail|cancel, or games leaderboard close";
    return false;
}

}  // namespace hr::games
