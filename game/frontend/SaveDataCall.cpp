/*
 * Forwards event calls to the data manager, looked up afresh on each call so that no reference to
 * it is kept. Both methods go through Manager, which logs the skipped operation and returns null
 * when none is loaded.
 */
#include "game/frontend/SaveDataCall.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/frontend/DataManager.h"
#include "game/frontend/PrefKeys.h"

namespace game {

using namespace engine;

namespace {
DataManager* Manager(const char* operation) {
    DataManager* d = DataManager::Instance();
    if (!d) Log::Warning(std::string("SaveDataCall.") + operation + " skipped: no data manager is loaded");
    return d;
}
}  // namespace

void SaveDataCall::SetCoins(int coins) {
    if (DataManager* d = Manager("SetCoins")) d->SetCoins(coins, nullptr);
}

void SaveDataCall::UnlockPlayedLevel() {
    DataManager* d = Manager("UnlockPlayedLevel");
    if (!d || !d->Data) return;
    // UnlockNextLevel takes no argument, so the current level has to be set before it; saving
    // comes last to include both changes.
    d->Data->CurrentLevel = Prefs::GetInt(PrefKeys::Activity);
    d->UnlockNextLevel();
    d->SaveAndLoad();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SaveDataCall", [](engine::TypeRegistry& r) {
    r.Component<SaveDataCall>("SaveDataCall")
        .Method("SetCoins", &SaveDataCall::SetCoins)
        .Method("UnlockPlayedLevel", &SaveDataCall::UnlockPlayedLevel);
});
}  // namespace

}  // namespace game
