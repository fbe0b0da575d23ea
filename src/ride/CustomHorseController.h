// Moves a horse along the course: turns the control record into speed,
// heading and velocity, spends and regains stamina, drives the horse's and the
// rider's animation and the horse's sounds, shows the stamina on the HUD, and
// runs the 3-2-1 countdown before every start.
//
// The per-frame step runs every frame for as long as the horse lives, so it
// allocates nothing: animation parameters go by ids computed once for the
// class, the stamina text is formatted into a stack buffer and assigned into
// the label's existing storage.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace hr {
class Animator;
class AudioSource;
class Image;
class Rigidbody;
class Text;
}  // namespace hr

class InputControls;

class CustomHorseController : public hr::Component {
    HR_COMPONENT(CustomHorseController)
public:
    static void describe(hr::TypeBuilder<CustomHorseController>& t);

    // The player's horse: every controller stores itself here when it starts,
    // so a scene with computer riders must start the player's horse last.
    static hr::Ref<CustomHorseController> HorseController;

    // Animation parameter ids of the horse's and the rider's controllers.
    static const int Vertical;    // "Vertical", float
    static const int Horizontal;  // "Horizontal", float
    static const int Idle;        // "Idle", int
    static const int Stop1;       // "Stop", trigger
    static const int Walk;        // "walk", trigger
    static const int Die1;        // "Die", trigger
    static const int Die2;        // "DieLeft", trigger
    static const int Jump1;       // "Jump", trigger

    // Ground push while not jumping, units per second; there is no gravity of our own.
    static constexpr float kGroundPush = -2.8f;
    // Fixed, whatever the tuning value: the race always restarts from this floor.
    static constexpr float kRaceStartMinSpeed = 5.0f;
    static constexpr float kStartSpeedShare = 0.4f;  // of maxSpeed when the race starts
    static constexpr float kWalkSpeed = 2.0f;

    hr::Ref<hr::GameObject> startTimerPanel;
    hr::Ref<hr::Text> startTimerLabel;
    hr::Ref<hr::GameObject> pausePanel;
    hr::Ref<hr::Animator> _horseAnimator;
    hr::Ref<hr::Animator> riderAnimator;
    hr::Vec3 eulerAngle{0.0f};  // degrees; the heading imposed on every racing frame
    bool isJumping = false;
    bool raceStarted = false;
    float currentSpeed = 0.0f;
    float minSpeed = 5.0f;
    float maxSpeed = 12.0f;
    float turnSpeed = 20.0f;
    float sensitivity = 1.0f;
    float stamina = 80.0f;
    float maxStamina = 80.0f;
    hr::Ref<hr::Text> staminaTxt;
    hr::Ref<hr::Image> staminaImg;
    hr::Ref<InputControls> _input;
    hr::Vec3 _moveDirection{0.0f};
    hr::Ref<hr::Rigidbody> _rigidbody;
    bool _walking = false;
    hr::Ref<hr::AudioSource> _thisSource;
    hr::Ref<hr::AudioSource> HorseRunningSound;
    int _idle = 0;

    void StartGame();
    void Jump();
    void JumpFinished();
    void Die();
    void DieLeft();
    void Stop();
    void WalkFunction();
    void IdleFinished();
    hr::Routine StartCo();

    // The horse's own source may sound only while the horse races and the
    // pause panel is not up. The level's sound setting switches the same
    // source every frame, so both sides switch it on only when this holds and
    // sound effects are on ("Sound" below 1): whichever runs last, the result
    // is the same.
    bool ownSoundAllowed() const;
    static bool soundEffectsOn(int soundSetting) { return soundSetting < 1; }
    // The 3-2-1 before a race (the first one or after a respawn) is running.
    bool countingDown() const { return countdown_ != 0; }

    void awake() override;
    void start() override;
    void update() override;

private:
    // This frame's control values; all zero when the horse has no driver.
    struct Controls {
        float vertical = 0.0f;
        float horizontal = 0.0f;
        bool brake = false;
    };

    void racingStep(const Controls& in, float dt);
    void updateRunningSound();
    void updateOwnSound();
    int soundSetting() const;
    void updateStamina(const Controls& in, float dt);
    void updateSpeed(const Controls& in, float dt);
    void updateAnimation(const Controls& in);
    void steer(const Controls& in, float dt);
    void updateVelocity();
    void obeyJumpRequest();
    void showStamina();
    void crash();
    void beginCountdown();
    void endCountdown();
    // currentSpeed / maxSpeed; 0 when maxSpeed is not positive (a set-up fault).
    float speedShare() const;

    hr::RoutineId countdown_ = 0;  // 0 when no countdown runs
};
