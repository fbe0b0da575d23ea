#include "level/BestScoreCalculation.h"

#include "level/RunHelpers.h"

void BestScoreCalculation::describe(hr::TypeBuilder<BestScoreCalculation>& t) {
    t.field("Score_Text", &BestScoreCalculation::Score_Text);
}

void BestScoreCalculation::start() {
    hr::level::showNumber(Score_Text, hr::level::readInt(*this, PrefKeys::MyHighScore));
}

void BestScoreCalculation::update() {
    const int current = hr::level::readInt(*this, PrefKeys::MyCurrentScore);
    if (current <= hr::level::readInt(*this, PrefKeys::MyHighScore))
        return;
    hr::level::writeInt(*this, PrefKeys::MyHighScore, current);
    hr::level::showNumber(Score_Text, current);
}
