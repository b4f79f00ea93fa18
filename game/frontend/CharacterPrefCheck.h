#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

// Shows the chosen character's model (the stored "Character") and hides the others.
class CharacterPrefCheck : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> Characters;  // index n is character n

    void Awake() override;
    // The stored choice, or 0 (one warning) when it names no entry of Characters.
    int Chosen() const;
};

}  // namespace game
