// Rides the player's horse by itself, for demos, soak runs and benchmarks.
//
// It plays the game the way a player does and nothing more: at the keyboard
// it holds the throttle axis, steers with the turn axis and taps the space
// bar to jump; on a phone it holds the on-screen throttle and turn controls
// (or tilts) and swipes up to jump (PlayerHands); and it clicks the
// instructions panel's close button. The horse itself is only looked at.
// It keeps to the course's centre line, jumps every hurdle it sees ahead
// (or, asked to crash, rides into them), minds its stamina, and writes a
// plain account of the run to the log: countdown, start, crashes, respawns,
// coins, score and distance now and then, game over and finish.
#pragma once

#include <string>
#include <vector>

#include "level/PlayerHands.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class CustomHorseController;

namespace hr {

class Autopilot : public Component {
    HR_COMPONENT(Autopilot)
public:
    static void describe(TypeBuilder<Autopilot>& t);

    // The settings key that asks the level scene for an autopilot: "on" rides
    // to the finish, "crash" rides into the hurdles; empty rides by hand.
    static constexpr const char* kSettingKey = "debug.autoplay";
    static constexpr const char* kLogPrefix = "Autopilot: ";

    bool crashIntoHurdles = false;
    float laneX = 0.0f;        // the course's centre line, world x
    float steerAhead = 25.0f;  // units ahead on the centre line it steers for
    float steerGain = 0.08f;   // turn axis per degree of heading error
    // Units from the horse to a hurdle's near face at which the leap starts:
    // the torso is clear of a hurdle's crash volume from about 1.4 to 8 units
    // into the leap (whatever the speed) and is 1.6 units long, so anywhere
    // from 2.2 to 6.8 clears it; the middle leaves room either way.
    float jumpDistance = 4.5f;
    float lookAhead = 40.0f;      // units ahead in which hurdles are seen
    float horseHalfWidth = 0.8f;  // how wide the horse passes, units
    float staminaLow = 15.0f;     // throttle off below this …
    float staminaHigh = 50.0f;    // … and on again above this
    float reportPeriod = 10.0f;   // scaled seconds between progress lines

    // Counters of what it has seen, for tests and tools.
    int jumps = 0;
    int crashes = 0;
    int respawns = 0;
    int finishes = 0;
    bool gameOver = false;

    void start() override;
    void update() override;
    void onDisable() override;

private:
    // A crash trigger or a finish, with its half extents across and along
    // the course (world units).
    struct Marker {
        Ref<GameObject> object;
        float halfWidth = 0.5f;
        float halfDepth = 0.5f;
        float lastAhead = 0.0f;  // finishes: how far ahead it was on the last frame
    };
    struct Seen {
        bool raceStarted = false;
        bool countingDown = false;
        std::string countdownText;
        int coins = 0;
        bool gameOverShown = false;
        bool crashed = false;
    };

    CustomHorseController* horse() const;
    void drive(CustomHorseController& horse);
    float steering(const CustomHorseController& horse) const;
    bool throttle(const CustomHorseController& horse);
    bool jumpNow(const CustomHorseController& horse, int latencyFrames);
    float nearestHurdleAhead(const CustomHorseController& horse);
    void refreshMarkers();
    void watchFinishes(const CustomHorseController& horse);
    void closeInstructions();

    void narrate(const CustomHorseController& horse);
    void narrateCountdown(const CustomHorseController& horse);
    void narrateProgress();
    void narratePanels();
    void say(const std::string& line);
    std::string tally() const;

    std::vector<Marker> hazards_;
    std::vector<Marker> finishes_;
    double nextHazardScan_ = 0.0;
    double nextReport_ = 0.0;
    PlayerHands hands_;
    bool throttleOn_ = true;
    Seen seen_;
};

}  // namespace hr
