// The program's side of the window: the stand-ins' screens as overlays, the
// escape key, pausing on focus loss, and screenshots of headless runs.
#pragma once

#include <chrono>
#include <string>

#include "platform/desktop/OverlayModel.h"

namespace hr {

class Program;
class WindowReplay;

// Runs the game in a window until it quits or lasts --seconds or --frames.
// Returns 3 when no window could be opened (the reason is printed), so
// ./play can fall back to the demo. startedAt: the process's start, from
// which the frame report counts the first frame.
// With `replay`, the window plays that recording (its scene already built):
// Space pauses, Right and Left change the speed, and nothing else steers it.
int runWindowed(Program& program, std::chrono::steady_clock::time_point startedAt,
                WindowReplay* replay = nullptr);

// Fills the overlays from the stand-ins: a test ad on screen, the
// leaderboard screen, the share dialog.
void fillOverlays(Program& program, OverlayModel& model);

}  // namespace hr
