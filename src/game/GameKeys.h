// The facts every part of the game shares: the keys of the saved progress,
// the tags and names the code compares with, the scenes' build indices and
// the sizes of the two carousels. One home for each, so that a spelling or an
// index is written once; the game folders and the scene set-up include this.
//
// The keys are the layout of the stored state: their spelling (case and
// affixes included) must never change. All keys hold integers except
// "DistanceCovered", a float; an absent key reads 0 (or 0.0), and
// "rating-stars" is read with an explicit default 0. "NotFirstTime" and
// "OldUser" only matter by being present.
#pragma once

#include <string>
#include <string_view>

// The horse carousel's horses and the rider carousel's riders; index 0 of
// each is always available.
inline constexpr int kHorseCount = 8;
inline constexpr int kRiderCount = 7;

// Build indices of the three scenes.
namespace SceneIndex {
inline constexpr int kBoot = 0;
inline constexpr int kMainMenu = 1;
inline constexpr int kLevel = 2;
}  // namespace SceneIndex

// Tags, a layer and object names that the code compares with.
namespace GameTags {
inline constexpr std::string_view PlayerHorse = "PlayerHorse";        // the player horse's root
inline constexpr std::string_view PlayerCollider = "PlayerCollider";  // its torso
inline constexpr std::string_view hurdle = "hurdle";
inline constexpr std::string_view Hurdle = "Hurdle";
inline constexpr std::string_view Grass = "Grass";
inline constexpr std::string_view CoinMusic = "CoinMusic";
inline constexpr std::string_view TerrainLayer = "Terrain";  // a layer, not a tag
inline constexpr std::string_view Level01 = "Level01";       // the first course segment's name
inline constexpr std::string_view Quad = "Quad";             // the swipe area's name
}  // namespace GameTags

namespace PrefKeys {

enum class Type { Int, Float };

struct Key {
    std::string_view name;
    Type type;
};

// Coins, ownership and distance.
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view DistanceCovered = "DistanceCovered";  // float
// "horse_2" … "horse_8": horse index 1 … 7 owned.
inline std::string horseOwned(int horseIndex) {
    return "horse_" + std::to_string(horseIndex + 1);
}
// "Char_2" … "Char_7": rider index 1 … 6 unlocked.
inline std::string riderUnlocked(int riderIndex) {
    return "Char_" + std::to_string(riderIndex + 1);
}
// "Char02Claimed" … "Char07Claimed": rider index 1 … 6 claimed through its button.
inline std::string riderClaimed(int riderIndex) {
    return "Char0" + std::to_string(riderIndex + 1) + "Claimed";
}

// Choices handed to the level.
inline constexpr std::string_view selected_horse = "selected_horse";
inline constexpr std::string_view Selected_Char = "Selected_Char";
inline constexpr std::string_view level_number = "level_number";
inline constexpr std::string_view cam_pos = "cam_pos";
inline constexpr std::string_view Char_Pos = "Char_Pos";

// Unlocked levels.
inline constexpr std::string_view level = "level";    // level 2 bought
inline constexpr std::string_view level1 = "level1";  // level 3 bought

// The run.
inline constexpr std::string_view chances = "chances";
inline constexpr std::string_view MyCurrentScore = "MyCurrentScore";
inline constexpr std::string_view MyHighScore = "MyHighScore";
inline constexpr std::string_view NotFirstTime = "NotFirstTime";  // presence
inline constexpr std::string_view Tutorial = "Tutorial";

// Settings.
inline constexpr std::string_view Music = "Music";  // 0 on, above 0 off
inline constexpr std::string_view Sound = "Sound";  // 0 on, above 0 off
inline constexpr std::string_view Accelerometer = "Accelerometer";
// The level's best run rides beside the player: 0 shown, above 0 hidden (as
// for music and sound, an absent key means on).
inline constexpr std::string_view Ghost = "Ghost";

// Start-up, notices and rating.
inline constexpr std::string_view isPrivacyAccepted = "isPrivacyAccepted";
inline constexpr std::string_view OldUser = "OldUser";  // presence
inline constexpr std::string_view Notification_Counter = "Notification_Counter";
inline constexpr std::string_view rating_stars = "rating-stars";
inline constexpr std::string_view rating_game = "rating_game";
inline constexpr std::string_view total_coins = "total_coins";
inline constexpr std::string_view startappfinshed = "startappfinshed";
inline constexpr std::string_view main = "main";

// Written and never read; part of the stored state all the same.
inline constexpr std::string_view gameover = "gameover";
inline constexpr std::string_view ins = "ins";
inline constexpr std::string_view ex = "ex";
inline constexpr std::string_view DestroyNativeExit = "DestroyNativeExit";
inline constexpr std::string_view MusicOn = "MusicOn";
inline constexpr std::string_view audiolistener = "audiolistener";

// The fixed keys with their types (the indexed ownership keys come from the
// functions above), for tools that list or check the store.
inline constexpr Key kFixedKeys[] = {
    {coins, Type::Int},
    {DistanceCovered, Type::Float},
    {selected_horse, Type::Int},
    {Selected_Char, Type::Int},
    {level_number, Type::Int},
    {cam_pos, Type::Int},
    {Char_Pos, Type::Int},
    {level, Type::Int},
    {level1, Type::Int},
    {chances, Type::Int},
    {MyCurrentScore, Type::Int},
    {MyHighScore, Type::Int},
    {NotFirstTime, Type::Int},
    {Tutorial, Type::Int},
    {Music, Type::Int},
    {Sound, Type::Int},
    {Accelerometer, Type::Int},
    {Ghost, Type::Int},
    {isPrivacyAccepted, Type::Int},
    {OldUser, Type::Int},
    {Notification_Counter, Type::Int},
    {rating_stars, Type::Int},
    {rating_game, Type::Int},
    {total_coins, Type::Int},
    {startappfinshed, Type::Int},
    {main, Type::Int},
    {gameover, Type::Int},
    {ins, Type::Int},
    {ex, Type::Int},
    {DestroyNativeExit, Type::Int},
    {MusicOn, Type::Int},
    {audiolistener, Type::Int},
};

}  // namespace PrefKeys
