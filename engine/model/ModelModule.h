#pragma once
#include <string_view>

namespace engine {

// Registers Model, ModelClip and ModelInstance, and reads .glb and .gltf files under
// content/assets as Model assets, with the content, animation and render types they build on.
// Idempotent.
void RegisterModelTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kModelTypes = "Model";

}  // namespace engine
