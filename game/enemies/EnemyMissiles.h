#pragma once
#include "game/enemies/SmallShot.h"

namespace game {

// The boss's missile: the same bouncing, exploding projectile as SmallShot, under its own name.
class EnemyMissiles : public SmallShot {};

}  // namespace game
