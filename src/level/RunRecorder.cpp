/*
 * Records a ride frame by frame and plays a recording back through the same controls and level
 * buttons. Recording starts with captureStart; from then on the frame pump opens a frame with its
 * clock step, update fills in the controls and the horse's track, and the outcome is read again at
 * the end of the frame, until onDestroy hands the run to the archive. After beginReplay, the pump
 * and beforeFrame play the events and update writes the stored controls, with `frames` as the
 * position they share.
 */
#include "level/RunRecorder.h"

#include <cmath>
#include <sstream>

#include "game/GameKeys.h"
#include "level/CoinsDisplay.h"
#include "level/DistanceCalculator.h"
#include "level/Level_Manager.h"
#include "level/RunHelpers.h"
#include "level/Score.h"
#include "platform/ads/VideoAdNetwork.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/prefs/PrefStore.h"
#include "platform/runs/RunArchive.h"
#include "ride/CustomHorseController.h"
#include "ride/InputControls.h"

namespace runs = hr::runs;

namespace {

// A run left on its end panel longer than this is recorded only up to here:
// what follows changes nothing a replay compares, and an idle game must not
// grow its recording for hours.
constexpr double kEndPanelSeconds = 120.0;

// The video network as the recording found it at a continue: ready or not, and
// silent, since the video's result is an event of its own.
class AnsweredVideo final : public hr::ads::VideoAdNetwork {
public:
    explicit AnsweredVideo(bool ready) : ready_(ready) {}
    bool isInitialized() const override { return true; }
    void initialize(const std::string&, bool) override {}
    bool isReady() const override { return ready_; }
    bool isReady(const std::string&) const override { return ready_; }
    void show(ResultCallback) override {}
    void show(const std::string&, ResultCallback) override {}

private:
    bool ready_;
};

bool isActive(const hr::Ref<hr::GameObject>& object) {
    const hr::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

}  // namespace

void RunRecorder::describe(hr::TypeBuilder<RunRecorder>& t) {
    // After every driver of the player's control record (the autopilot, the
    // held controls, UserInputs) and before the horse controller reads it.
    t.order(-50);
    t.field("frames", &RunRecorder::frames)
        .field("replaying", &RunRecorder::replaying)
        .field("newBest", &RunRecorder::newBest)
        .field("newBestGameOver", &RunRecorder::newBestGameOver)
        .field("newBestComplete", &RunRecorder::newBestComplete);
}

void RunRecorder::captureStart() {
    hr::Engine& e = engine();
    run_ = {};
    run_.gameVersion = e.app().versionName;
    run_.seed = e.app().seed;
    run_.mobile = e.app().isMobile;
    run_.horse = prefsOf(*this).getInt(PrefKeys::selected_horse);
    run_.rider = prefsOf(*this).getInt(PrefKeys::Selected_Char);
    run_.level = prefsOf(*this).getInt(PrefKeys::level_number);
    const hr::Time& clock = e.time();
    run_.clock = {clock.time, clock.realtimeSinceStartup, clock.frameCount, e.fixedStepRemainder()};
    std::ostringstream random;
    random << e.random();
    run_.randomState = random.str();
    for (const hr::PrefEntry& entry : prefsOf(*this).snapshot().sortedEntries()) {
        runs::Pref p;
        p.key = entry.key;
        if (const auto* f = std::get_if<float>(&entry.value)) {
            p.isFloat = true;
            p.floatValue = *f;
        } else {
            p.intValue = std::get<std::int32_t>(entry.value);
        }
        run_.prefs.push_back(std::move(p));
    }
    // Read before this run is stored, so the score to beat comes from earlier runs; without one
    // bestScore_ is left alone, and showNewBest takes a negative value as no best.
    if (runs::RunArchive* archive = e.services().runs)
        if (auto best = archive->best(run_.level))
            bestScore_ = best->outcome.score;
    // Set last: the pump, update and note record nothing until the state the run starts from is
    // complete.
    started_ = true;
}

void RunRecorder::awake() {
    obj = ref<RunRecorder>();
    // The lambda holds a bare this, so onDestroy has to remove the pump by the handle kept here.
    pump_ = engine().addPump([this](double) { onFramePump(); });
}

void RunRecorder::start() {
    startCoroutine(watchOutcome());
}

void RunRecorder::beginReplay(std::shared_ptr<const runs::Recording> run) {
    replay_ = std::move(run);
    replaying = replay_ != nullptr;
    nextEvent_ = 0;
    frames = 0;
}

bool RunRecorder::replayDone() const {
    // update moves frames on after using a frame, so with three recorded frames this turns true
    // after the third update, and at once for an empty recording.
    return replay_ && static_cast<std::size_t>(frames) >= replay_->frames.size();
}

InputControls* RunRecorder::controls() const {
    const CustomHorseController* horse = CustomHorseController::HorseController.get();
    return horse ? horse->gameObject().getComponent<InputControls>() : nullptr;
}

// Runs first thing in each frame, after the engine took its dt and scale.
void RunRecorder::onFramePump() {
    if (replaying) {
        applyEvents(static_cast<std::size_t>(frames), false);
        return;
    }
    if (!started_ || ended_)
        return;
    runs::ControlFrame f;
    f.dt = time().unscaledDeltaTime;
    f.timeScale = engine().timeScale();
    run_.frames.push_back(f);
}

void RunRecorder::update() {
    lastUpdateFrame_ = time().frameCount;
    InputControls* c = controls();
    if (replaying) {
        const auto at = static_cast<std::size_t>(frames);
        if (at < replay_->frames.size()) {
            const runs::ControlFrame& f = replay_->frames[at];
            if (c) {
                c->Vertical = f.vertical;
                c->Horizontal = f.horizontal;
                c->Jump = f.jump;
                c->brake = f.brake;
            }
            ++frames;
        }
    } else if (started_ && !ended_) {
        // When capture starts after this frame's pump has run, no frame is open yet, and back() on
        // an empty vector is undefined; opening one here gives the controls a place.
        if (run_.frames.empty())
            onFramePump();
        runs::ControlFrame& f = run_.frames.back();
        if (c) {
            // The rounded value goes back to the live controls as well, so the horse rides on
            // exactly what is stored; otherwise the replay could drift from the run.
            c->Vertical = runs::quantizeControl(c->Vertical);
            c->Horizontal = runs::quantizeControl(c->Horizontal);
            f.vertical = c->Vertical;
            f.horizontal = c->Horizontal;
            f.jump = c->Jump;
            f.brake = c->brake;
        }
        frames = static_cast<int>(run_.frames.size());
        trackHorse();
    }
    showNewBest();
}

void RunRecorder::note(runs::EventKind kind, int arg) {
    if (RunRecorder* r = obj.get(); r && !r->replaying && r->started_ && !r->ended_)
        r->record(kind, arg);
}

// A press between two frames is replayed between the same two frames, before
// the clock moves on (a continue schedules the pose records from the time it
// finds). An event within a frame, before this component's update (an ad's
// answer, the autopilot's click), is replayed at that frame's start, before its
// physics steps, which it does not touch.
void RunRecorder::record(runs::EventKind kind, int arg) {
    // With ten frames stored (0 to 9), a press after frame 9's update gets frame 10 and is marked
    // as between, while an answer arriving in frame 9 before its update gets 9. The check for zero
    // keeps size - 1 from wrapping around.
    const std::size_t size = run_.frames.size();
    const bool between = lastUpdateFrame_ == time().frameCount || size == 0;
    const std::size_t frame = between ? size : size - 1;
    run_.events.push_back({static_cast<std::uint32_t>(frame), kind, arg, between});
}

// Must be called while the clock still stands where the last frame left it; the pump comes too
// late for these events, as the new dt is taken by then.
void RunRecorder::beforeFrame() {
    if (replaying)
        applyEvents(static_cast<std::size_t>(frames), true);
}

// Takes events strictly in list order and stops at the first that is not due. With two events for
// frame 5, the first marked beforeFrame and the second not, the beforeFrame pass plays the first
// and leaves the second to the pump.
void RunRecorder::applyEvents(std::size_t frame, bool beforeFrame) {
    const auto& events = replay_->events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame &&
           (!beforeFrame || events[nextEvent_].beforeFrame || events[nextEvent_].frame < frame))
        applyEvent(events[nextEvent_++]);
}

void RunRecorder::applyEvent(const runs::Event& e) {
    Level_Manager* m = manager.get();
    if (!m)
        return;
    switch (e.kind) {
        case runs::EventKind::InstructionsClosed:
            m->EdInfoPanel(false);
            break;
        case runs::EventKind::Pause:
            m->onclick_pause();
            break;
        case runs::EventKind::Continue: {
            AnsweredVideo answered(e.arg != 0);
            // A reference to the engine's own slot, so the swap reaches continue_button; the live
            // network goes back at once because `answered` lives only in this block.
            hr::ads::VideoAdNetwork*& video = engine().services().videoAds;
            hr::ads::VideoAdNetwork* live = video;
            video = &answered;
            m->continue_button();
            video = live;
            break;
        }
        case runs::EventKind::VideoResult:
            if (e.arg >= 0 && e.arg <= 2)
                m->AdCallbackhanler(static_cast<hr::ads::ShowResult>(e.arg));
            break;
        case runs::EventKind::SoundSetting:
            e.arg >= 1 ? m->SoundOn() : m->SoundOff();
            break;
        case runs::EventKind::MusicSetting:
            e.arg >= 1 ? m->MusicOn() : m->MusicOff();
            break;
        case runs::EventKind::Restart:
        case runs::EventKind::Home:
            break;  // the run ends there; the replay stops with its last frame
    }
}

void RunRecorder::trackHorse() {
    const CustomHorseController* horse = CustomHorseController::HorseController.get();
    if (!horse)
        return;
    const double now = time().timeSinceLevelLoad;
    // Entry i stands for time i * kTrackPeriod, so a long frame that passes two such times stores
    // the same pose twice; skipping one would shift the later poses in time.
    while (static_cast<double>(run_.track.size()) * runs::kTrackPeriod <= now) {
        const hr::GameObject& o = horse->gameObject();
        const hr::Vec3 p = o.position();
        const float yaw = hr::eulerFromQuat(o.rotation()).y;
        run_.track.push_back(runs::trackPose({p.x, p.y, p.z, yaw}));
    }
}

void RunRecorder::showNewBest() {
    const Score* score = Score::obj.get();
    const float now = score ? score->currentScore : 0.0f;
    // With a best of 120, a score of 120 is no new best; with no earlier run anything above zero
    // is.
    newBest = !replaying && (bestScore_ < 0.0f ? now > 0.0f : now > bestScore_);
    setActive(newBestGameOver, newBest && isActive(gameOverPanel));
    setActive(newBestComplete, newBest && isActive(levelCompletePanel));
}

void RunRecorder::readOutcome() {
    runs::Outcome o;
    if (const CoinsDisplay* coins = CoinsDisplay::obj.get())
        o.coins = coins->coins;
    if (const Score* score = Score::obj.get())
        o.score = score->currentScore;
    if (const DistanceCalculator* meter = DistanceCalculator::Ins.get())
        o.distance = meter->Dis;
    if (const CustomHorseController* horse = CustomHorseController::HorseController.get()) {
        const hr::Vec3 p = horse->gameObject().position();
        const hr::Quat q = horse->gameObject().rotation();
        o = {o.coins, o.score, o.distance, {p.x, p.y, p.z}, {q.x, q.y, q.z, q.w}};
    }
    run_.outcome = o;
}

// The same in recording and replay, so both end on the same frame.
hr::Routine RunRecorder::watchOutcome() {
    for (;;) {
        co_await hr::WaitForEndOfFrame{};
        // Read every frame because the coins, score and horse may already be gone by the time
        // onDestroy stores the run.
        readOutcome();
        if (isActive(gameOverPanel) || isActive(levelCompletePanel)) {
            secondsOnEndPanel_ += time().unscaledDeltaTime;
        } else {
            // Only unbroken time counts: 100 seconds on a panel, a continue and 100 more do not
            // reach the limit.
            secondsOnEndPanel_ = 0.0;
        }
        if (secondsOnEndPanel_ > kEndPanelSeconds) {
            ended_ = true;
            co_return;
        }
    }
}

void RunRecorder::onDestroy() {
    engine().removePump(pump_);
    // Another recorder may already have taken obj in its awake, and must keep it.
    if (obj.get() == this)
        obj = {};
    if (replaying || !started_ || run_.frames.empty())
        return;
    if (runs::RunArchive* archive = engine().services().runs)
        archive->store(std::move(run_));
}
