#pragma once
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/frontend/GameData.h"

namespace engine::ui {
class Text;
}

namespace game {

// Holds the save file's record for the whole run: the first data manager survives scene changes
// and loads (or creates) the file; later copies destroy their whole object at creation.
// With no record loaded, or an index outside the record's arrays, operations log a warning and
// return false, empty text or 0 and change nothing.
class DataManager : public engine::Component {
public:
    // Run-time state.
    std::optional<GameData> Data;  // the loaded record, or none

    // The stored manager; when it is absent or destroyed, the loaded scenes are searched.
    static DataManager* Instance();

    void Awake() override { Initialized(); }
    void Initialized();

    // PlayerCoins += coins; the label (if any) shows "X" and the new amount; then SaveAndLoad.
    void SetCoins(int coins, engine::ui::Text* text);
    int GetCoins() const;
    bool Save();
    void Load();  // an unreadable file keeps Data as it was
    void SaveAndLoad();  // loads back only what was saved: a failed save keeps the record in memory
    bool LevelIsUnlock(int Episodeindex, int Levelindex) const;
    std::string CurrentLevelScene() const;
    void UnlockNextLevel();  // in memory only; the last level of an episode has no next one
    void UnlockAllLevels(int episode);
    void UnlockAllWeapons();

private:
    bool HasData(const char* operation) const;
    static inline engine::Ref<DataManager> _Instance;
};

}  // namespace game
