#pragma once
#include "engine/core/Component.h"

namespace game {

// One-shot collider tools for a group of props, for event lists: give every mesh without a
// collider a mesh collider of its own shape, or strip every collider; either way this component
// removes itself afterwards.
class GenerateColliders : public engine::Component {
public:
    void GanerateColliders();  // logs "Add MeshCollider To Object Named <name>" per collider added
    void RemoveColliders();
};

}  // namespace game
