// What follows a crash. One second after it, the run either spends a chance
// on an automatic respawn or, with none left, shows the game-over panel (this
// object's first child) with the run's coins, score and distance, stores the
// score and the distance, reports the score and lets the ads facade show a
// video.
//
// Crash contacts come in bursts (every collider of the horse, every trigger of
// a hurdle); control_bool turns all evaluations within a second of the first
// into that one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace hr {
class Text;
}

class Gameover_display : public hr::Component {
    HR_COMPONENT(Gameover_display)
public:
    static void describe(hr::TypeBuilder<Gameover_display>& t);

    static inline hr::Ref<Gameover_display> obj;

    static constexpr float kEvaluationDelay = 1.0f;  // scaled seconds after the crash
    static constexpr float kGuardSeconds = 1.0f;

    hr::Ref<hr::Text> coins;
    hr::Ref<hr::Text> score;
    hr::Ref<hr::Text> DistanceTravelled;
    bool adkey = true;  // the next game-over panel may call the ads facade
    bool control_bool = true;

    void Display_gameover();
    void real_gameover();
    void control();
    void off();

    void start() override;

private:
    hr::Routine controlRoutine();
    void showGameOver();
};
