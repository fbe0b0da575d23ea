// Scene 0: the consent screen, the boot timers and the splash interstitial.
// The advertising facade and the leaderboard are created here and survive
// every later scene load.
#pragma once

namespace hr {
class Engine;
}

namespace hr::frontend {

void buildBootScene(Engine& e);

}  // namespace hr::frontend
