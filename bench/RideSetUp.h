// The level ride as the benchmarks start it: the program's own headless
// wiring on the level scene, with in-memory progress and a scratch data
// folder, the autopilot when asked, and a player who has been here before
// (the instructions panel of a first start would hold the ride).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/Program.h"
#include "level/Autopilot.h"

namespace hr::bench {

// `folder` names the benchmark's scratch data folder in the temp directory.
inline Options rideOptions(const std::string& autoplay, const std::string& folder) {
    Options o;
    o.headless = true;
    o.memoryPrefs = true;
    o.scene = 2;
    o.autoplay = autoplay;
    o.dataDir = (std::filesystem::temp_directory_path() / folder).string();
    return o;
}

// Initialised and ready to ride, its first scene not yet started; null when
// it does not start.
inline std::unique_ptr<Program> rideProgram(const std::string& autoplay,
                                            const std::string& folder) {
    auto program = std::make_unique<Program>(rideOptions(autoplay, folder));
    std::string error;
    if (!program->init(error))
        return nullptr;
    Settings& settings = program->settings();
    if (!settings.defined(Autopilot::kSettingKey))
        settings.define(Autopilot::kSettingKey, std::string(), "autopilot");
    settings.set(Autopilot::kSettingKey, autoplay, error);
    program->prefs().setInt("NotFirstTime", 1);
    program->prefs().setInt("level_number", 1);
    return program;
}

}  // namespace hr::bench
