#include "level/BestScoreCalculation.h"

#include "level/RunHelpers.h"

namespace keys = hr::level::keys;

void BestScoreCalculation::describe(hr::TypeBuilder<BestScoreCalculation>& t) {
    t.field("Score_Text", &BestScoreCalculation::Score_Text);
}

void BestScoreCalculation::start() {
    hr::level::showNumber(Score_Text, hr::level::readInt(*this, keys::MyHighScore));
}

void BestScoreCalculation::update() {
    const int current = hr::level::readInt(*this, keys::MyCurrentScore);
    if (current <= hr::level::readInt(*this, keys::MyHighScore))
        return;
    hr::level::writeInt(*this, keys::MyHighScore, current);
    hr::level::showNumber(Score_Text, current);
}
