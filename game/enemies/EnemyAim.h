#pragma once
// What every enemy that shoots at the hero does the same way: turn about the vertical towards him,
// and aim at his spine.
#include "engine/core/Math.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}

namespace game {
class ProjectilePool;
}

namespace game {

// Turns self about the vertical towards target, slerping by factorPerSecond x the frame time; no
// turn when target is straight above or below.
void TurnFlatTowards(engine::Transform& self, const engine::Vec3& target, float factorPerSecond);

// The hero's spine bone (the game manager's player), else fallbackHeight metres above player.
engine::Vec3 HeroSpine(const engine::Transform& player, float fallbackHeight);

// A pooled shot from the muzzle, pushed towards aim (a unit vector) by force N·s; lifetime in
// seconds, 0 = until it ends itself.
void FireShot(ProjectilePool& pool, engine::GameObject* shot, const engine::Transform& muzzle, const engine::Vec3& aim,
              float force, float lifetime);

// What a shooter lacks for the load-time check: its projectile template (named by field) with a
// Rigidbody, and its muzzle; empty when nothing is missing.
std::string MissingShooterSetUp(const engine::GameObject* shot, const char* field, const engine::Transform* muzzle);

}  // namespace game
