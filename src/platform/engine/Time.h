// The clock the game reads. Every value is in seconds. "Scaled" values follow
// the global time scale (0 stops them); "real" values never do.
#pragma once

namespace hr {

struct Time {
    static constexpr float kFixedDeltaTime = 0.02f;      // scaled seconds per physics step
    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;  // a longer real frame is clamped

    float deltaTime = 0.0f;          // scaled duration of this frame (the game's dt)
    float unscaledDeltaTime = 0.0f;  // real duration of this frame, after the clamp
    double time = 0.0;               // scaled seconds since the engine started
    double realtimeSinceStartup = 0.0;
    double timeSinceLevelLoad = 0.0;  // scaled, since the current scene was built
    float timeScale = 1.0f;
    float fixedDeltaTime = kFixedDeltaTime;
    unsigned long long frameCount = 0;
};

}  // namespace hr
