// The run's score: every quarter second of scaled time the player horse earns
// half its current speed, but only while that half exceeds 3.7 (the horse runs
// faster than 7.4 units per second).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class Score : public hr::Component {
    HR_COMPONENT(Score)
public:
    static void describe(hr::TypeBuilder<Score>& t);

    static inline hr::Ref<Score> obj;

    static constexpr float kFirstTick = 0.1f;  // scaled seconds after creation
    static constexpr float kTickPeriod = 0.25f;
    static constexpr float kThreshold = 3.7f;

    float currentScore = 0.0f;  // never decreases

    void ScoreRoutine();
    void AddScore(float horseSpeed);

    void awake() override;
};
