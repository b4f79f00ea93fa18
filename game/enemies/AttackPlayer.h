#pragma once
#include "game/enemies/RangedAttack.h"

namespace game {

// A ground shooter (a turret, a vehicle's gun): the shared ranged attack under its own name.
class AttackPlayer : public RangedAttack {};

}  // namespace game
