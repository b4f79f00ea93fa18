#pragma once
#include "engine/core/Component.h"

namespace game {

// Reaches the run's data manager (which lives in the persistent scene, out of reach of a scene's
// references) for event lists: the complete panel's credit buttons and the missions' completion.
// With no data manager loaded a call logs one warning and changes nothing.
class SaveDataCall : public engine::Component {
public:
    // PlayerCoins += coins in the save file (DataManager.SetCoins without a label).
    void SetCoins(int coins);
    // The level being played (the stored "Activity") becomes the record's current level, the
    // one after it is unlocked, and the record is saved.
    void UnlockPlayedLevel();
};

}  // namespace game
