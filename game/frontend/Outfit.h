#pragma once
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// The objects that make up one outfit of a model.
struct Outfit {
    std::vector<engine::Ref<engine::GameObject>> Clothes;
};

}  // namespace game
