// Shows the best score kept in the preference store, and raises it as soon as
// the score of the last game over beats it.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace hr {
class Text;
}

class BestScoreCalculation : public hr::Component {
    HR_COMPONENT(BestScoreCalculation)
public:
    static void describe(hr::TypeBuilder<BestScoreCalculation>& t);

    hr::Ref<hr::Text> Score_Text;

    void start() override;
    void update() override;
};
