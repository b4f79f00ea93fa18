#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The save file's progress record: one episode of levels, two weapon categories, coins.
// Members are in the order the file lists them; a default GameData is the first-run record.
namespace game {

struct PlayerData {
    int32_t PlayerCoins = 0;

    PlayerData() = default;
    explicit PlayerData(int32_t coins) : PlayerCoins(coins) {}
    bool operator==(const PlayerData&) const = default;
};

struct CharacterData {
    int32_t CurrentCharacter = 0;  // index into the scenes' character lists

    CharacterData() = default;
    explicit CharacterData(int32_t character) : CurrentCharacter(character) {}
    bool operator==(const CharacterData&) const = default;
};

struct WeaponSelectionData {
    std::string Name = "Weapon";
    bool unlock = false;

    WeaponSelectionData() = default;
    explicit WeaponSelectionData(bool unlocked) : unlock(unlocked) {}
    bool operator==(const WeaponSelectionData&) const = default;
};

struct WeaponCategoriesData {
    std::vector<WeaponSelectionData> Weapon;

    WeaponCategoriesData() = default;
    explicit WeaponCategoriesData(int size);  // size locked weapons named "Weapon"; negative = none
    bool operator==(const WeaponCategoriesData&) const = default;
};

struct WeaponData {
    int32_t CurrentLightWeapon = 0;
    int32_t CurrentHeavyWeapon = 0;
    int32_t CurrentRangedWeapon = 0;
    std::vector<WeaponCategoriesData> m_Weapons;  // 2 categories of 5; weapon 0 of each unlocked

    WeaponData();
    struct Blank {};
    explicit WeaponData(Blank) {}  // no categories, for a reader that fills every field
    bool operator==(const WeaponData&) const = default;
};

struct LevelData {
    std::string LevelSceneName;
    bool Unlock = false;

    LevelData() = default;
    LevelData(std::string sceneName, bool unlocked) : LevelSceneName(std::move(sceneName)), Unlock(unlocked) {}
    bool operator==(const LevelData&) const = default;
};

struct EpisodeData {
    int32_t EpisodeTotalLevel = 0;
    bool Unlock = false;
    std::vector<LevelData> m_LevelData;  // EpisodeTotalLevel entries when constructed

    EpisodeData() = default;
    EpisodeData(int32_t totalLevels, bool unlocked);
    bool operator==(const EpisodeData&) const = default;
};

struct GameData {
    static constexpr int kDefaultLevels = 10;

    PlayerData m_PlayerData{0};
    CharacterData m_CharacterData{0};
    WeaponData m_WeaponData;
    int32_t CurrentEpisode = 0;
    int32_t CurrentLevel = 0;
    std::vector<EpisodeData> m_EpisodeData;  // one episode: "Level1" .. "Level10", only the first unlocked

    GameData();
    struct Blank {};
    explicit GameData(Blank) : m_WeaponData(WeaponData::Blank{}) {}  // no categories or episodes, for a reader that fills every field
    bool operator==(const GameData&) const = default;
};

}  // namespace game
