#pragma once
#include <string_view>

namespace engine {

class Engine;

// Registers the animation and IK types (components, assets, records, the HumanBodyBones enum).
// Safe to call more than once.
void RegisterAnimationTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kAnimationTypes = "Animation";
// Adds the animation service and its frame hook (animators, then IK) to an engine. Idempotent.
void InstallAnimation(Engine& engine);

}  // namespace engine
