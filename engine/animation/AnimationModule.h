#pragma once

namespace engine {

class Engine;

// Registers the animation and IK types (components, assets, records, the HumanBodyBones enum).
// Safe to call more than once.
void RegisterAnimationTypes();
// Adds the animation service and its frame hook (animators, then IK) to an engine. Idempotent.
void InstallAnimation(Engine& engine);

}  // namespace engine
