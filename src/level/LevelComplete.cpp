/*
 * Fills and opens the finish panel when the player's horse enters. Coins and score are read from
 * the live components at that moment, and one that is missing counts as zero. The respawner is
 * cancelled first, before the panel is filled.
 */
#include "level/LevelComplete.h"

#include "level/CoinsDisplay.h"
#include "level/RunHelpers.h"
#include "level/Score.h"
#include "level/respwaner.h"
#include "platform/physics/Collider.h"
#include "services/AdsManager.h"
#include "services/LeaderBoard.h"

void LevelComplete::describe(hr::TypeBuilder<LevelComplete>& t) {
    t.field("levelComplete", &LevelComplete::levelComplete)
        .field("coins", &LevelComplete::coins)
        .field("score", &LevelComplete::score)
        .field("adkey", &LevelComplete::adkey);
}

void LevelComplete::onTriggerEnter(hr::Collider& other) {
    if (!other.compareTag(GameTags::PlayerHorse))
        return;
    if (respwaner* r = respwaner::obj.get())
        r->Cancelin();
    const CoinsDisplay* coinCount = CoinsDisplay::obj.get();
    hr::level::showNumber(coins, coinCount ? coinCount->coins : 0);
    const Score* runScore = Score::obj.get();
    // The fraction is dropped once, so the panel and the leaderboard get the same number: 349.9
    // becomes 349 in both.
    const int points = runScore ? hr::level::truncated(runScore->currentScore) : 0;
    hr::level::showNumber(score, points);
    if (LeaderBoard* board = LeaderBoard::instance.get())
        board->ReportScoreToPlayServices(points);
    hr::level::setActive(levelComplete, true);
    // The flag guards only the ads call; the texts and the score report above run on each entry.
    if (adkey) {
        adkey = false;
        if (AdsManager* ads = AdsManager::Instance.get())
            ads->GameComplete();
    }
}
