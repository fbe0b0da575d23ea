// The run's coin counter, which also owns the score text. The coins of a run
// reach the saved balance only when this component goes with its scene, so a
// run left by restart, home or quit banks them as surely as a finished one.
#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Text;
}

class CoinsDisplay : public hr::Component {
    HR_COMPONENT(CoinsDisplay)
public:
    static void describe(hr::TypeBuilder<CoinsDisplay>& t);

    static inline hr::Ref<CoinsDisplay> obj;

    hr::Ref<hr::Text> textLabel;
    hr::Ref<hr::Text> scoreTxt;  // written only through ShowScore
    std::array<int, 3> numbers{};
    int coins = 0;  // gained in this run; never decreases

    // One coin worth 10, 20 or 30, drawn with equal chance.
    void AddCoin();
    void ShowScore(int score);

    void awake() override;
    void onDestroy() override;
};
