#pragma once
#include <array>
#include <string_view>

// Every preference key the game stores; values are 32-bit integers and read 0 when absent.
namespace game::PrefKeys {

inline constexpr char Activity[] = "Activity";        // level to play next, and while playing the level played (0 = first)
inline constexpr char UnlockLevel[] = "UnlockLevel";  // highest level index the player may pick
inline constexpr char Cash[] = "Cash";                // the player's money; any integer
inline constexpr char Character[] = "Character";      // chosen playable character (index, 0 = first)
inline constexpr char Velra[] = "Velra";              // 1 once the second character is bought
inline constexpr char EnironmentIndex[] = "EnironmentIndex";  // environment scene under gameplay
inline constexpr char TotalLevels[] = "TotalLevels";  // number of levels (written, never read)
inline constexpr char NewGame[] = "NewGame";          // 1 after the first main-menu visit
inline constexpr char banner[] = "banner";            // top banner: 0 none, 1 standard, 2 smart
inline constexpr char AdsStatus[] = "AdsStatus";      // flag kept for the ad facade (0 or 1)

// Sound bus volumes in percent, 0..100; absent reads as 100 (full). The settings panel writes
// them; the audio follows within the frame.
inline constexpr char MusicVolume[] = "MusicVolume";
inline constexpr char EffectsVolume[] = "EffectsVolume";
inline constexpr char VoiceVolume[] = "VoiceVolume";
inline constexpr char UIVolume[] = "UIVolume";
inline constexpr std::array<std::string_view, 4> Volumes = {MusicVolume, EffectsVolume, VoiceVolume, UIVolume};

// Settings (SettingsPanel; read through Settings::Get, which checks their ranges).
inline constexpr char CameraSensitivity[] = "CameraSensitivity";  // percent of the look speed, 10..300 (100)
inline constexpr char InvertY[] = "InvertY";          // 1: pushing the look up looks down (0)
inline constexpr char Shadows[] = "Shadows";          // 1: the sun casts shadows (1)
inline constexpr char RenderScale[] = "RenderScale";  // percent of the window's pixels the 3D scene is drawn at, 50..100 (100)
inline constexpr char Fullscreen[] = "Fullscreen";    // 1: desktop-resolution fullscreen (0)

// The fixed keys above; tutorial checkers add one designer-chosen key each.
inline constexpr std::array<std::string_view, 10> All = {Activity, UnlockLevel, Cash,    Character, Velra,
                                                         EnironmentIndex, TotalLevels, NewGame, banner, AdsStatus};

}  // namespace game::PrefKeys
