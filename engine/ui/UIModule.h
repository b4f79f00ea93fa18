#pragma once
#include <string_view>

#include "engine/core/Engine.h"

namespace engine::ui {

// Registers every UI component, the Sprite asset and the ".png" loader for content/sprites.
// Idempotent.
void RegisterUITypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kUITypes = "UI";

// Adds the UI service and the tween runner to the engine, with their frame hooks: pointer events
// in the input phase (order 100, after input is sampled), tweens (order 50) then layout (order
// 200) in the late phase. Idempotent. Input itself is installed by InstallInput.
void InstallUI(Engine& engine);

}  // namespace engine::ui
