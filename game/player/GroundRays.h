#pragma once

namespace game {

// Points the foot IK's ground rays of the current engine at the physics world (idempotent; does
// nothing without an animation service). Triggers are never ground.
void InstallGroundRays();

}  // namespace game
