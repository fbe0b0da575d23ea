// The built-in deployment defaults and the settings file that overrides them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Settings.h"

namespace hr {

// No deployment needs more; a bigger file is a mistake or an attack.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;
// The deepest setting has three parts; deeper keys are refused before they
// can drive the parser or the reader into deep recursion.
inline constexpr int kMaxSettingKeyParts = 8;

void defineDefaultSettings(Settings& settings);

// Reads a TOML file whose tables and keys name settings ("[ads]" then
// "interstitial_unit_id = ..." is "ads.interstitial_unit_id"). On a file
// over the size cap, bytes that are not UTF-8, a control character, a key
// deeper than the cap, a syntax error, an unknown key, a wrong type or a
// value out of range, returns false with one message naming the file and
// line; the settings are then left as they were.
bool loadSettingsFile(const std::string& path, Settings& settings, std::string& error);
// The same for a file's text already read; `name` stands for the file in messages.
bool loadSettingsText(std::string_view text, const std::string& name, Settings& settings,
                      std::string& error);

}  // namespace hr
