#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks an object as a person a rescue mission is about; it has no behaviour.
class RescueTarget : public engine::Component {};

}  // namespace game
