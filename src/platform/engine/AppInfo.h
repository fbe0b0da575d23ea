// Facts about the running application that the game may ask for.
#pragma once

#include <string>

namespace hr {

struct AppInfo {
    std::string versionName = "1.0";
    std::string packageId = "com.example.horseride";
    bool networkReachable = true;
    bool hasFocus = true;
    // A stable id of this installation for the house-ad service: derived from
    // the machine id with the game's own salt, so it names no machine outside the game.
    std::string deviceId;
    bool isEditor = false;   // the development-editor flag; never true in the shipped program
    bool isMobile = false;   // the phone control scheme was asked for (--mobile)
    unsigned seed = 1;       // the random generator's seed (--seed)
    int screenWidth = 1280;  // pixels of the window (headless: --size)
    int screenHeight = 720;
};

}  // namespace hr
