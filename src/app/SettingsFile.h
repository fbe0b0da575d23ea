// The built-in deployment defaults and the settings file that overrides them.
#pragma once

#include <string>

#include "platform/engine/Settings.h"

namespace hr {

void defineDefaultSettings(Settings& settings);

// Reads a TOML file whose tables and keys name settings ("[ads]" then
// "interstitial_unit_id = ..." is "ads.interstitial_unit_id"). On a syntax
// error, an unknown key or a wrong type, returns false with one message
// naming the file and line; the settings are then left as they were.
bool loadSettingsFile(const std::string& path, Settings& settings, std::string& error);

}  // namespace hr
