/*
 * Keeps the game's progress record in memory and in step with the save file. Awake runs
 * Initialized, which settles which manager survives and fills Data from the file or from defaults.
 * The other operations first pass HasData, then read or edit Data in place; coin changes and the
 * bulk unlocks finish with SaveAndLoad, while UnlockNextLevel leaves saving to its caller.
 */
#include "game/frontend/DataManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/frontend/SaturatingAdd.h"
#include "game/frontend/SaveLoadData.h"

namespace game {

using namespace engine;

namespace {

// Bounds-checked lookup: in a list of ten, -1 and 10 both give nullptr. The indices come from
// callers or from the save file, so they may fit no entry.
template <class T>
const T* At(const std::vector<T>& v, int index) {
    return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
}
template <class T>
T* At(std::vector<T>& v, int index) {
    return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
}

}  // namespace

DataManager* DataManager::Instance() {
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<DataManager>());
    return _Instance.get();
}

void DataManager::Initialized() {
    // Instance() may have found and stored this very object before its Awake, so only a different
    // stored manager makes this one a duplicate.
    if (_Instance && _Instance.get() != this) {
        Engine::Current().Destroy(gameObject());
        return;
    }
    _Instance.Reset(this);
    Engine::Current().DontDestroyOnLoad(gameObject());
    if (SaveLoadData::FileCheck()) {
        SaveLoadData::Result r = SaveLoadData::Load();
        // Returning here also leaves the unreadable file in place: defaults are written only when
        // no file exists, and with Data empty Save refuses to write.
        if (r.status == SaveLoadData::Status::Unreadable) return;  // the error is logged; Data stays none
        Data = std::move(r.data);
        Log::Info("Load From file");
    } else {
        Data = GameData();
        SaveLoadData::SaveData(*Data);
        Log::Info("Default");
    }
}

bool DataManager::HasData(const char* operation) const {
    if (Data) return true;
    Log::Warning(std::string("DataManager.") + operation + ": no game data is loaded");
    return false;
}

void DataManager::SetCoins(int coins, ui::Text* text) {
    if (!HasData("SetCoins")) return;
    // This reference points into Data, which SaveAndLoad may replace, so the label is filled from
    // it before that call and shows the new sum even if saving fails.
    int& owned = Data->m_PlayerData.PlayerCoins;
    owned = SaturatingAdd(owned, coins);
    if (text) text->text = "X" + std::to_string(owned);
    SaveAndLoad();
}

int DataManager::GetCoins() const { return HasData("GetCoins") ? Data->m_PlayerData.PlayerCoins : 0; }

// The HasData test comes first because dereferencing an empty Data is undefined; with no record
// this returns false and writes nothing.
bool DataManager::Save() { return HasData("Save") && SaveLoadData::SaveData(*Data); }

void DataManager::Load() {
    SaveLoadData::Result r = SaveLoadData::Load();
    if (r.status != SaveLoadData::Status::Unreadable) Data = std::move(r.data);
}

void DataManager::SaveAndLoad() {
    if (Save()) Load();
}

bool DataManager::LevelIsUnlock(int Episodeindex, int Levelindex) const {
    if (!HasData("LevelIsUnlock")) return false;
    const EpisodeData* e = At(Data->m_EpisodeData, Episodeindex);
    // A missing episode makes the level null too, so one check below covers both bad indices.
    const LevelData* l = e ? At(e->m_LevelData, Levelindex) : nullptr;
    if (!l) {
        Log::Warning("DataManager.LevelIsUnlock: no level " + std::to_string(Levelindex) + " in episode " + std::to_string(Episodeindex));
        return false;
    }
    // The answer is the level's own flag; the episode's Unlock is not consulted.
    return l->Unlock;
}

std::string DataManager::CurrentLevelScene() const {
    if (!HasData("CurrentLevelScene")) return {};
    const EpisodeData* e = At(Data->m_EpisodeData, Data->CurrentEpisode);
    const LevelData* l = e ? At(e->m_LevelData, Data->CurrentLevel) : nullptr;
    if (!l) {
        Log::Warning("DataManager.CurrentLevelScene: no level " + std::to_string(Data->CurrentLevel) + " in episode " +
                     std::to_string(Data->CurrentEpisode));
        return {};
    }
    return l->LevelSceneName;
}

void DataManager::UnlockNextLevel() {
    if (!HasData("UnlockNextLevel")) return;
    EpisodeData* e = At(Data->m_EpisodeData, Data->CurrentEpisode);
    if (!e) {
        Log::Warning("DataManager.UnlockNextLevel: no episode " + std::to_string(Data->CurrentEpisode));
        return;
    }
    // Adding 1 to INT32_MAX would be signed overflow, so that value is turned away before the sum.
    if (Data->CurrentLevel == INT32_MAX) return;
    // In a ten-level episode, CurrentLevel 8 unlocks index 9, while 9 asks for index 10, gets
    // nullptr and changes nothing.
    if (LevelData* next = At(e->m_LevelData, Data->CurrentLevel + 1)) next->Unlock = true;
}

void DataManager::UnlockAllLevels(int episode) {
    if (!HasData("UnlockAllLevels")) return;
    EpisodeData* e = At(Data->m_EpisodeData, episode);
    if (!e) {
        Log::Warning("DataManager.UnlockAllLevels: no episode " + std::to_string(episode));
        return;
    }
    // Finish all use of e before SaveAndLoad, which may replace the record it points into.
    for (LevelData& l : e->m_LevelData) l.Unlock = true;
    SaveAndLoad();
}

void DataManager::UnlockAllWeapons() {
    if (!HasData("UnlockAllWeapons")) return;
    for (WeaponCategoriesData& c : Data->m_WeaponData.m_Weapons)
        for (WeaponSelectionData& w : c.Weapon) w.unlock = true;
    SaveAndLoad();
}

namespace {
// SetCoins also takes a label, so it is registered through a lambda that passes nullptr: a call by
// name changes and saves the coins but updates no text.
const engine::TypeRegistrar registrar(kGameTypes, "DataManager", [](engine::TypeRegistry& r) {
    r.Component<DataManager>("DataManager")
        .Method("Initialized", &DataManager::Initialized)
        .Call<int>("SetCoins", [](DataManager& d, int coins) { d.SetCoins(coins, nullptr); })
        .Method("Save", &DataManager::Save)
        .Method("Load", &DataManager::Load)
        .Method("SaveAndLoad", &DataManager::SaveAndLoad)
        .Method("UnlockNextLevel", &DataManager::UnlockNextLevel)
        .Method("UnlockAllLevels", &DataManager::UnlockAllLevels)
        .Method("UnlockAllWeapons", &DataManager::UnlockAllWeapons);
});
}  // namespace

}  // namespace game
