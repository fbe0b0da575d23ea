// The player's part around the autopilot's ride in a headless run with
// --autoplay and no scenario: accept the consent screen, pick the first horse
// and level 1, go home after the game over or the finish, and quit once back
// in the menu. It presses only the controls a player would, once a second,
// and says what it does, so a saved game can be continued unattended.
#pragma once

#include <string>

namespace hr {

class Engine;

class RoadPilot {
public:
    explicit RoadPilot(Engine& engine) : engine_(engine) {}
    // Call after every frame.
    void afterFrame();
    bool done() const { return done_; }

private:
    bool press(const std::string& target, const char* saying);
    void inBoot();
    void inMenu();
    void inLevel();

    Engine& engine_;
    double nextAction_ = 1.0;  // real seconds
    bool rode_ = false;
    bool levelChosen_ = false;
    bool done_ = false;
};

}  // namespace hr
