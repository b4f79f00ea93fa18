#pragma once

namespace engine {

// Registers Model, ModelClip and ModelInstance, and reads .glb and .gltf files under
// content/assets as Model assets, with the content, animation and render types they build on.
// Idempotent.
void RegisterModelTypes();

}  // namespace engine
