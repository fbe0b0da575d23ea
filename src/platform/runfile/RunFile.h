// A recorded level run: what the run started from, what the player's controls
// asked of the horse on every frame, the few button presses and ad outcomes
// that steer a run from outside, a coarse track of the horse for the ghost,
// and how the run ended. The engine is deterministic, so these are enough to
// ride the run again exactly. The byte layout is in docs/runs.md.
//
// Design: the file is one checksummed payload. Frames are delta-encoded and
// run-length coded (a run of equal frames costs one or two bytes), and the
// control values are kept on a fixed grid of 1/1024 (the recorder puts the
// live control record on the same grid before the horse reads it), so a
// steadily steering horse costs about two bytes a frame. Readers check every
// length against what is left and refuse anything that does not add up; a
// file is either read whole or refused with the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hr::runs {

inline constexpr std::uint16_t kFormatVersion = 1;
inline constexpr const char* kFileExtension = ".hrrun";
// Control values are stored as multiples of this step.
inline constexpr float kControlStep = 1.0f / 1024.0f;
// The ghost's track: one pose every this many scaled seconds of the run.
inline constexpr float kTrackPeriod = 0.1f;

// Puts a control value on the stored grid; the recorder applies it to the live
// record so that what the horse reads is exactly what the file holds.
float quantizeControl(float value);

struct ControlFrame {
    float dt = 0.0f;         // real seconds the engine ran this frame for (after its clamp)
    float timeScale = 1.0f;  // the time scale the frame's scaled time was taken with
    float vertical = 0.0f;   // the control record as the horse read it, on the grid
    float horizontal = 0.0f;
    bool jump = false;
    bool brake = false;
    bool operator==(const ControlFrame&) const = default;
};

// Presses and outcomes from outside the simulation that a replay must repeat.
enum class EventKind : std::uint8_t {
    InstructionsClosed = 1,  // the instructions panel's close button
    Pause = 2,               // the pause or resume button
    Continue = 3,            // the game-over panel's continue; arg 1 when a video was ready
    VideoResult = 4,         // the rewarded video's result; arg 0 failed, 1 skipped, 2 finished
    Restart = 5,
    Home = 6,
    SoundSetting = 7,  // arg: the "Sound" value written
    MusicSetting = 8,  // arg: the "Music" value written
};
inline constexpr std::uint8_t kLastEventKind = 8;

struct Event {
    std::uint32_t frame = 0;
    EventKind kind = EventKind::Pause;
    std::int32_t arg = 0;
    // True: it came between the previous frame and this one (a press); false:
    // early within this frame, before its physics steps (an ad's answer).
    bool beforeFrame = false;
    bool operator==(const Event&) const = default;
};

struct Pref {
    std::string key;
    bool isFloat = false;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    bool operator==(const Pref&) const = default;
};

// Doubles, so that the stored centimetres come back exactly whatever the distance.
struct Pose {
    double x = 0.0, y = 0.0, z = 0.0;
    double yaw = 0.0;  // degrees about the world y axis
    bool operator==(const Pose&) const = default;
};

// Where the run ended, as compared after a replay.
struct Outcome {
    std::int32_t coins = 0;
    float score = 0.0f;
    float distance = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    bool operator==(const Outcome&) const = default;
};

// The engine's clock when the level scene was built.
struct Clock {
    double time = 0.0;
    double realtime = 0.0;
    std::uint64_t frameCount = 0;
    double fixedRemainder = 0.0;  // scaled seconds toward the next physics step
    bool operator==(const Clock&) const = default;
};

struct Recording {
    std::string gameVersion;
    std::uint32_t seed = 0;  // the program's --seed, for the record
    std::int32_t horse = 0, rider = 0, level = 0;
    bool mobile = false;
    Clock clock;
    std::string randomState;  // the engine's generator at the scene build, as text
    std::vector<Pref> prefs;  // the saved progress the run started from
    std::vector<ControlFrame> frames;
    std::vector<Event> events;  // in frame order
    std::vector<Pose> track;    // one every kTrackPeriod scaled seconds
    Outcome outcome;
    bool operator==(const Recording&) const = default;
};

std::string encode(const Recording& run);

struct DecodeResult {
    std::optional<Recording> run;
    std::string error;  // what is wrong, when run is empty
};
// Reads a whole file's bytes; refuses a wrong format version, a truncated,
// damaged or edited file, or one that does not parse, saying which.
DecodeResult decode(std::string_view bytes);

// A pose put on the track's stored grid (centimetres, centi-degrees), so a
// recording read back compares equal to the one that was written.
Pose trackPose(const Pose& pose);

// The track's pose at `seconds` of scaled run time, between its samples;
// nullopt past the end or for an empty track.
std::optional<Pose> poseAt(const std::vector<Pose>& track, double seconds);

}  // namespace hr::runs
