#pragma once
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/navigation/NavGeometry.h"

namespace engine {

// The world-space triangles of the static colliders in the loaded scenes on layerMask, with the
// area their nearest NavMeshModifier gives them (walkable without one; ignored ones left out).
// Shapes with non-finite corners or bad indices are skipped with one warning naming the object.
NavGeometry CollectNavGeometry(Engine& engine, uint32_t layerMask = ~0u);

}  // namespace engine
