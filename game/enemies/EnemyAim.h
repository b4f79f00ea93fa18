#pragma once
// What every enemy that shoots at the hero does the same way: turn about the vertical towards him,
// and aim at his spine.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

// Turns self about the vertical towards target, slerping by factorPerSecond x the frame time; no
// turn when target is straight above or below.
void TurnFlatTowards(engine::Transform& self, const engine::Vec3& target, float factorPerSecond);

// The hero's spine bone (the game manager's player), else fallbackHeight metres above player.
engine::Vec3 HeroSpine(const engine::Transform& player, float fallbackHeight);

}  // namespace game
