// Leaves a dust puff behind every half second, whatever the horse does; each
// puff (DestroyDust) clears itself after a second, so two or three are about.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

class DustPart : public hr::Component {
    HR_COMPONENT(DustPart)
public:
    static void describe(hr::TypeBuilder<DustPart>& t);

    static constexpr float kFirstPuff = 3.0f;  // scaled seconds after start
    static constexpr float kPeriod = 0.5f;

    hr::Prefab Dust;  // one puff; its copies carry DestroyDust

    void PlayDust();

    void start() override;
};

class DestroyDust : public hr::Component {
    HR_COMPONENT(DestroyDust)
public:
    static void describe(hr::TypeBuilder<DestroyDust>& t);

    static constexpr float kLifetime = 1.0f;  // scaled seconds

    void DestroySelf();

    void start() override;
};
