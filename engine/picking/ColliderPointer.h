#pragma once
#include "engine/core/Engine.h"

namespace engine {

// Pointer presses on 3D colliders: each frame's new mouse-button-0 press and new touch is cast
// from the main camera through the physics world, and every enabled component on the nearest
// hit collider's object gets OnMouseDown. Presses that land on the UI stay with the UI.
// Needs no GL: headless runs with scripted pointers install it too. Idempotent.
void InstallColliderPointer(Engine& engine);

}  // namespace engine
