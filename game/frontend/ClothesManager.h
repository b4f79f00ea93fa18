#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "game/frontend/Outfit.h"

namespace game {

// The wardrobe: shows one outfit of a model and hides the others.
class ClothesManager : public engine::Component {
public:
    std::vector<Outfit> Outfits;

    // Hides every outfit's objects, in outfit order, then shows those of Outfits[outfitindex].
    void ChangeClothes(int outfitindex);
    // The outfit after the one shown last (wrapping round), for a single wardrobe button.
    void NextClothes() { ChangeClothes(Outfits.empty() ? 0 : (current + 1) % int(Outfits.size())); }
    int Current() const { return current; }

private:
    int current = 0;
};

}  // namespace game
