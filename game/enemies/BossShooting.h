#pragma once
#include "game/enemies/RangedAttack.h"

namespace game {

// The boss's attack on the ground (a gunner): the shared ranged attack under its own name.
class BossShooting : public RangedAttack {};

}  // namespace game
