#pragma once
#include "engine/core/Component.h"

namespace game {

// Marks the current objective for the path guide; scenes keep one target active at a time.
class PathTarget : public engine::Component {};

}  // namespace game
