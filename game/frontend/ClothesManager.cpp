/*
 * Switches a model between outfits by toggling the objects each one lists, and remembers the last
 * outfit shown so that NextClothes can step on from it.
 */
#include "game/frontend/ClothesManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"

namespace game {

using namespace engine;

void ClothesManager::ChangeClothes(int outfitindex) {
    // NextClothes passes 0 when there are no outfits, which also ends in this error.
    if (outfitindex < 0 || outfitindex >= int(Outfits.size())) {
        Log::Error("ClothesManager on '" + gameObject()->transform()->Path() + "': no outfit " + std::to_string(outfitindex) +
                   " (it has " + std::to_string(Outfits.size()) + ")");
        return;
    }
    for (Outfit& o : Outfits)
        for (auto& piece : o.Clothes)
            if (piece) piece->SetActive(false);
    // Runs after all the hiding, so a piece shared by several outfits ends up visible.
    for (auto& piece : Outfits[size_t(outfitindex)].Clothes)
        if (piece) piece->SetActive(true);
    // Updated only on success. With three outfits, NextClothes goes from 0 to 1, and from 2 back
    // to 0.
    current = outfitindex;
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ClothesManager", [](engine::TypeRegistry& r) {
    r.Component<ClothesManager>("ClothesManager")
        .Field("Outfits", &ClothesManager::Outfits)
        .Method("ChangeClothes", &ClothesManager::ChangeClothes)
        .Method("NextClothes", &ClothesManager::NextClothes);
});
}  // namespace

}  // namespace game
