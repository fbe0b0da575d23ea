// horse-ride --replay FILE: rides a recorded run again from its recording.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runfile/RunFile.h"

namespace hr {

class Program;

// Exit codes of a replay.
inline constexpr int kReplaySame = 0;     // the run ended as recorded
inline constexpr int kReplayDiffers = 1;  // it ended otherwise
inline constexpr int kReplayRefused = 3;  // the file was refused (its message says why)

// Sets up the program as the recording found it (saved progress in memory,
// generator, clock) and builds the level with the recorder in replay mode.
// False with the reason when the recording cannot be set up.
bool prepareReplay(Program& program, std::shared_ptr<const runs::Recording> run,
                   std::string& error);
// Runs recorded frame `index` (its dt and time scale); `draw`, if any, in its render phase.
void replayFrame(Program& program, const runs::Recording& run, std::size_t index,
                 const std::function<void()>& draw = {});
// What the run ended with, and whether it matches the recording; `report` says both.
bool compareOutcome(const runs::Recording& run, const runs::Outcome& now, std::string& report);

// The whole headless replay: reads the file, rides it, prints the outcome.
int runReplayHeadless(Program& program);

// A replay in a window: paused or riding at 1, 2 or 4 recorded frames per
// window frame, from where --at put it. Only recorded frames ever reach the
// engine, so a pause or a change of speed cannot change how the run ends.
class WindowReplay {
public:
    static constexpr int kSpeeds[] = {1, 2, 4};

    WindowReplay(Program& program, std::shared_ptr<const runs::Recording> run)
        : program_(program), run_(std::move(run)) {}

    // Rides on, undrawn, until `seconds` of the run's real time have passed.
    void seek(double seconds);
    // One window frame: the frames the speed asks for and one picture, or
    // only the picture while paused or after the last frame.
    void frame(const std::function<void()>& draw);
    void togglePause() { paused_ = !paused_; }
    void faster();
    void slower();

    bool paused() const { return paused_; }
    int speed() const { return kSpeeds[speedIndex_]; }
    bool ended() const { return next_ >= run_->frames.size(); }
    double seconds() const { return seconds_; }  // of the run's real time, replayed so far
    // How the run ended, once ended().
    const runs::Outcome& outcome() const { return outcome_; }
    // A line for the screen: where the replay is, its speed and its keys.
    std::string status() const;

private:
    void step(const std::function<void()>& draw);

    Program& program_;
    std::shared_ptr<const runs::Recording> run_;
    std::size_t next_ = 0;
    double seconds_ = 0.0;
    bool paused_ = false;
    std::size_t speedIndex_ = 0;
    runs::Outcome outcome_;
};

// Reads FILE and plays it in a window; prints how it ended, as headless.
int runReplayWindowed(Program& program);

}  // namespace hr
