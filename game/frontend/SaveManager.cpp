/*
 * Keeps the player's cash in the preference store and mirrors it on the scene's labels. AddCash
 * leads to the Cash setter, which adds, stores and redraws. No amount is cached in the object, so
 * each read reflects the store.
 */
#include "game/frontend/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameModule.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/SaturatingAdd.h"

namespace game {

using namespace engine;

SaveManager* SaveManager::Instance() {
    if (!_Instance && Engine::HasCurrent()) _Instance.Reset(Engine::Current().FindObjectOfType<SaveManager>());
    return _Instance.get();
}

void SaveManager::Awake() {
    // The first manager to wake is kept; a later one does not displace it while it lives.
    if (!_Instance) _Instance.Reset(this);
    UpdateCashText();
}

int SaveManager::Cash() const { return Prefs::GetInt(PrefKeys::Cash); }

void SaveManager::Cash(int value) {
    // Adds to the stored amount: with 100 stored, Cash(-30) leaves 70.
    Prefs::SetInt(PrefKeys::Cash, SaturatingAdd(Cash(), value));
    UpdateCashText();
}

void SaveManager::UpdateCashText() {
    const std::string shown = "$" + std::to_string(Cash());
    for (auto& label : Cashtxt)
        if (label) label->text = shown;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "SaveManager", [](engine::TypeRegistry& r) {
    r.Component<SaveManager>("SaveManager")
        .Field("Cashtxt", &SaveManager::Cashtxt)
        .Method("Init", &SaveManager::Init)
        .Method("AddCash", &SaveManager::AddCash)
        .Method("UpdateCashText", &SaveManager::UpdateCashText);
});
}  // namespace

}  // namespace game
