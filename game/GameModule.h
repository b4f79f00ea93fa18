#pragma once
#include <string_view>

namespace game {

// Registers every game component and record with the engine's type registry. Idempotent.
void RegisterGameTypes();
// The registrars the function above runs (engine/core/TypeRegistrar.h).
inline constexpr std::string_view kGameTypes = "Game";

}  // namespace game
