// horse-ride --replay FILE: rides a recorded run again from its recording.
#pragma once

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
// Runs recorded frame `index` (its dt and time scale).
void replayFrame(Program& program, const runs::Recording& run, std::size_t index);
// What the run ended with, and whether it matches the recording; `report` says both.
bool compareOutcome(const runs::Recording& run, const runs::Outcome& now, std::string& report);

// The whole headless replay: reads the file, rides it, prints the outcome.
int runReplayHeadless(Program& program);

}  // namespace hr
