/*
 * Moves one horse and keeps its animators, sounds and stamina display in step with its speed. A
 * three-second countdown sets raceStarted, which opens the racing part of update(); a crash or a
 * stop clears it again. Within a frame the controls change stamina, stamina limits speed, and
 * speed then scales animation and turning, before the result goes to the rigidbody as a velocity.
 * currentSpeed, minSpeed and the flags are shared by the handlers, the countdown routine and
 * update(), so a handler's change shows in the next step.
 */
#include "ride/CustomHorseController.h"

#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include "platform/engine/Portable.h"

#include "game/GameKeys.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Ui.h"
#include "ride/InputControls.h"
#include "ride/SetupCheck.h"

hr::Ref<CustomHorseController> CustomHorseController::HorseController;

// These are hashed parameter ids, not control values: Vertical here is the id under which
// InputControls' Vertical reaches the animator. The strings must match the animators' parameter
// names exactly, including the lower-case "walk".
const int CustomHorseController::Vertical = hr::Animator::stringToHash("Vertical");
const int CustomHorseController::Horizontal = hr::Animator::stringToHash("Horizontal");
const int CustomHorseController::Idle = hr::Animator::stringToHash("Idle");
const int CustomHorseController::Stop1 = hr::Animator::stringToHash("Stop");
const int CustomHorseController::Walk = hr::Animator::stringToHash("walk");
const int CustomHorseController::Die1 = hr::Animator::stringToHash("Die");
const int CustomHorseController::Die2 = hr::Animator::stringToHash("DieLeft");
const int CustomHorseController::Jump1 = hr::Animator::stringToHash("Jump");

namespace {

// This helper and the three after it skip an empty reference, so callers need no check of their
// own.
void switchSource(const hr::Ref<hr::AudioSource>& source, bool on) {
    if (hr::AudioSource* s = source.get())
        s->setEnabled(on);
}

void setInteger(const hr::Ref<hr::Animator>& animator, int id, int value) {
    if (hr::Animator* a = animator.get())
        a->setInteger(id, value);
}

void setTrigger(const hr::Ref<hr::Animator>& animator, int id) {
    if (hr::Animator* a = animator.get())
        a->setTrigger(id);
}

void showText(const hr::Ref<hr::Text>& label, const char* text) {
    if (hr::Text* t = label.get())
        t->text = text;
}

}  // namespace

void CustomHorseController::describe(hr::TypeBuilder<CustomHorseController>& t) {
    t.instance(&CustomHorseController::HorseController)
        .field("startTimerPanel", &CustomHorseController::startTimerPanel)
        .field("startTimerLabel", &CustomHorseController::startTimerLabel)
        .field("pausePanel", &CustomHorseController::pausePanel)
        .field("_horseAnimator", &CustomHorseController::_horseAnimator)
        .field("riderAnimator", &CustomHorseController::riderAnimator)
        .field("isJumping", &CustomHorseController::isJumping)
        .field("raceStarted", &CustomHorseController::raceStarted)
        .field("currentSpeed", &CustomHorseController::currentSpeed)
        .field("eulerAngle", &CustomHorseController::eulerAngle)
        .field("_moveDirection", &CustomHorseController::_moveDirection)
        .field("minSpeed", &CustomHorseController::minSpeed)
        .field("maxSpeed", &CustomHorseController::maxSpeed)
        .field("turnSpeed", &CustomHorseController::turnSpeed)
        .field("sensitivity", &CustomHorseController::sensitivity)
        .field("stamina", &CustomHorseController::stamina)
        .field("maxStamina", &CustomHorseController::maxStamina)
        .field("staminaTxt", &CustomHorseController::staminaTxt)
        .field("staminaImg", &CustomHorseController::staminaImg)
        .field("_input", &CustomHorseController::_input)
        .field("_rigidbody", &CustomHorseController::_rigidbody)
        .field("_walking", &CustomHorseController::_walking)
        .field("_thisSource", &CustomHorseController::_thisSource)
        .field("HorseRunningSound", &CustomHorseController::HorseRunningSound)
        .field("_idle", &CustomHorseController::_idle)
        .handler("StartGame", &CustomHorseController::StartGame)
        .handler("Jump", &CustomHorseController::Jump)
        .handler("JumpFinished", &CustomHorseController::JumpFinished)
        .handler("Die", &CustomHorseController::Die)
        .handler("DieLeft", &CustomHorseController::DieLeft)
        .handler("Stop", &CustomHorseController::Stop)
        .handler("WalkFunction", &CustomHorseController::WalkFunction)
        .handler("IdleFinished", &CustomHorseController::IdleFinished);
}

// --- Lifecycle ----------------------------------------------------------------

void CustomHorseController::awake() {
    std::string extra;
    const hr::GameObject& self = gameObject();
    if (!self.getComponent<hr::Rigidbody>())
        ride::appendMissing(extra, "a Rigidbody");
    if (!self.getComponent<hr::Animator>())
        ride::appendMissing(extra, "an Animator");
    if (!self.getComponent<hr::AudioSource>())
        ride::appendMissing(extra, "an AudioSource");
    if (!self.getComponent<InputControls>())
        ride::appendMissing(extra, "an InputControls driver");
    // Written as a negation so that NaN is reported too; maxSpeed <= 0 would let it pass.
    if (!(maxSpeed > 0.0f))
        ride::appendMissing(extra, "a positive maxSpeed");
    ride::checkRequired(*this,
                        {"startTimerPanel", "startTimerLabel", "pausePanel", "riderAnimator",
                         "staminaTxt", "staminaImg", "HorseRunningSound"},
                        extra);
}

void CustomHorseController::start() {
    hr::GameObject& self = gameObject();
    auto refOf = [](auto* c) {
        using T = std::remove_pointer_t<decltype(c)>;
        return c ? c->template ref<T>() : hr::Ref<T>{};
    };
    _rigidbody = refOf(self.getComponent<hr::Rigidbody>());
    _horseAnimator = refOf(self.getComponent<hr::Animator>());
    _input = refOf(self.getComponent<InputControls>());
    _thisSource = refOf(self.getComponent<hr::AudioSource>());
    // Each horse that starts overwrites this shared reference, so it ends up at the last one
    // started.
    HorseController = ref<CustomHorseController>();
    // steer() adds to the y angle of this copy and writes all three back, so while racing the tilt
    // stays as it was at the start.
    eulerAngle = self.localEulerAngles();
    currentSpeed = 0.0f;
    beginCountdown();
}

// --- Countdown ----------------------------------------------------------------

void CustomHorseController::StartGame() {
    beginCountdown();
}

// A new countdown replaces one still running: two at once would start the
// race when the older one ends, while the panel still counts.
void CustomHorseController::beginCountdown() {
    if (countdown_ != 0)
        stopCoroutine(countdown_);
    countdown_ = 0;
    const hr::RoutineId id = startCoroutine(StartCo());
    // The routine may have run to its end already (it does not here: it waits).
    countdown_ = id;
}

// A crash or a stop during the countdown must not let the race start later.
void CustomHorseController::endCountdown() {
    // With no countdown running, the panel is left as it is.
    if (countdown_ == 0)
        return;
    stopCoroutine(countdown_);
    countdown_ = 0;
    setActive(startTimerPanel, false);
}

// Each co_await gives control back to the engine for a second, so the race starts three seconds
// after the call. A routine stopped at one of these waits does not reach the lines that hide the
// panel, which is why endCountdown() hides it.
hr::Routine CustomHorseController::StartCo() {
    minSpeed = 0.0f;
    setActive(startTimerPanel, true);
    showText(startTimerLabel, "3");
    co_await hr::WaitForSeconds{1.0f};
    showText(startTimerLabel, "2");
    co_await hr::WaitForSeconds{1.0f};
    showText(startTimerLabel, "1");
    co_await hr::WaitForSeconds{1.0f};

    // Cleared first, because the routine is about to end: a later crash() or Stop() must find no
    // countdown left to stop.
    countdown_ = 0;
    setActive(startTimerPanel, false);
    _walking = false;
    _idle = 0;
    isJumping = false;
    raceStarted = true;
    setInteger(_horseAnimator, Idle, 0);
    setInteger(riderAnimator, Idle, _idle);
    minSpeed = kRaceStartMinSpeed;
    // Starting above zero matters for more than movement: playback and turning are scaled by
    // speedShare(), so at zero speed the horse would neither animate nor steer.
    currentSpeed = kStartSpeedShare * maxSpeed;
}

// --- Handlers -----------------------------------------------------------------

void CustomHorseController::Jump() {
    // The flag holds until JumpFinished() or the end of a countdown. Until then further jumps are
    // ignored, the running sound is off and updateVelocity() leaves out the ground push.
    if (isJumping)
        return;
    isJumping = true;
    setTrigger(_horseAnimator, Jump1);
    setTrigger(riderAnimator, Jump1);
}

void CustomHorseController::JumpFinished() {
    isJumping = false;
}

// The part both falls share. Speed drops to zero at once, unlike in Stop(), and clearing
// raceStarted keeps racingStep() from building it up again.
void CustomHorseController::crash() {
    endCountdown();
    _walking = false;
    currentSpeed = 0.0f;
    minSpeed = 0.0f;
    raceStarted = false;
}

void CustomHorseController::Die() {
    crash();
    setTrigger(_horseAnimator, Die1);
    setTrigger(riderAnimator, Die1);
}

void CustomHorseController::DieLeft() {
    crash();
    setTrigger(_horseAnimator, Die2);
}

// currentSpeed is left alone on purpose of a smooth halt: with raceStarted cleared, update() eases
// it toward zero.
void CustomHorseController::Stop() {
    endCountdown();
    raceStarted = false;
    _walking = false;
    _idle = 1;
    setInteger(_horseAnimator, Idle, 1);
    setInteger(riderAnimator, Idle, _idle);
    setTrigger(_horseAnimator, Stop1);
    setTrigger(riderAnimator, Stop1);
}

// Walking goes on until a countdown ends, a crash or Stop(). Until then updateVelocity() overrides
// both direction and speed each frame.
void CustomHorseController::WalkFunction() {
    _idle = 0;
    _walking = true;
    setInteger(_horseAnimator, Idle, 0);
    setTrigger(_horseAnimator, Walk);
    currentSpeed = kStartSpeedShare * maxSpeed;
}

void CustomHorseController::IdleFinished() {
    // A nonzero Idle belongs to a horse that is not racing; the end of the countdown sets it back
    // to 0.
    if (raceStarted)
        return;
    _idle = engine().randomRange(1, 5);
    setInteger(_horseAnimator, Idle, _idle);
    setInteger(riderAnimator, Idle, _idle);
}

// --- The per-frame step -------------------------------------------------------

float CustomHorseController::speedShare() const {
    // The guard keeps a division by zero out of the sound pitch, the playback speed and the
    // heading.
    return maxSpeed > 0.0f ? currentSpeed / maxSpeed : 0.0f;
}

void CustomHorseController::update() {
    const float dt = time().deltaTime;
    // The pitch runs from 0.3 at a standstill to 1.3 at maxSpeed.
    if (hr::AudioSource* source = _thisSource.get())
        source->pitch = speedShare() + 0.3f;

    Controls in;
    // One copy serves the whole step. Jump is not part of it, because obeyJumpRequest() has to
    // clear the request in the driver itself.
    if (const InputControls* input = _input.get())
        in = Controls{input->Vertical, input->Horizontal, input->brake};

    if (raceStarted) {
        racingStep(in, dt);
    } else {
        // At speed 10 and a dt of 0.02 the factor is 0.05, so this frame ends at 9.5.
        currentSpeed = hr::lerp(currentSpeed, 0.0f, 2.5f * dt);
    }
    updateOwnSound();
    updateVelocity();
    showStamina();
}

// The order matters: updateSpeed() tests the stamina just updated, and animation and steering use
// the speed just reached.
void CustomHorseController::racingStep(const Controls& in, float dt) {
    updateRunningSound();
    // Amounts to adding 20 * dt / 300, or one unit every 15 seconds, so the pace a resting horse
    // falls back to rises through the race.
    minSpeed = hr::lerp(minSpeed, minSpeed + 20.0f, dt / 300.0f);
    updateStamina(in, dt);
    updateSpeed(in, dt);
    updateAnimation(in);
    steer(in, dt);
}

int CustomHorseController::soundSetting() const {
    return engine().services().prefs->getInt(PrefKeys::Sound);
}

bool CustomHorseController::ownSoundAllowed() const {
    const hr::GameObject* pause = pausePanel.get();
    // An empty pausePanel counts as not paused.
    return raceStarted && !(pause && pause->activeInHierarchy());
}

void CustomHorseController::updateOwnSound() {
    switchSource(_thisSource, ownSoundAllowed() && soundEffectsOn(soundSetting()));
}

// The running sound starts silent and is switched on here only. Muted (1),
// it goes off too, so a player who mutes the sound on the pause panel does not
// hear it gallop on; any other value leaves it running.
void CustomHorseController::updateRunningSound() {
    const int sound = soundSetting();
    if (isJumping || sound == 1) {
        switchSource(HorseRunningSound, false);
        return;
    }
    switchSource(HorseRunningSound, true);
}

void CustomHorseController::updateStamina(const Controls& in, float dt) {
    // Any positive throttle costs the same 3 a second, however slight, and rest gives back 2. From
    // 100 that is about 33 seconds of galloping and 50 to recover.
    if (in.vertical > 0.0f) {
        stamina = hr::moveTowards(stamina, 0.0f, 3.0f * dt);
    } else {
        stamina = hr::moveTowards(stamina, maxStamina, 2.0f * dt);
    }
}

void CustomHorseController::updateSpeed(const Controls& in, float dt) {
    // At a stamina of 2 or less the throttle no longer helps, though holding it still drains.
    // Above that, the throttle sets the target: with maxSpeed 20, full throttle and a dt of 0.02,
    // speed 10 becomes 10.06, while half throttle would hold it at 10.
    if (stamina > 2.0f && in.vertical > 0.0f) {
        currentSpeed = hr::lerp(currentSpeed, in.vertical * maxSpeed, 0.3f * dt);
    } else {
        // Braking only hastens the fall toward minSpeed, never below it.
        const float k = in.brake ? 3.0f : 1.0f;
        currentSpeed = hr::lerp(currentSpeed, minSpeed, 0.3f * dt * k);
    }
}

void CustomHorseController::updateAnimation(const Controls& in) {
    // Full speed plays at 1.4 and a standstill at 0. This runs only while racing; after a crash
    // the zero speed would otherwise freeze the fall.
    const float playback = speedShare() * 1.4f;
    if (hr::Animator* horse = _horseAnimator.get()) {
        horse->speed = playback;
        horse->setFloat(Vertical, in.vertical);
        horse->setFloat(Horizontal, in.horizontal);
    }
    if (hr::Animator* rider = riderAnimator.get())
        rider->speed = playback;
}

void CustomHorseController::steer(const Controls& in, float dt) {
    // Turning scales with speed: with turnSpeed 60, sensitivity 1 and full steering, a horse at
    // half of maxSpeed turns 30 degrees a second, and a standing one not at all.
    eulerAngle.y += in.horizontal * dt * turnSpeed * speedShare() * sensitivity;
    gameObject().setLocalEulerAngles(eulerAngle);
}

void CustomHorseController::updateVelocity() {
    const hr::GameObject& self = gameObject();
    // The velocity is replaced whole each frame, so falling speed gained from physics does not
    // build up; this push is what holds the horse down.
    const float down = isJumping ? 0.0f : kGroundPush;
    _moveDirection = self.rotation() * hr::Vec3{0.0f, down, currentSpeed};
    // The downward part is already set, so a jump that begins here loses the push from the next
    // frame on.
    obeyJumpRequest();
    if (_walking) {
        _moveDirection = self.forward();
        // The walk follows forward() whatever this value is; setting it each frame offsets the
        // easing toward zero in update() and keeps the sound's pitch steady.
        currentSpeed = kWalkSpeed;
    }
    if (hr::Rigidbody* body = _rigidbody.get())
        body->velocity = _moveDirection;
}

void CustomHorseController::obeyJumpRequest() {
    InputControls* input = _input.get();
    if (!input || !input->Jump)
        return;
    // Cleared even when Jump() then ignores it, so a press in mid-air is dropped rather than saved
    // for the landing.
    input->Jump = false;
    Jump();
}

void CustomHorseController::showStamina() {
    if (hr::Text* label = staminaTxt.get()) {
        // "Stamina: <integer part>%": formatted on the stack, assigned into the
        // label's own buffer, so a steady label allocates nothing.
        char buffer[64];
        constexpr std::string_view prefix = "Stamina: ";
        std::char_traits<char>::copy(buffer, prefix.data(), prefix.size());
        // Stops one byte short of the buffer's end to keep room for the percent sign.
        char* end = buffer + sizeof(buffer) - 1;
        // Truncated first, since formatting without decimals could round: 99.9 shows as 99, and
        // 100 appears only when reached.
        char* ptr = hr::formatFixed(buffer + prefix.size(), end,
                                    static_cast<double>(std::trunc(stamina)), 0);
        // Without a number the label still gets its prefix and the percent sign.
        if (!ptr)
            ptr = buffer + prefix.size();
        *ptr++ = '%';
        label->text.assign(buffer, static_cast<std::size_t>(ptr - buffer));
    }
    // The bar is full at 100, not at maxStamina: a stamina of 50 fills half.
    if (hr::Image* bar = staminaImg.get())
        bar->fillAmount = stamina / 100.0f;
}
