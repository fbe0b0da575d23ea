// Puts the player horse back on the course after a crash. It keeps the
// horse's pose of each of the last five seconds; a respawn takes the oldest
// one's orientation (4 to 5 seconds before the crash, so the horse faces the
// way it rode before it went wrong) and sets the horse down 2.5 units further
// along the course than where it lay.
#pragma once

#include <deque>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

// One recorded pose of the horse.
struct Data {
    hr::Vec3 Position{0.0f};  // recorded, never read back
    hr::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class respwaner : public hr::Component {
    HR_COMPONENT(respwaner)
public:
    static void describe(hr::TypeBuilder<respwaner>& t);

    static inline hr::Ref<respwaner> obj;

    static constexpr std::size_t kMaxRecords = 5;
    static constexpr float kRecordPeriod = 1.0f;  // scaled seconds
    static constexpr float kRespawnStep = 2.5f;   // along world z

    std::deque<Data> data;  // oldest first
    hr::Vec3 Pos{0.0f};     // the horse's position on the last frame

    void Respwan();
    void Cancelin();
    void AddPos();

    void start() override;
    void update() override;

private:
    void startRecording();
};
