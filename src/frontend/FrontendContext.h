// What the front end's components reach outside themselves: the saved
// progress, the deployment's titles and links, the system's link opener and
// the audio listener. Each is looked up at the moment of use, and a missing
// piece (a unit test, a tool that builds a scene without services) makes the
// call do nothing rather than fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"

namespace hr {
class AudioSystem;
class Component;
class GameObject;
class PrefStore;
}  // namespace hr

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

// The preference store as a component sees it: with no store, reads give the
// defaults and writes are dropped.
class Prefs {
public:
    explicit Prefs(const Component& owner);

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    void setInt(std::string_view key, std::int32_t value) const;
    float getFloat(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    void flush() const;

private:
    PrefStore* store_;
};

// The setting's text, or "" when the engine carries no settings.
std::string setting(const Component& owner, const char* key);

// Hands the link to the system; the game neither waits for nor checks the
// outcome. The opener vets the link (schemes, whitespace, control bytes).
void openLink(const Component& owner, const std::string& url);

// Makes a referenced object active or inactive; an empty reference is skipped.
void setActive(const Ref<GameObject>& object, bool active);

// The global listener, or null.
AudioSystem* audioListener(const Component& owner);

}  // namespace hr::frontend
