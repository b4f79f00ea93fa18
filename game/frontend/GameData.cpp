/*
 * Builds the first-run progress record in the constructors: weapons and levels start locked, then
 * the first of each list is opened. Negative counts are clamped to zero before the conversion to
 * size_t, which would otherwise wrap to a huge size.
 */
#include "game/frontend/GameData.h"

#include <algorithm>

namespace game {

WeaponCategoriesData::WeaponCategoriesData(int size) : Weapon(size_t(std::max(size, 0))) {}

WeaponData::WeaponData() {
    constexpr int kCategories = 2, kWeaponsPerCategory = 5;
    for (int c = 0; c < kCategories; ++c) {
        WeaponCategoriesData category(kWeaponsPerCategory);
        category.Weapon[0].unlock = true;
        m_Weapons.push_back(std::move(category));
    }
}

EpisodeData::EpisodeData(int32_t totalLevels, bool unlocked)
    : EpisodeTotalLevel(totalLevels), Unlock(unlocked), m_LevelData(size_t(std::max(totalLevels, 0))) {}

GameData::GameData() {
    EpisodeData episode(kDefaultLevels, true);
    for (int i = 0; i < kDefaultLevels; ++i) episode.m_LevelData[size_t(i)] = LevelData("Level" + std::to_string(i + 1), i == 0);
    m_EpisodeData.push_back(std::move(episode));
}

}  // namespace game
