/*
 * Rides the horse by turning what it sees into a turn, a throttle and a jump intent, which
 * PlayerHands carries out as player input. Each update first closes the instructions, rescans the
 * crash triggers and finishes when due, then narrates and finally drives. The narration compares
 * the present state with what seen_ kept from the last frame, so its lines and counters follow
 * changes rather than states. Driving relies on the hazard markers from the latest scan but reads
 * the objects' positions afresh.
 */
#include "level/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/CoinsDisplay.h"
#include "level/CrashTriggers.h"
#include "level/DistanceCalculator.h"
#include "level/Gameover_display.h"
#include "level/LevelComplete.h"
#include "level/RunHelpers.h"
#include "level/Score.h"
#include "platform/physics/Collider.h"
#include "ride/CustomHorseController.h"
#include "ride/UserInputs.h"

namespace hr {

namespace {

constexpr float kHazardScanPeriod = 0.5f;  // scaled seconds; segments move, hurdles go

// Heading in degrees over the ground plane: 0 along +z, 90 along +x, -90 along -x. Height plays no
// part.
float headingOf(Vec3 direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

// Half extents of an object's box trigger across (x) and along (z) the world,
// for an object that stands square to the course.
void measure(const GameObject& object, float& halfWidth, float& halfDepth) {
    // An object without a box is measured as a unit cube. For example, a size of 1 at a scale of 3
    // gives a half extent of 1.5.
    Vec3 size{1.0f};
    if (const auto* box = object.getComponent<BoxCollider>())
        size = box->size;
    // The absolute value keeps the extents positive for a mirrored object with a negative scale.
    const Vec3 scale = glm::abs(object.lossyScale());
    halfWidth = 0.5f * size.x * scale.x;
    halfDepth = 0.5f * size.z * scale.z;
}

std::string number(float value) {
    return std::to_string(level::truncated(value));
}

}  // namespace

void Autopilot::describe(TypeBuilder<Autopilot>& t) {
    // Before the player's driver reads the axes this frame.
    t.order(-150);
    t.field("crashIntoHurdles", &Autopilot::crashIntoHurdles)
        .field("laneX", &Autopilot::laneX)
        .field("steerAhead", &Autopilot::steerAhead)
        .field("steerGain", &Autopilot::steerGain)
        .field("jumpDistance", &Autopilot::jumpDistance)
        .field("lookAhead", &Autopilot::lookAhead)
        .field("horseHalfWidth", &Autopilot::horseHalfWidth)
        .field("staminaLow", &Autopilot::staminaLow)
        .field("staminaHigh", &Autopilot::staminaHigh)
        .field("reportPeriod", &Autopilot::reportPeriod)
        .field("jumps", &Autopilot::jumps)
        .field("crashes", &Autopilot::crashes)
        .field("respawns", &Autopilot::respawns)
        .field("finishes", &Autopilot::finishes)
        .field("gameOver", &Autopilot::gameOver);
}

void Autopilot::start() {
    say(crashIntoHurdles ? "riding into the hurdles" : "riding to the finish");
    nextReport_ = time().time + reportPeriod;
}

void Autopilot::onDisable() {
    // Once disabled, update() no longer runs to change the held controls, so they are let go here.
    hands_.release(engine());
}

CustomHorseController* Autopilot::horse() const {
    return CustomHorseController::HorseController.get();
}

void Autopilot::update() {
    // Done before the horse is looked up, so the panel is closed even while there is no horse.
    closeInstructions();
    // The next scan time starts at 0, so the first update already scans.
    if (time().time >= nextHazardScan_) {
        refreshMarkers();
        nextHazardScan_ = time().time + kHazardScanPeriod;
    }
    CustomHorseController* h = horse();
    if (!h)
        return;
    // Narrating comes first because it sets gameOver; drive() then releases the controls in the
    // same frame.
    narrate(*h);
    drive(*h);
}

// --- Driving ------------------------------------------------------------------

void Autopilot::drive(CustomHorseController& h) {
    auto* driver = h.gameObject().getComponent<UserInputs>();
    if (!driver)
        return;
    if (gameOver) {
        hands_.release(engine());
        return;
    }
    Intent intent;
    intent.turn = steering(h);
    intent.throttle = throttle(h);
    // The crash setting is tested first because jumpNow() also counts: when riding into hurdles it
    // must not be called at all.
    intent.jump = !crashIntoHurdles && jumpNow(h, PlayerHands::jumpLatencyFrames(*driver));
    hands_.apply(engine(), *driver, intent);
}

// Toward a point on the centre line a little ahead: the turn axis in -1 … 1.
float Autopilot::steering(const CustomHorseController& h) const {
    const GameObject& body = h.gameObject();
    const Vec3 at = body.position();
    const Vec3 aim{laneX, at.y, at.z + steerAhead};
    // The signed difference takes the short way round. With the default gain of 0.08, an error of
    // 5 degrees gives a turn of 0.4, and from 12.5 degrees on the axis is at its limit.
    const float error = deltaAngle(headingOf(body.forward()), headingOf(aim - at));
    return std::clamp(error * steerGain, -1.0f, 1.0f);
}

// Stamina spent to nothing leaves the throttle dead until it climbs back past
// 2, so the autopilot lets it recover in good time.
bool Autopilot::throttle(const CustomHorseController& h) {
    // Two thresholds keep the throttle from flickering. With the defaults it goes off below 15 and
    // on above 50; at 30 it stays as it was, so the answer depends on throttleOn_ from earlier
    // frames.
    if (throttleOn_ && h.stamina < staminaLow)
        throttleOn_ = false;
    if (!throttleOn_ && h.stamina > staminaHigh)
        throttleOn_ = true;
    return throttleOn_;
}

// The leap covers the same ground at any speed, so it starts at a fixed
// distance before the hurdle, plus what the horse covers while the request
// is on its way.
bool Autopilot::jumpNow(const CustomHorseController& h, int latencyFrames) {
    if (h.isJumping || !h.raceStarted)
        return false;
    // At speed 20, a latency of 2 frames and 0.02 seconds a frame, travel is 0.8, so the leap is
    // requested at 5.3 units instead of 4.5.
    const float travel = h.currentSpeed * static_cast<float>(latencyFrames) * time().deltaTime;
    if (nearestHurdleAhead(h) > jumpDistance + travel)
        return false;
    ++jumps;
    return true;
}

// Distance to the near face of the closest crash trigger in the horse's path;
// infinity when none is within lookAhead.
float Autopilot::nearestHurdleAhead(const CustomHorseController& h) {
    const GameObject& body = h.gameObject();
    const Vec3 at = body.position();
    Vec3 forward = body.forward();
    // Flattened, so that a horse pitched up or down still measures distance along the ground.
    forward.y = 0.0f;
    // A horse pointing straight up or down has no ground direction, and normalizing a near-zero
    // vector would give unusable numbers.
    if (glm::length(forward) < 1e-4f)
        return std::numeric_limits<float>::infinity();
    forward = glm::normalize(forward);
    // Forward turned a quarter to the right: facing +z (0, 1) gives +x (1, 0).
    const Vec3 right{forward.z, 0.0f, -forward.x};
    float nearest = std::numeric_limits<float>::infinity();
    for (const Marker& m : hazards_) {
        const GameObject* o = m.object.get();
        // Objects can go or be switched off between two scans, so each marker is checked again
        // here.
        if (!o || !o->activeInHierarchy())
            continue;
        const Vec3 rel = o->position() - at;
        // From the centre to the near face: a hurdle 10 units ahead with a half depth of 0.5 is
        // 9.5 away.
        const float along = glm::dot(rel, forward) - m.halfDepth;
        const float across = std::fabs(glm::dot(rel, right));
        // Adding the full depth gives the far face, so a hurdle counts until it is wholly behind.
        // While the horse is inside its depth, along is negative and is reported as 0.
        if (along + 2.0f * m.halfDepth > 0.0f && along < lookAhead &&
            across < m.halfWidth + horseHalfWidth)
            nearest = std::min(nearest, std::max(along, 0.0f));
    }
    return nearest;
}

void Autopilot::refreshMarkers() {
    auto markerOf = [](Component& c) {
        Marker m;
        m.object = c.gameObject().ref();
        measure(c.gameObject(), m.halfWidth, m.halfDepth);
        return m;
    };
    hazards_.clear();
    // An object with two of these components is listed twice, which does not alter the nearest
    // distance.
    for (auto* c : engine().findObjectsOfType<DieAnim>()) hazards_.push_back(markerOf(*c));
    for (auto* c : engine().findObjectsOfType<DieAnimLeft>()) hazards_.push_back(markerOf(*c));
    for (auto* c : engine().findObjectsOfType<Die_oncollision_hurdles>())
        hazards_.push_back(markerOf(*c));

    // Finishes keep what they last saw, so a crossing is told once.
    std::vector<Marker> finishes;
    for (auto* c : engine().findObjectsOfType<LevelComplete>()) {
        Marker m = markerOf(*c);
        // A finish not seen before keeps lastAhead at 0 and so cannot count as crossed until a
        // later frame has found it ahead.
        for (const Marker& old : finishes_)
            if (old.object == m.object)
                m.lastAhead = old.lastAhead;
        finishes.push_back(m);
    }
    finishes_ = std::move(finishes);
}

// Clicks the instructions panel's close button, as a player would; the pause
// panel is left for whoever opened it.
void Autopilot::closeInstructions() {
    // A time scale below 1 is taken as the sign that a panel may be open, which spares the button
    // search during normal riding.
    if (engine().timeScale() >= 1.0f)
        return;
    for (Button* b : engine().findObjectsOfType<Button>())
        if (b->bindsTo("Level_Manager", "EdInfoPanel") && b->click()) {
            say("closed the instructions");
            return;
        }
}

// --- The account of the run ---------------------------------------------------

void Autopilot::narrate(const CustomHorseController& h) {
    // Must come first: it brings countingDown up to date, which the crash test below relies on.
    narrateCountdown(h);
    if (h.raceStarted && !seen_.raceStarted)
        say("race started");
    // A race that stops with no countdown showing is a crash. The crashed flag then waits for the
    // next countdown to tell of a respawn.
    if (!h.raceStarted && seen_.raceStarted && !seen_.countingDown) {
        ++crashes;
        seen_.crashed = true;
        say("crashed (" + std::to_string(crashes) + ") " + tally());
    }
    seen_.raceStarted = h.raceStarted;
    watchFinishes(h);
    narratePanels();
    narrateProgress();
}

void Autopilot::narrateCountdown(const CustomHorseController& h) {
    const GameObject* panel = h.startTimerPanel.get();
    const bool counting = panel && panel->activeInHierarchy();
    // Only the frame in which the panel appears counts, and only after a crash, so the first
    // countdown of a run is not taken for a respawn.
    if (counting && !seen_.countingDown && seen_.crashed) {
        ++respawns;
        seen_.crashed = false;
        say("respawned, chances left " + std::to_string(prefsOf(*this).getInt(PrefKeys::chances)));
    }
    seen_.countingDown = counting;
    const Text* label = h.startTimerLabel.get();
    if (counting && label && label->text != seen_.countdownText) {
        seen_.countdownText = label->text;
        say("countdown " + label->text);
    }
    // Forgetting the text lets the next countdown announce its first label even if it equals the
    // last one shown.
    if (!counting)
        seen_.countdownText.clear();
}

void Autopilot::watchFinishes(const CustomHorseController& h) {
    const GameObject& body = h.gameObject();
    const Vec3 at = body.position();
    for (Marker& m : finishes_) {
        const GameObject* o = m.object.get();
        if (!o)
            continue;
        const Vec3 rel = o->position() - at;
        const float ahead = rel.z;
        const bool beside = std::fabs(rel.x) < m.halfWidth + horseHalfWidth;
        // A crossing is a change of sign along world z: 0.4 ahead on the last frame and -0.1 now
        // counts, while staying behind does not. The horse must also be within the finish's width.
        if (beside && m.lastAhead > 0.0f && ahead <= 0.0f) {
            ++finishes;
            say("finish reached (" + std::to_string(finishes) + ") " + tally());
        }
        // Updated even when the horse is not beside the finish, so moving sideways into its width
        // later is no crossing.
        m.lastAhead = ahead;
    }
}

void Autopilot::narratePanels() {
    const Gameover_display* display = Gameover_display::obj.get();
    const GameObject* panel = display ? display->gameObject().child(0) : nullptr;
    const bool shown = panel && panel->activeInHierarchy();
    if (shown && !seen_.gameOverShown) {
        // Nothing in this class sets this back, so the controls stay released even if the panel is
        // hidden again.
        gameOver = true;
        say("game over " + tally());
    }
    seen_.gameOverShown = shown;
}

void Autopilot::narrateProgress() {
    if (time().time < nextReport_)
        return;
    nextReport_ = time().time + reportPeriod;
    const CoinsDisplay* coins = CoinsDisplay::obj.get();
    const int now = coins ? coins->coins : 0;
    std::string line = tally();
    if (now > seen_.coins)
        line += " (" + std::to_string(now - seen_.coins) + " coins since the last report)";
    // Stored whether or not it rose, so a balance that falls becomes the new base for the next
    // report.
    seen_.coins = now;
    if (const CustomHorseController* h = horse())
        line += ", speed " + number(h->currentSpeed) + ", stamina " + number(h->stamina);
    say(line);
}

// Each source may be absent from the scene; its figure then reads 0 and the line keeps its form.
std::string Autopilot::tally() const {
    const CoinsDisplay* coins = CoinsDisplay::obj.get();
    const Score* score = Score::obj.get();
    const DistanceCalculator* distance = DistanceCalculator::Ins.get();
    return "coins " + std::to_string(coins ? coins->coins : 0) + ", score " +
           number(score ? score->currentScore : 0.0f) + ", distance " +
           number(distance ? distance->Dis : 0.0f);
}

void Autopilot::say(const std::string& line) {
    engine().log().info(kLogPrefix + line);
}

}  // namespace hr
