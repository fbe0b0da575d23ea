// The front end's own piece of the outside: the keys of the deployment's
// titles and links in the settings file.
#pragma once

namespace hr::frontend {

// Deployment values read from the settings file.
namespace SettingKeys {
inline constexpr const char* title = "app.title";
inline constexpr const char* storeLink = "app.store_link";
inline constexpr const char* privacyLink = "app.privacy_link";
inline constexpr const char* feedbackEmail = "app.feedback_email";
inline constexpr const char* moreGamesLink = "app.more_games_link";
inline constexpr const char* secondGameLink = "app.second_game_link";
inline constexpr const char* thirdGameLink = "app.third_game_link";
}  // namespace SettingKeys

}  // namespace hr::frontend
