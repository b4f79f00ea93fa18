/*
 * Shows one model out of a list at creation: Awake asks Chosen for a usable index, hides every
 * model, then shows the picked one.
 */
#include "game/frontend/CharacterPrefCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/frontend/PrefKeys.h"

namespace game {

using namespace engine;

int CharacterPrefCheck::Chosen() const {
    const int c = Prefs::GetInt(PrefKeys::Character);
    // With three entries, a stored 3 or -1 falls back to 0, and so does an index whose entry is
    // empty.
    if (c >= 0 && c < int(Characters.size()) && Characters[size_t(c)]) return c;
    Log::Warning("CharacterPrefCheck on '" + gameObject()->transform()->Path() + "': stored Character " + std::to_string(c) +
                 " is not one of its " + std::to_string(Characters.size()) + " characters; showing character 0");
    return 0;
}

void CharacterPrefCheck::Awake() {
    // Must come before Chosen, whose fallback of 0 would index an empty list.
    if (Characters.empty()) return;
    const int c = Chosen();
    for (auto& model : Characters)
        if (model) model->SetActive(false);
    GameObject* chosen = Characters[size_t(c)].get();
    // Entry 0 can itself be empty when it is the fallback; no model is shown then.
    if (!chosen) return;
    chosen->transform()->SetAsFirstSibling();
    chosen->SetActive(true);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "CharacterPrefCheck", [](engine::TypeRegistry& r) {
    r.Component<CharacterPrefCheck>("CharacterPrefCheck").Field("Characters", &CharacterPrefCheck::Characters);
});
}  // namespace

}  // namespace game
