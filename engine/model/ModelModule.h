#pragma once

namespace engine {

// Registers Model, ModelClip and ModelInstance, and reads .glb and .gltf files under
// content/assets as Model assets. Needs the render and animation types registered first. Idempotent.
void RegisterModelTypes();

}  // namespace engine
